// UTF-8 documents in the import: which files are UTF-8, the byte-order mark
// kept out of the first line, and the settings as characters: a non-ASCII
// delimiter ("§") or quote character ("´") matches that character only,
// never a byte inside another character. Windows-1252 documents split on
// bytes exactly as before.
#include <gtest/gtest.h>

#include <random>

#include "platform/core/TabuloError.h"
#include "table/ReferenceImport.h"
#include "table/TCsvText.h"
#include "table/TLineSplitter.h"

namespace {

QByteArray U(const char* utf8) { return QByteArray(utf8); }
// A setting as the settings hold it (Windows-1252).
QByteArray W(const char* utf8) { return QString::fromUtf8(utf8).toLatin1(); }

QList<QByteArray> Split(TLineSplitter& splitter, const QByteArray& line) {
  QList<QByteArray> row;
  for (QByteArrayView v : splitter.Split(line)) row.append(v.toByteArray());
  return row;
}

QByteArray Show(const QList<QByteArray>& row) { return "[" + row.join("|") + "]"; }

struct TUtf8Case {
  const char* Delimiter;  // UTF-8 literal of the setting
  const char* Quote;
  QByteArray Line;
  QList<QByteArray> Expected;
};

TEST(Utf8Split, SettingsAreCharacters) {
  // "ǧ" is C7 A7 and "Ŵ" is C5 B4: their second bytes are the Windows-1252
  // bytes of "§" and "´".
  const TUtf8Case cases[] = {
      {"§", "keiner", U("ǧ§b§§d"), {U("ǧ"), U("b"), U(""), U("d")}},
      {"§", "keiner", U("§x§ǧǧ§"), {U("x"), U("ǧǧ")}},
      {"§", "#", U("#ä#§ #€# §x#"), {U("ä"), U("€"), U("x")}},
      {";", "´", U("´Ŵ´;´x;y´;Ŵ´"), {U("Ŵ"), U("x"), U("y"), U("Ŵ")}},
      {";", "´", U(" ´ä´ ;a´b"), {U("ä"), U("a´b")}},
      {"§", "´", U("´a§b´§ǧ"), {U("a"), U("b"), U("ǧ")}},
      // Several characters typed as the delimiter: each one separates, and
      // only the doubled whole text marks an empty field.
      {"§;", "keiner", U("a§b;c§§d§;§;e"), {U("a"), U("b"), U("c"), U("d"), U(""), U("e")}},
      // ASCII settings split UTF-8 on bytes: the same result.
      {";", "\"", U("\"日本\";😀;;€"), {U("日本"), U("😀"), U(""), U("€")}},
  };
  for (const TUtf8Case& c : cases) {
    TLineSplitter splitter(W(c.Delimiter), W(c.Quote), TTextEncoding::Utf8);
    EXPECT_EQ(Show(Split(splitter, c.Line)), Show(c.Expected))
        << c.Line.constData() << " with " << c.Delimiter << " " << c.Quote;
  }
}

TEST(Utf8Split, Windows1252DocumentsStillSplitOnBytes) {
  // The same bytes in a Windows-1252 document: A7 is "§" wherever it is.
  TLineSplitter splitter(W("§"), "keiner");
  EXPECT_EQ(Show(Split(splitter, U("ǧ§b"))), Show({"\xc7", "\xc2", "b"}));
}

TEST(Utf8Split, FieldCountCountsCharacters) {
  const QByteArray file = U("ǧǧ§c\r\n");
  const TCsvText text = TCsvText::FromBytes(file, "t.csv");
  ASSERT_EQ(text.Encoding().Encoding, TTextEncoding::Utf8);
  TLineSplitter chars(W("§"), "keiner", TTextEncoding::Utf8);
  EXPECT_EQ(text.FieldCount(chars), 2);
  TLineSplitter bytes(W("§"), "keiner");
  EXPECT_EQ(text.FieldCount(bytes), 4) << "each A7 byte counts in Windows-1252";
}

// Random UTF-8 lines against the reference run on the decoded text.
TEST(Utf8Split, DifferentialOnRandomLines) {
  const QStringList pieces = {"a", " ",  "\t", "§", "´", "ǧ",  "Ŵ", "ä",
                              "€", "日", "😀",  ";", "#", "\"", "|", "\x01"};
  const QByteArray delimiters[] = {W("§"), ";", W("§;"), "|"};
  const QByteArray quotes[] = {"keiner", W("´"), "#", "\""};
  std::mt19937 random(15);
  for (const QByteArray& delimiter : delimiters) {
    for (const QByteArray& quote : quotes) {
      TLineSplitter splitter(delimiter, quote, TTextEncoding::Utf8);
      for (int n = 0; n < 300; ++n) {
        QString line;
        const int length = static_cast<int>(random() % 14);
        for (int i = 0; i < length; ++i) line += pieces[static_cast<int>(random() % pieces.size())];
        const QByteArray bytes = line.toUtf8();
        const int fieldCount = static_cast<int>(line.size()) + 2;
        QList<QByteArray> expected;
        for (const QString& v : ReferenceImport::SplitText(line, QString::fromLatin1(delimiter),
                                                           QString::fromLatin1(quote), fieldCount))
          expected.append(v.toUtf8());
        QList<QByteArray> got = Split(splitter, bytes);
        while (got.size() < fieldCount) got.append(QByteArray());
        ASSERT_EQ(Show(got), Show(expected))
            << "line [" << bytes.constData() << "] delimiter [" << delimiter.toHex(' ').constData()
            << "] quote [" << quote.toHex().constData() << "]";
      }
    }
  }
}

struct TDetectCase {
  QByteArray Bytes;
  TDocumentEncoding Expected;
  QByteArray FirstLine;
};

TEST(Utf8Detect, WhichFilesAreUtf8) {
  const TDocumentEncoding utf8{TTextEncoding::Utf8, false};
  const TDocumentEncoding bom{TTextEncoding::Utf8, true};
  const TDocumentEncoding cp1252{};
  const TDetectCase cases[] = {
      {"a;b\r\n", cp1252, "a;b"},  // ASCII stays Windows-1252
      {U("Grüße;€\r\n"), utf8, U("Grüße;€")},
      {U("\xEF\xBB\xBF"
         "a;b\r\n"),
       bom, "a;b"},
      {U("\xEF\xBB\xBF"
         "Gr\xFC\xDF"
         "e\r\n"),
       bom,
       "Gr\xFC\xDF"
       "e"},  // the mark decides
      {"Gr\xFC\xDF"
       "e;\x80\r\n",
       cp1252,
       "Gr\xFC\xDF"
       "e;\x80"},
      {U("Grüße;") + "\xFC\r\n", cp1252, U("Grüße;") + "\xFC"},  // mixed
      {"\xC0\xAF;a", cp1252, "\xC0\xAF;a"},                      // overlong
      {"\xED\xA0\x80;a", cp1252, "\xED\xA0\x80;a"},              // surrogate
      {"\xF4\x90\x80\x80", cp1252, "\xF4\x90\x80\x80"},          // beyond U+10FFFF
      {U("a;ä") + "\xC3", cp1252, U("a;ä") + "\xC3"},            // cut at the end
      {U("😀\n"), utf8, U("😀")},
      {"\xEF\xBB\xBF\r\nx", bom, ""},  // the mark, then an empty first line
  };
  for (const TDetectCase& c : cases) {
    const TCsvText text = TCsvText::FromBytes(c.Bytes, "t.csv");
    EXPECT_EQ(text.Encoding(), c.Expected) << c.Bytes.toHex(' ').constData();
    ASSERT_GE(text.LineCount(), 1);
    EXPECT_EQ(text.Line(0).toByteArray(), c.FirstLine) << c.Bytes.toHex(' ').constData();
  }
}

TEST(Utf8Detect, AFileOfOnlyTheMarkIsEmpty) {
  EXPECT_THROW(TCsvText::FromBytes("\xEF\xBB\xBF", "t.csv"), ETabuloError);
}

}  // namespace
