/*
 * Turns raw fuzzer bytes into a case and checks the fast import code against ReferenceImport on
 * it. DecodeSplitterCase spends one byte on the delimiter and one on the quote through
 * TakeSetting, and the rest becomes the file. CheckSplitterCase then runs three stages, each
 * returning at the first difference: reading with TCsvText against the reference lines, splitting
 * each line with TLineSplitter against the padded reference values, FieldLimit and UsedFieldCount,
 * and finally the field count of the whole file. Hex, Describe and Show only format the case and
 * the values for the failure text.
 */
#include "SplitterCheck.h"

#include <QList>
#include <algorithm>
#include <span>

#include "platform/core/TabuloError.h"
#include "table/ReferenceImport.h"
#include "table/TCsvText.h"
#include "table/TLineSplitter.h"

const QByteArray SettingsDelimiters[18] = {";", "|", ",",  ".", "\t",   " ", "*", "+", "~",
                                           "'", "#", "\"", "$", "\xa7", "%", "&", "_", "-"};
const QByteArray SettingsQuotes[9] = {"keiner", "\"", "'", "\xb4", "`", "~", "#", "*", "+"};

namespace {

// Space-separated hex pairs, so that NUL and control bytes print in failure messages.
std::string Hex(const QByteArray& bytes) { return bytes.toHex(' ').toStdString(); }

std::string Describe(const TSplitterCase& c) {
  return "delimiter [" + Hex(c.Delimiter) + "] quote [" + Hex(c.Quote) + "] file [" + Hex(c.Bytes) +
         "]";
}

std::string Show(const QList<QByteArray>& values) {
  std::string text = "[";
  for (qsizetype i = 0; i < values.size(); ++i) {
    if (i) text += '|';
    text += Hex(values[i]);
  }
  text += ']';
  return text;
}

// Takes a text for a setting: a list entry, or up to three bytes typed.
QByteArray TakeSetting(const std::uint8_t*& data, std::size_t& size,
                       std::span<const QByteArray> list) {
  // When no bytes are left, the first list entry is used.
  if (size == 0) return list[0];
  const std::uint8_t pick = *data++;
  --size;
  // Below 192 a byte picks a list entry by remainder. For example, 20 picks delimiter index 2 of
  // 18 and quote index 2 of 9.
  if (pick < 192) return list[pick % list.size()];
  // From 192 up, the setting is typed as pick % 4 of the following bytes, capped at what is left.
  // For example, 0xc2 (194) takes two bytes, and 192 gives an empty setting.
  const std::size_t length = std::min<std::size_t>(pick % 4, size);
  QByteArray typed(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
  data += length;
  size -= length;
  return typed;
}

}  // namespace

TSplitterCase DecodeSplitterCase(const std::uint8_t* data, std::size_t size) {
  TSplitterCase c;
  c.Delimiter = TakeSetting(data, size, SettingsDelimiters);
  c.Quote = TakeSetting(data, size, SettingsQuotes);
  c.Bytes = QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  return c;
}

std::string CheckSplitterCase(const TSplitterCase& c) {
  // Reading: a NUL byte or an empty file is refused, anything else gives
  // the reference's lines.
  const bool refused = c.Bytes.isEmpty() || c.Bytes.contains('\0');
  TCsvText text;
  try {
    text = TCsvText::FromBytes(c.Bytes, "fuzz.csv");
  } catch (const ETabuloError&) {
    // A refused file that should be refused passes, and no splitting is checked.
    if (refused) return {};
    return "refused a readable file: " + Describe(c);
  }
  if (refused) return "read a file it must refuse: " + Describe(c);
  const QList<QByteArray> lines = ReferenceImport::Lines(c.Bytes);
  if (text.LineCount() != lines.size()) return "line count differs: " + Describe(c);
  for (qsizetype i = 0; i < lines.size(); ++i)
    if (text.Line(i) != lines[i])
      return "line " + std::to_string(i + 1) + " differs: " + Describe(c);

  // Splitting: every value of every line, padded beyond the last one.
  TLineSplitter splitter(c.Delimiter, c.Quote);
  for (const QByteArray& line : lines) {
    const std::span<const QByteArrayView> values = splitter.Split(line);
    QList<QByteArray> fast;
    for (const QByteArrayView value : values) fast.append(value.toByteArray());
    // The field count is at least two more than the line's byte count, so the reference is asked
    // for columns past any real value. For example, "a;b" with 2 values gives 5, and fast is
    // padded with three empty values.
    const int fieldCount = static_cast<int>(std::max<qsizetype>(line.size() + 2, fast.size()));
    const QList<QByteArray> reference =
        ReferenceImport::SplitLine(line, c.Delimiter, c.Quote, fieldCount);
    // Checked on the unpadded result, before the empty values are added.
    if (static_cast<qsizetype>(values.size()) > splitter.FieldLimit(line))
      return "more values than FieldLimit: " + Describe(c);
    while (fast.size() < fieldCount) fast.append(QByteArray());
    if (fast != reference)
      return "values differ for line [" + Hex(line) + "]: fast " + Show(fast) + " reference " +
             Show(reference) + " " + Describe(c);
    int used = 0;
    // used is one past the last non-empty reference value. For example, [a, "", b, "", ""] gives
    // 3.
    for (int k = 0; k < fieldCount; ++k)
      if (!reference[k].isEmpty()) used = k + 1;
    if (splitter.UsedFieldCount(line) != used)
      return "UsedFieldCount differs for line [" + Hex(line) + "]: " + Describe(c);
  }
  // The whole-file count, from the same splitter used for the lines.
  const int fast = text.FieldCount(splitter);
  const int reference = ReferenceImport::FieldCount(lines, c.Delimiter, c.Quote);
  if (fast != reference)
    return "FieldCount " + std::to_string(fast) + " instead of " + std::to_string(reference) +
           ": " + Describe(c);
  return {};
}
