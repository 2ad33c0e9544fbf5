// The fast line splitter: the documented example tables (with the decided
// outcomes where the plain algorithm would lose data), and a differential run
// against the literal reference on random lines for every delimiter and
// quote choice, typed multi-character ones included.
#include <gtest/gtest.h>

#include <random>

#include "common/TestSupport.h"
#include "table/ReferenceImport.h"
#include "table/TCsvText.h"
#include "table/TLineSplitter.h"

namespace {

// Every delimiter the settings list offers, as the document state holds it
// ("Tab" and "Space" translated), and texts a user might type instead.
const QByteArray ListDelimiters[] = {";", "|", ",",  ".", "\t",   " ", "*", "+", "~",
                                     "'", "#", "\"", "$", "\xa7", "%", "&", "_", "-"};
const QByteArray TypedDelimiters[] = {"", ";;", ";,", "ab", "aba", "\xa7;", "\t ", "--"};
const QByteArray ListQuotes[] = {"keiner", "\"", "'", "\xb4", "`", "~", "#", "*", "+"};
const QByteArray TypedQuotes[] = {"", "##", "\xa7", "Keiner"};

QList<QByteArray> Stored(TLineSplitter& splitter, QByteArrayView line, int fieldCount) {
  const std::span<const QByteArrayView> values = splitter.Split(line);
  QList<QByteArray> row;
  for (int k = 0; k < fieldCount; ++k)
    row.append(k < static_cast<int>(values.size()) ? values[k].toByteArray() : QByteArray());
  return row;
}

QByteArray Show(const QList<QByteArray>& row) { return "[" + row.join("|") + "]"; }

// Loads a first line and a later line as a two-line file and returns the
// later line's stored fields.
struct TExample {
  QByteArray FirstLine;
  QByteArray LaterLine;
  QByteArray Quote;
  QList<QByteArray> Expected;
  QByteArray Delimiter = ";";
};

const TExample Examples[] = {
    {"a;b;c", "x;;z", "keiner", {"x", "", "z"}},
    {"a;b;c;d", "x;;;w", "keiner", {"x", "", "", "w"}},
    {"a;b;c;d;e;f", "a;;;;;b", "keiner", {"a", "", "", "", "", "b"}},
    {"a;b;c", ";y;z", "keiner", {"y", "z", ""}},
    {"a;b;c;d", ";;x;;", "keiner", {"", "x", "", ""}},
    {"a;b;c", "x;y;", "keiner", {"x", "y", ""}},
    {"a;b;c", "x;y", "keiner", {"x", "y", ""}},
    {"a;b", "", "keiner", {"", ""}},
    // No value is dropped: the field count grows to hold "z".
    {"a;b", "x;y;z", "keiner", {"x", "y", "z"}},
    {"a;;c", "x;y;z", "keiner", {"x", "y", "z"}},
    // The file's own "§" stays.
    {"a;b",
     "\xa7"
     "5;a\xa7"
     "b",
     "keiner",
     {"\xa7"
      "5",
      "a\xa7"
      "b"}},
    // Quote stripping with "#".
    {"a;b;c", "#x#;#y#;#z#", "#", {"x", "y", "z"}},
    {"a;b;c", "#x;y#;z", "#", {"x", "y", "z"}},
    {"a;b;c", "x#;#y;z", "#", {"x", "y", "z"}},
    {"a;b;c", "#;##;z", "#", {"", "", "z"}},
    {"a;b;c", "#x##;y;z", "#", {"x#", "y", "z"}},
    {"a;b;c", "x#y;y;z", "#", {"x#y", "y", "z"}},
    {"a;b;c", " #x# ;# y #; x ", "#", {"x", " y ", " x "}},
    {"a;b;c", "\t#x#\x01;#y #;z", "#", {"x", "y ", "z"}},
    {"a;b;c", " #x# ;#y#;z", "keiner", {" #x# ", "#y#", "z"}},
    {"a;b;c", "#x#;y;z", "##", {"#x#", "y", "z"}},
    // "§" as delimiter keeps empty fields like any other delimiter.
    {"1\xa7"
     "2\xa7"
     "3",
     "a\xa7\xa7"
     "c",
     "keiner",
     {"a", "", "c"},
     "\xa7"},
    // Quote character equal to the delimiter: quotes separate, nothing to strip.
    {"a#b#c", "#x#;y", "#", {"x", ";y", ""}, "#"},
    {"a\tb", "x\t\ty", "keiner", {"x", "", "y"}, "\t"},
    {"a b c", " x  y", "keiner", {"x", "", "y"}, " "},
};

class SplitterExamples : public ::testing::TestWithParam<TExample> {};

TEST_P(SplitterExamples, StoreTheDocumentedFields) {
  const TExample& e = GetParam();
  TLineSplitter splitter(e.Delimiter, e.Quote);
  const TCsvText text = TCsvText::FromBytes(e.FirstLine + "\r\n" + e.LaterLine + "\r\n", "t.csv");
  ASSERT_EQ(text.LineCount(), 2);
  const int fieldCount = text.FieldCount(splitter);
  EXPECT_EQ(Show(Stored(splitter, text.Line(1), fieldCount)), Show(e.Expected));
  const QList<QByteArray> lines = {e.FirstLine, e.LaterLine};
  EXPECT_EQ(fieldCount, ReferenceImport::FieldCount(lines, e.Delimiter, e.Quote));
  EXPECT_EQ(Show(ReferenceImport::SplitLine(e.LaterLine, e.Delimiter, e.Quote, fieldCount)),
            Show(e.Expected));
}

INSTANTIATE_TEST_SUITE_P(Table, SplitterExamples, ::testing::ValuesIn(Examples),
                         [](const ::testing::TestParamInfo<TExample>& row) {
                           return TestSupport::RowName(row.index, row.param.LaterLine);
                         });

struct TCountCase {
  QByteArray Text;
  int FieldCount;
};

TEST(SplitterFieldCount, FirstLineRaisedOnlyForNonEmptyValues) {
  const TCountCase cases[] = {
      {"a;b;c\r\nx", 3},      {"a;b;;\r\nx", 2},     {"a;;c", 3},
      {";;;\r\n;;", 0},       {"\r\n\r\n", 0},       {"\r\nx;y", 2},
      {"a\r\nx;;;;#\r\n", 5}, {"a;b\r\n;;;;", 2},    {"a;b\r\n;;\xa7", 2},
      {"a\r\n;;z", 2},        {"a;b;c;d\r\nx;y", 4},
  };
  for (const TCountCase& c : cases) {
    TLineSplitter splitter(";", "keiner");
    EXPECT_EQ(TCsvText::FromBytes(c.Text, "t.csv").FieldCount(splitter), c.FieldCount)
        << c.Text.constData();
  }
  // A quoted empty value holds nothing, so it needs no field of its own.
  TLineSplitter quoted(";", "#");
  EXPECT_EQ(TCsvText::FromBytes("a\r\nx;##", "t.csv").FieldCount(quoted), 1);
}

QByteArray RandomLine(std::mt19937& random, const QByteArray& alphabet) {
  std::uniform_int_distribution<int> lengthOf(0, 24);
  std::uniform_int_distribution<qsizetype> pick(0, alphabet.size() - 1);
  const int length = random() % 8 == 0 ? 0 : lengthOf(random);
  QByteArray line;
  for (int i = 0; i < length; ++i) line += alphabet[pick(random)];
  return line;
}

void CompareOnRandomLines(const QByteArray& delimiter, const QByteArray& quote, int lines,
                          std::mt19937& random) {
  // Mostly delimiters, quote characters and blanks, so that runs, quotes at
  // either end and blanks around them all come up often.
  QByteArray alphabet = "ab \t\x01\xa7\xe4\"'\xb4`~#*+;|,";
  for (int i = 0; i < 6; ++i) alphabet += delimiter;
  if (quote.size() == 1) alphabet += quote + quote;
  TLineSplitter splitter(delimiter, quote);
  for (int n = 0; n < lines; ++n) {
    const QByteArray line = RandomLine(random, alphabet);
    const int fieldCount = static_cast<int>(line.size()) + 2;
    const QList<QByteArray> expected =
        ReferenceImport::SplitLine(line, delimiter, quote, fieldCount);
    ASSERT_EQ(Show(Stored(splitter, line, fieldCount)), Show(expected))
        << "line [" << line.toHex(' ').constData() << "] delimiter ["
        << delimiter.toHex(' ').constData() << "] quote [" << quote.constData() << "]";
    int used = 0;
    for (int k = 0; k < fieldCount; ++k)
      if (!expected[k].isEmpty()) used = k + 1;
    ASSERT_EQ(splitter.UsedFieldCount(line), used);
  }
}

TEST(SplitterDifferential, ListDelimitersAndQuotes) {
  std::mt19937 random(20240611);
  for (const QByteArray& delimiter : ListDelimiters)
    for (const QByteArray& quote : ListQuotes) CompareOnRandomLines(delimiter, quote, 300, random);
}

TEST(SplitterDifferential, TypedDelimitersAndQuotes) {
  std::mt19937 random(77);
  for (const QByteArray& delimiter : TypedDelimiters) {
    for (const QByteArray& quote : ListQuotes) CompareOnRandomLines(delimiter, quote, 200, random);
    for (const QByteArray& quote : TypedQuotes) CompareOnRandomLines(delimiter, quote, 200, random);
  }
  for (const QByteArray& delimiter : ListDelimiters)
    for (const QByteArray& quote : TypedQuotes) CompareOnRandomLines(delimiter, quote, 100, random);
}

// Whole small files: line ends of every kind and the field count.
TEST(SplitterDifferential, FieldCountOfRandomFiles) {
  std::mt19937 random(5);
  const QByteArray lineEnds[] = {"\r\n", "\n", "\r"};
  for (int round = 0; round < 400; ++round) {
    const QByteArray& delimiter = ListDelimiters[round % std::size(ListDelimiters)];
    const QByteArray& quote = ListQuotes[round % std::size(ListQuotes)];
    QByteArray alphabet = "ab #\"";
    for (int i = 0; i < 4; ++i) alphabet += delimiter;
    // One kind of line end per file: a CR of one line and the LF of the
    // next would otherwise read as one CR LF.
    const QByteArray& lineEnd = lineEnds[random() % 3];
    QList<QByteArray> lines;
    QByteArray file;
    const int lineCount = 1 + static_cast<int>(random() % 5);
    for (int i = 0; i < lineCount; ++i) {
      lines.append(RandomLine(random, alphabet));
      file += lines.last() + lineEnd;
    }
    // The last line may go without its line end, unless it is empty.
    if (random() % 2 && !lines.last().isEmpty()) file.chop(lineEnd.size());
    TLineSplitter splitter(delimiter, quote);
    const TCsvText text = TCsvText::FromBytes(file, "t.csv");
    ASSERT_EQ(text.LineCount(), lines.size()) << file.toHex(' ').constData();
    for (qsizetype i = 0; i < lines.size(); ++i) ASSERT_EQ(text.Line(i).toByteArray(), lines[i]);
    EXPECT_EQ(text.FieldCount(splitter), ReferenceImport::FieldCount(lines, delimiter, quote))
        << file.toHex(' ').constData();
  }
}

}  // namespace
