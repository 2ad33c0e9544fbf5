#include "table/ReferenceImport.h"

#include <QString>

#include "table/WordUtils.h"

namespace ReferenceImport {
namespace {

// The line is widened byte for byte, so the marker can lie outside 0..255.
const QChar Marker(0x100);

QString Widen(const QByteArray& bytes) { return QString::fromLatin1(bytes); }

// Replace every delimiter + delimiter by delimiter + marker + delimiter,
// scanning from left to right; replaced text is not scanned again.
QString MarkEmptyFields(const QString& line, const QString& delimiter) {
  if (delimiter.isEmpty()) return line;
  const QString pattern = delimiter + delimiter;
  QString result;
  qsizetype from = 0;
  for (;;) {
    const qsizetype at = line.indexOf(pattern, from);
    if (at < 0) break;
    result += line.mid(from, at - from) + delimiter + Marker + delimiter;
    from = at + pattern.size();
  }
  return result + line.mid(from);
}

bool IsBlankOrControl(QChar c) { return c.unicode() <= 32; }

QString Trim(const QString& s) {
  qsizetype start = 0;
  qsizetype end = s.size();
  while (start < end && IsBlankOrControl(s[start])) ++start;
  while (end > start && IsBlankOrControl(s[end - 1])) --end;
  return s.mid(start, end - start);
}

QString StripQuotes(QString value, const QString& quoteSetting) {
  if (quoteSetting == QLatin1String("keiner")) return value;
  // Each test compares one character with the whole setting; a value with
  // no such character has nothing to compare.
  const QString trimmed = Trim(value);
  if (!trimmed.isEmpty() && trimmed.left(1) == quoteSetting) value = trimmed.mid(1);
  if (!value.isEmpty() && value.right(1) == quoteSetting) value.chop(1);
  return value;
}

}  // namespace

QList<QByteArray> Lines(const QByteArray& bytes) {
  QList<QByteArray> lines;
  QByteArray current;
  bool open = false;  // characters seen since the last line end
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r' || c == '\n') {
      lines.append(current);
      current.clear();
      open = false;
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      current += c;
      open = true;
    }
  }
  if (open) lines.append(current);
  return lines;
}

QList<QString> SplitText(const QString& line, const QString& delimiter, const QString& quoteSetting,
                         int fieldCount) {
  QString current = line;
  QList<QString> values;
  for (int k = 1; k <= fieldCount; ++k) {
    current = MarkEmptyFields(current, delimiter);
    QString value = NthWord(k, current, delimiter);
    value = StripQuotes(value, quoteSetting);
    value.remove(Marker);
    values.append(value);
  }
  return values;
}

QList<QByteArray> SplitLine(const QByteArray& line, const QByteArray& delimiter,
                            const QByteArray& quoteSetting, int fieldCount) {
  QList<QByteArray> values;
  for (const QString& value :
       SplitText(Widen(line), Widen(delimiter), Widen(quoteSetting), fieldCount))
    values.append(value.toLatin1());
  return values;
}

int FieldCount(const QList<QByteArray>& lines, const QByteArray& delimiter,
               const QByteArray& quoteSetting) {
  if (lines.isEmpty()) return 0;
  int count = CountWords(lines.first(), delimiter);
  for (const QByteArray& line : lines) {
    // Marking can add at most one word per gap between two characters.
    const QList<QByteArray> values =
        SplitLine(line, delimiter, quoteSetting, static_cast<int>(line.size()) + 1);
    for (qsizetype k = values.size(); k > count; --k) {
      if (!values[k - 1].isEmpty()) {
        count = static_cast<int>(k);
        break;
      }
    }
  }
  return count;
}

}  // namespace ReferenceImport
