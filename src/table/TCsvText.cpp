#include "table/TCsvText.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStorageInfo>
#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <optional>

#include "platform/core/TabuloError.h"
#include "table/CsvImportTexts.h"
#include "table/TLineSplitter.h"
#include "table/WordUtils.h"

namespace {
QString Shown(const QString& fileName) { return QDir::toNativeSeparators(fileName); }

// Memory the program may still take: what the system reports as available
// plus free swap, and no more than the address-space limit allows.
qint64 AvailableMemory() {
  qint64 available = -1;
  qint64 swapFree = 0;
  QFile meminfo(QStringLiteral("/proc/meminfo"));
  if (meminfo.open(QIODevice::ReadOnly)) {
    for (const QByteArray& line : meminfo.readAll().split('\n')) {
      const QList<QByteArray> parts = line.simplified().split(' ');
      if (parts.size() < 2) continue;
      if (parts[0] == "MemAvailable:") available = parts[1].toLongLong() * 1024;
      if (parts[0] == "SwapFree:") swapFree = parts[1].toLongLong() * 1024;
    }
  }
  if (available < 0) {
    const long pages = ::sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    available = pages > 0 && pageSize > 0 ? qint64(pages) * pageSize : (qint64(1) << 62);
  }
  qint64 room = available + swapFree;
  rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
    room = std::min(room, static_cast<qint64>(limit.rlim_cur));
  return room;
}

// A size as people read it: "3,2 GB", "512 KB", "17 Bytes".
QString ByteSize(qint64 bytes) {
  const QLocale german(QLocale::German, QLocale::Germany);
  if (bytes < 1024) return QStringLiteral("%1 Bytes").arg(bytes);
  const char* const units[] = {"KB", "MB", "GB", "TB", "PB"};
  double value = static_cast<double>(bytes) / 1024.0;
  int unit = 0;
  while (value >= 1024.0 && unit < 4) {
    value /= 1024.0;
    ++unit;
  }
  return german.toString(value, 'f', 1) + QLatin1Char(' ') + QLatin1String(units[unit]);
}

// 1-based number of the line holding byte `offset`, with the line ends the
// reader knows (CR LF, LF, lone CR).
qsizetype LineNumberAt(const char* data, qsizetype offset) {
  qsizetype line = 1;
  for (qsizetype i = 0; i < offset; ++i) {
    if (data[i] == '\n' || (data[i] == '\r' && data[i + 1] != '\n')) ++line;
  }
  return line;
}
// Calls line(start, end) for every line of [begin, end), which starts a
// line and ends at a line end or at the end of the text. Line ends are
// found with memchr, one search per kind of end character, each resumed only
// once the lines have passed its last hit: every byte is looked at twice by
// a vectorised search instead of once by a branchy loop.
template <typename TLine>
void SplitLines(const char* begin, const char* const end, TLine&& line) {
  const auto size = static_cast<size_t>(end - begin);
  const char* nextLf = static_cast<const char*>(std::memchr(begin, '\n', size));
  const char* nextCr = static_cast<const char*>(std::memchr(begin, '\r', size));
  if (!nextLf) nextLf = end;
  if (!nextCr) nextCr = end;
  const char* start = begin;
  while (start < end) {
    const char* lineEnd = std::min(nextLf, nextCr);
    line(start, lineEnd);
    if (lineEnd == end) break;
    start = lineEnd + 1;
    if (*lineEnd == '\r' && start < end && *start == '\n') ++start;
    if (nextLf < start) {
      nextLf = static_cast<const char*>(std::memchr(start, '\n', static_cast<size_t>(end - start)));
      if (!nextLf) nextLf = end;
    }
    if (nextCr < start) {
      nextCr = static_cast<const char*>(std::memchr(start, '\r', static_cast<size_t>(end - start)));
      if (!nextCr) nextCr = end;
    }
  }
}

// Where the last whole line of `data` ends (after its line end), or 0 when
// no line end is certain: a CR at the very end may still have its LF coming.
qsizetype WholeLinesEnd(const char* data, qsizetype size) {
  for (qsizetype i = size; i > 0; --i) {
    const char c = data[i - 1];
    if (c == '\n') return i;
    if (c == '\r' && i < size) return i;
  }
  return 0;
}

// FieldCount, a line at a time: only a line that may have more fields
// than counted so far is split.
class TFieldCounter {
 public:
  explicit TFieldCounter(TLineSplitter& splitter) : Splitter(splitter) {}
  void Line(qsizetype index, QByteArrayView line) {
    if (index == 0) Count = Splitter.CountWords(line);
    if (Splitter.FieldLimit(line) > Count) Count = std::max(Count, Splitter.UsedFieldCount(line));
  }
  int Count = 0;

