#include "platform/core/IniFile.h"

#include <QFile>
#include <QList>
#include <limits>

#include "platform/core/AtomicFile.h"
#include "platform/core/TabuloError.h"

namespace {

// One physical line of the file, with its line end kept so that rewriting
// reproduces every untouched line byte for byte.
struct TLine {
  QByteArray Text;
  QByteArray End;
};

QList<TLine> SplitKeepingEnds(const QByteArray& text) {
  QList<TLine> lines;
  qsizetype start = 0;
  while (start < text.size()) {
    qsizetype end = start;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    qsizetype next = end;
    if (next < text.size() && text[next] == '\r') ++next;
    if (next < text.size() && text[next] == '\n') ++next;
    lines.append({text.mid(start, end - start), text.mid(end, next - end)});
    start = next;
  }
  return lines;
}

bool SameName(const QByteArray& a, const QByteArray& b) {
  return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// The section name of a header line, or nothing for other lines.
std::optional<QByteArray> SectionOf(const QByteArray& line) {
  const QByteArray t = line.trimmed();
  if (!t.startsWith('[')) return std::nullopt;
  const qsizetype close = t.indexOf(']');
  if (close < 0) return std::nullopt;
  return t.mid(1, close - 1).trimmed();
}

struct TEntry {
  QByteArray Key;
  QByteArray Value;
};

std::optional<TEntry> EntryOf(const QByteArray& line) {
  const QByteArray t = line.trimmed();
  if (t.isEmpty() || t.startsWith(';')) return std::nullopt;
  const qsizetype eq = t.indexOf('=');
  if (eq < 0) return std::nullopt;
  QByteArray value = t.mid(eq + 1).trimmed();
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    value = value.mid(1, value.size() - 2);
  return TEntry{t.left(eq).trimmed(), value};
}

// The file's bytes; a missing or unreadable file reads as empty.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// The file's bytes before a change: only a missing file counts as empty. A
// file that exists but cannot be read must not be replaced by one holding
// nothing but the new entry.
QByteArray ReadForUpdate(const QString& path) {
  QFile file(path);
  if (!file.exists()) return {};
  if (!file.open(QIODevice::ReadOnly)) throw ETabuloError(CannotWriteFileMessage(path));
  QByteArray text = file.readAll();
  if (file.error() != QFileDevice::NoError) throw ETabuloError(CannotWriteFileMessage(path));
  return text;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<int> ParseIniInteger(const QByteArray& text) {
  const QByteArray t = text.trimmed();
  qsizetype i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    negative = t[i] == '-';
    ++i;
  }
  bool hex = false;
  if (i < t.size() && t[i] == '$') {
    hex = true;
    ++i;
  } else if (i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  if (i >= t.size()) return std::nullopt;
  if (hex) {
    // Up to 32 bits; values above 0x7FFFFFFF wrap to negative numbers, as a
    // hexadecimal constant of a 32-bit integer does.
    quint64 value = 0;
    for (; i < t.size(); ++i) {
      const int d = HexDigit(t[i]);
      if (d < 0) return std::nullopt;
      value = value * 16 + d;
      if (value > 0xFFFFFFFFull) return std::nullopt;
    }
    const qint64 bits = static_cast<qint32>(static_cast<quint32>(value));
    const qint64 result = negative ? -bits : bits;
    if (result > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(result);
  }
  qint64 value = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return std::nullopt;
    value = value * 10 + (t[i] - '0');
    if (value > qint64(std::numeric_limits<int>::max()) + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
    return std::nullopt;
  return static_cast<int>(value);
}

std::optional<QByteArray> FindIniValue(const QByteArray& text, const QByteArray& section,
                                       const QByteArray& key) {
  bool inSection = false;
  bool sectionSeen = false;
  for (const TLine& line : SplitKeepingEnds(text)) {
    if (const auto name = SectionOf(line.Text)) {
      // Only the first section of that name counts.
      if (inSection) return std::nullopt;
      inSection = !sectionSeen && SameName(*name, section);
      sectionSeen = sectionSeen || inSection;
      continue;
    }
    if (!inSection) continue;
    if (const auto entry = EntryOf(line.Text); entry && SameName(entry->Key, key))
      return entry->Value;
  }
  return std::nullopt;
}

QByteArray SetIniValue(const QByteArray& text, const QByteArray& section, const QByteArray& key,
                       const QByteArray& value) {
  QList<TLine> lines = SplitKeepingEnds(text);
  const QByteArray entry = key + '=' + value;
  const QByteArray crlf("\r\n");

  qsizetype sectionStart = -1;  // index of the header line
  for (qsizetype i = 0; i < lines.size() && sectionStart < 0; ++i)
    if (const auto name = SectionOf(lines[i].Text); name && SameName(*name, section))
      sectionStart = i;

  // New lines take the line end of the line they follow, so that a file
  // written with bare LF or CR stays consistent; CR LF otherwise.
  auto endAfter = [&](qsizetype i) {
    if (lines[i].End.isEmpty()) lines[i].End = crlf;
    return lines[i].End;
  };
  if (sectionStart < 0) {
    const QByteArray end = lines.isEmpty() ? crlf : endAfter(lines.size() - 1);
    lines.append({'[' + section + ']', end});
    lines.append({entry, end});
  } else {
    qsizetype lastContent = sectionStart;  // a new entry goes after this line
    bool replaced = false;
    for (qsizetype i = sectionStart + 1; i < lines.size() && !SectionOf(lines[i].Text); ++i) {
      if (const auto e = EntryOf(lines[i].Text); e && SameName(e->Key, key)) {
        lines[i].Text = entry;
        replaced = true;
        break;
      }
      if (!lines[i].Text.trimmed().isEmpty()) lastContent = i;
    }
    if (!replaced) lines.insert(lastContent + 1, {entry, endAfter(lastContent)});
  }

  QByteArray out;
  for (const TLine& line : lines) out += line.Text + line.End;
  return out;
}

QByteArray TIniFile::ReadString(const QByteArray& section, const QByteArray& key,
                                const QByteArray& defaultValue) const {
  return FindIniValue(ReadAll(Path), section, key).value_or(defaultValue);
}

int TIniFile::ReadInteger(const QByteArray& section, const QByteArray& key,
                          int defaultValue) const {
  const auto text = FindIniValue(ReadAll(Path), section, key);
  if (!text) return defaultValue;
  return ParseIniInteger(*text).value_or(defaultValue);
}

void TIniFile::WriteString(const QByteArray& section, const QByteArray& key,
                           const QByteArray& value) {
  WriteFileAtomically(Path, SetIniValue(ReadForUpdate(Path), section, key, value));
}

void TIniFile::WriteInteger(const QByteArray& section, const QByteArray& key, int value) {
  WriteString(section, key, QByteArray::number(value));
}

void TIniFile::WriteIntegers(const QByteArray& section,
                             const QList<QPair<QByteArray, int>>& entries) {
  QByteArray text = ReadForUpdate(Path);
  for (const auto& [key, value] : entries)
    text = SetIniValue(text, section, key, QByteArray::number(value));
  WriteFileAtomically(Path, text);
}
