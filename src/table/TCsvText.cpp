#include "table/TCsvText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>

#include "platform/core/TabuloError.h"
#include "table/CsvImportTexts.h"
#include "table/TLineSplitter.h"
#include "table/WordUtils.h"

namespace {
QString Shown(const QString& fileName) { return QDir::toNativeSeparators(fileName); }

// 1-based number of the line holding byte `offset`, with the line ends the
// reader knows (CR LF, LF, lone CR).
qsizetype LineNumberAt(const char* data, qsizetype offset) {
  qsizetype line = 1;
  for (qsizetype i = 0; i < offset; ++i) {
    if (data[i] == '\n' || (data[i] == '\r' && data[i + 1] != '\n')) ++line;
  }
  return line;
}
}  // namespace

TCsvText TCsvText::Read(const QString& fileName) {
  const QFileInfo info(fileName);
  if (!info.exists()) throw ETabuloError(CsvImportTexts::FileNotFound.arg(Shown(fileName)));
  if (info.isDir()) throw ETabuloError(CsvImportTexts::IsDirectory.arg(Shown(fileName)));
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    throw ETabuloError(CsvImportTexts::CannotOpen.arg(Shown(fileName)));
  QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError)
    throw ETabuloError(CsvImportTexts::CannotRead.arg(Shown(fileName)));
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
  text.Bytes = std::move(bytes);
  // Line ends are found with memchr, one search per kind of end character,
  // each resumed only once the lines have passed its last hit: every byte
  // is looked at twice by a vectorised search instead of once by a branchy
  // loop.
  const char* const end = data + size;
  const char* nextLf = static_cast<const char*>(std::memchr(data, '\n', static_cast<size_t>(size)));
  const char* nextCr = static_cast<const char*>(std::memchr(data, '\r', static_cast<size_t>(size)));
  if (!nextLf) nextLf = end;
  if (!nextCr) nextCr = end;
  const char* start = data;
  while (start < end) {
    const char* lineEnd = std::min(nextLf, nextCr);
    text.Starts.push_back(start - data);
    text.Ends.push_back(lineEnd - data);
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
  return text;
}

int TCsvText::FieldCount(TLineSplitter& splitter) const {
  if (Starts.empty()) return 0;
  const QByteArrayView first = Line(0);
  int count = CountWords(QByteArray::fromRawData(first.data(), first.size()), splitter.Delimiter());
  // Only a line that may have more fields than counted so far is split.
  for (qsizetype i = 0; i < LineCount(); ++i) {
    const QByteArrayView line = Line(i);
    if (splitter.FieldLimit(line) > count) count = std::max(count, splitter.UsedFieldCount(line));
  }
  return count;
}