 private:
  TLineSplitter& Splitter;
};

qint64 ChangeTime(const struct stat& status) {
  return qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
}

}  // namespace

TCsvText TCsvText::Read(const QString& fileName, const TReadSizes& sizes, TLineSplitter* splitter) {
  const QFileInfo info(fileName);
  if (!info.exists()) throw ETabuloError(CsvImportTexts::FileNotFound.arg(Shown(fileName)));
  if (info.isDir()) throw ETabuloError(CsvImportTexts::IsDirectory.arg(Shown(fileName)));
  // Opened without waiting (a pipe would wait for a writer) and judged by
  // what was opened: only a regular file has an end and a size to check.
  const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw ETabuloError(CsvImportTexts::CannotOpen.arg(Shown(fileName)));
  QFile file;
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    throw ETabuloError(CsvImportTexts::CannotOpen.arg(Shown(fileName)));
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0)
    throw ETabuloError(CsvImportTexts::CannotRead.arg(Shown(fileName)));
  if (!S_ISREG(status.st_mode))
    throw ETabuloError(CsvImportTexts::NotARegularFile.arg(Shown(fileName)));
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  const qint64 size = status.st_size;
  if (size > sizes.InMemoryUpTo) {
    // Read in pieces: what counts is the room of the work table, which
    // takes about as much as the file.
    if (!sizes.TableFolder.isEmpty()) {
      const QStorageInfo storage(sizes.TableFolder);
      if (storage.isValid() && storage.bytesAvailable() >= 0 && size > storage.bytesAvailable())
        throw ETabuloError(CsvImportTexts::TooLargeForDisk.arg(Shown(fileName), ByteSize(size),
                                                               ByteSize(storage.bytesAvailable())));
    }
    TCsvText text;
    text.Streamed = true;
    text.FileName = fileName;
    text.Size = size;
    text.Modified = ChangeTime(status);
    text.PieceBytes = std::max<qsizetype>(sizes.PieceBytes, 16);
    char head[3] = {};
    text.DocumentEncoding.ByteOrderMark =
        file.read(head, 3) == 3 && QByteArrayView(head, 3) == TextEncoding::Utf8ByteOrderMark;
    file.close();
    if (size == (text.DocumentEncoding.ByteOrderMark ? 3 : 0))
      throw ETabuloError(CsvImportTexts::EmptyFile.arg(Shown(fileName)));
    // Judged in one pass: no NUL byte, the encoding, the number of lines,
    // and the fields when they can be counted without the encoding.
    // A block ends after a line end, so no UTF-8 sequence spans two blocks.
    bool nonAscii = false, validUtf8 = true;
    std::optional<TFieldCounter> counter;
    if (splitter && !splitter->EncodingMatters()) counter.emplace(*splitter);
    text.ReadBlocks([&](QByteArrayView block) {
      if (const void* nul = std::memchr(block.data(), '\0', static_cast<size_t>(block.size()))) {
        const qsizetype at = static_cast<const char*>(nul) - block.data();
        throw ETabuloError(CsvImportTexts::NulByte.arg(Shown(fileName))
                               .arg(text.Lines + LineNumberAt(block.data(), at)));
      }
      if (!text.DocumentEncoding.ByteOrderMark && validUtf8) {
        const QByteArrayView rest = block.sliced(TextEncoding::FirstNonAscii(block));
        if (!rest.isEmpty()) {
          nonAscii = true;
          validUtf8 = rest.isValidUtf8();
        }
      }
      SplitLines(block.data(), block.data() + block.size(),
                 [&](const char* start, const char* end) {
                   if (counter) counter->Line(text.Lines, QByteArrayView(start, end - start));
                   ++text.Lines;
                 });
    });
    if (counter) text.Counted = counter->Count;
    if (text.DocumentEncoding.ByteOrderMark || (nonAscii && validUtf8))
      text.DocumentEncoding.Encoding = TTextEncoding::Utf8;
    return text;
  }
  // The whole file is held, with two offsets per line: refuse what memory
  // cannot hold before reading, rather than fail in the middle.
  const qint64 room = AvailableMemory();
  if (size > std::numeric_limits<qsizetype>::max() / 2 || size + size / 4 > room)
    throw ETabuloError(
        CsvImportTexts::TooLarge.arg(Shown(fileName), ByteSize(size), ByteSize(room)));
  QByteArray bytes;
  try {
    bytes.resize(static_cast<qsizetype>(size));
  } catch (const std::bad_alloc&) {
    throw ETabuloError(
        CsvImportTexts::TooLarge.arg(Shown(fileName), ByteSize(size), ByteSize(room)));
  }
  qsizetype done = 0;
  while (done < bytes.size()) {
    const qint64 n = file.read(bytes.data() + done, bytes.size() - done);
    if (n < 0) throw ETabuloError(CsvImportTexts::CannotRead.arg(Shown(fileName)));
    if (n == 0) break;  // the file shrank meanwhile
    done += n;
  }
  bytes.truncate(done);
  return FromBytes(std::move(bytes), fileName);
}

TCsvText TCsvText::FromBytes(QByteArray bytes, const QString& fileName) {
  if (bytes.isEmpty()) throw ETabuloError(CsvImportTexts::EmptyFile.arg(Shown(fileName)));
  const char* const data = bytes.constData();
  const qsizetype size = bytes.size();
  if (const void* nul = std::memchr(data, '\0', static_cast<size_t>(size))) {
    const qsizetype at = static_cast<const char*>(nul) - data;
    throw ETabuloError(CsvImportTexts::NulByte.arg(Shown(fileName)).arg(LineNumberAt(data, at)));
  }
  TCsvText text;
  text.DocumentEncoding = TextEncoding::Detect(bytes);
  // A file of nothing but the byte-order mark holds no line.
  const qsizetype textStart = text.DocumentEncoding.ByteOrderMark ? 3 : 0;
  if (textStart == size) throw ETabuloError(CsvImportTexts::EmptyFile.arg(Shown(fileName)));
  text.Bytes = std::move(bytes);
  const char* const base = text.Bytes.constData();
  SplitLines(base + textStart, base + size, [&](const char* start, const char* lineEnd) {
    text.Starts.push_back(start - base);
    text.Ends.push_back(lineEnd - base);
  });
  text.Lines = static_cast<qsizetype>(text.Starts.size());
  text.Size = size;
  return text;
}

void TCsvText::ReadBlocks(const std::function<void(QByteArrayView block)>& block) const {
  const auto changed = [&] {
    return ETabuloError(CsvImportTexts::ChangedWhileReading.arg(Shown(FileName)));
  };
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly))
    throw ETabuloError(CsvImportTexts::CannotOpen.arg(Shown(FileName)));
  struct stat status {};
  if (::fstat(file.handle(), &status) != 0 || status.st_size != Size ||
      ChangeTime(status) != Modified)
    throw changed();
  if (DocumentEncoding.ByteOrderMark && !file.seek(3))
    throw ETabuloError(CsvImportTexts::CannotRead.arg(Shown(FileName)));
  QByteArray buffer(PieceBytes, Qt::Uninitialized);
  qsizetype filled = 0;
  qint64 total = DocumentEncoding.ByteOrderMark ? 3 : 0;
  for (;;) {
    if (filled == buffer.size()) buffer.resize(buffer.size() * 2);  // a line longer than a piece
    const qint64 n = file.read(buffer.data() + filled, buffer.size() - filled);
    if (n < 0) throw ETabuloError(CsvImportTexts::CannotRead.arg(Shown(FileName)));
    filled += n;
    total += n;
    if (n == 0) {
      if (filled > 0) block(QByteArrayView(buffer.constData(), filled));
      break;
    }
    const qsizetype whole = WholeLinesEnd(buffer.constData(), filled);
    if (whole == 0) continue;
    block(QByteArrayView(buffer.constData(), whole));
    std::memmove(buffer.data(), buffer.constData() + whole, static_cast<size_t>(filled - whole));
    filled -= whole;
  }
  if (total != Size) throw changed();
}

void TCsvText::ForEachLine(
    const std::function<void(qsizetype index, QByteArrayView line)>& visit) const {
  qsizetype index = 0;
  if (!Streamed) {
    for (; index < Lines; ++index) visit(index, Line(index));
    return;
  }
  ReadBlocks([&](QByteArrayView block) {
    SplitLines(block.data(), block.data() + block.size(), [&](const char* start, const char* end) {
      if (index >= Lines)
        throw ETabuloError(CsvImportTexts::ChangedWhileReading.arg(Shown(FileName)));
      visit(index++, QByteArrayView(start, end - start));
    });
  });
  if (index != Lines) throw ETabuloError(CsvImportTexts::ChangedWhileReading.arg(Shown(FileName)));
}

int TCsvText::FieldCount(TLineSplitter& splitter) const {
  if (Lines == 0) return 0;
  TFieldCounter counter(splitter);
  ForEachLine([&](qsizetype index, QByteArrayView line) { counter.Line(index, line); });
  return counter.Count;
}
