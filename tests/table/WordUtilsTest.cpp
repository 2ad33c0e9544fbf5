// Word and path routines: the documented edge cases, for the 8-bit and the
// 16-bit versions alike, plus the "/" paths of this platform.
#include <gtest/gtest.h>

#include "common/TestSupport.h"
#include "table/WordUtils.h"

namespace {

// Each row drives one of three routines, selected by Routine. N is read only for "nth" and "find".
// Text and Delimiters are also widened with fromLatin1, so one byte becomes one character and the
// same expected word or position holds for the 16-bit overloads.
struct TWordCase {
  const char* Routine;  // "count", "nth", "find"
  int N;
  QByteArray Text;
  QByteArray Delimiters;
  int Count;        // count: expected words; find: expected position (0 = not found)
  QByteArray Word;  // nth: expected word
};

// Worked rows: runs of delimiters and delimiters at either end make no empty words (";a;b;" counts
// 2). An empty delimiter set makes a non-empty text one word ("abc" is 1) and an empty text none.
// Positions are 1-based: word 2 of "a;;bc" starts at 4 and word 1 of ";;a" at 3. An N of zero, a
// negative N or an N past the last word yields an empty word or not found.
const TWordCase WordCases[] = {
    {"count", 0, "", ";", 0, ""},       {"count", 0, ";;;", ";", 0, ""},
    {"count", 0, "a;;b", ";", 2, ""},   {"count", 0, ";a;b;", ";", 2, ""},
    {"count", 0, "a,b;c", ",;", 3, ""}, {"count", 0, "abc", "", 1, ""},
    {"count", 0, "", "", 0, ""},        {"count", 0, " a\tb ", "\t ", 2, ""},
    {"nth", 2, "a;;b", ";", 0, "b"},    {"nth", 1, ";;x;y", ";", 0, "x"},
    {"nth", 3, "a;b", ";", 0, ""},      {"nth", 0, "a", ";", 0, ""},
    {"nth", -1, "a;b", ";", 0, ""},     {"nth", 2, "ab,cd;ef", ",;", 0, "cd"},
    {"nth", 1, "abc", "", 0, "abc"},    {"nth", 2, "x;yz", ";", 0, "yz"},
    {"find", 2, "a;;bc", ";", 4, ""},   {"find", 1, ";;a", ";", 3, ""},
    {"find", 3, "a;;bc", ";", 0, ""},   {"find", 0, "a", ";", 0, ""},
    {"find", -2, "a;b;c", ";", 0, ""},
};

// Empty fixture that TEST_P needs to receive each row through GetParam.
class WordRoutines : public ::testing::TestWithParam<TWordCase> {};

TEST_P(WordRoutines, BytesAndUnicodeAgree) {
  const TWordCase& c = GetParam();
  const QString text = QString::fromLatin1(c.Text);
  const QString delimiters = QString::fromLatin1(c.Delimiters);
  // Copied into a QByteArray so the routine name can be compared by content rather than by
  // pointer.
  const QByteArray routine = c.Routine;
  if (routine == "count") {
    EXPECT_EQ(CountWords(c.Text, c.Delimiters), c.Count);
    EXPECT_EQ(CountWords(text, delimiters), c.Count);
  } else if (routine == "nth") {
    EXPECT_EQ(NthWord(c.N, c.Text, c.Delimiters), c.Word);
    EXPECT_EQ(NthWord(c.N, text, delimiters), QString::fromLatin1(c.Word));
  } else {
    // -77 can never be a 1-based position, so finding it afterwards shows the out parameter was
    // left alone.
    const int untouched = -77;
    int bytePos = untouched;
    int textPos = untouched;
    const bool byteFound = FindWordStart(c.N, c.Text, c.Delimiters, bytePos);
    const bool textFound = FindWordStart(c.N, text, delimiters, textPos);
    // The table encodes "not found" as Count 0, so the expected found flag and position both
    // derive from that one field.
    EXPECT_EQ(byteFound, c.Count != 0);
    EXPECT_EQ(textFound, c.Count != 0);
    // A word that does not exist leaves the position unwritten.
    EXPECT_EQ(bytePos, c.Count != 0 ? c.Count : untouched);
    EXPECT_EQ(textPos, c.Count != 0 ? c.Count : untouched);
  }
}

// Each instance is named through TestSupport::RowName from its index and a label of routine, N and
// text. Row 8, for example, gets the label "nth 2 a;;b".
INSTANTIATE_TEST_SUITE_P(Table, WordRoutines, ::testing::ValuesIn(WordCases),
                         [](const ::testing::TestParamInfo<TWordCase>& row) {
                           return TestSupport::RowName(row.index,
                                                       row.param.Routine + QByteArray(" ") +
                                                           QByteArray::number(row.param.N) + " " +
                                                           row.param.Text);
                         });

// Plain byte equality: 'a' does not match 'A', a byte above 0x7F such as A7 matches itself, and
// the empty array holds nothing.
TEST(ContainsChar, PlainByteComparison) {
  EXPECT_FALSE(ContainsChar(QByteArray(), ';'));
  EXPECT_TRUE(ContainsChar(QByteArray(";"), ';'));
  EXPECT_FALSE(ContainsChar(QByteArray("a"), 'A'));
  // Every position of longer sets, including the remainder after groups of four.
  const QByteArray set = "abcdefg";
  for (char c : set) EXPECT_TRUE(ContainsChar(set, c)) << c;
  EXPECT_FALSE(ContainsChar(set, 'h'));
  EXPECT_TRUE(ContainsChar(QByteArray("x\xa7", 2), '\xa7'));
  // The explicit size 3 keeps the NUL and the "y" in the array, which the bare literal would cut
  // off at the NUL.
  EXPECT_TRUE(ContainsChar(QByteArray("x\0y", 3), '\0'));
}

// A word never contains a delimiter and words come out in order: check the
// routines against each other on every split of a few texts.
TEST(WordRoutines, NthWordWalksAllCountedWords) {
  // Covers an empty text, one made only of a delimiter, runs of delimiters, delimiters at both
  // ends and blanks as delimiters. With the empty delimiter set a non-empty text comes back as one
  // word.
  const QByteArray texts[] = {"", ";", "a", ";a;;bb;;;ccc;", "x,y;z,,", "  lead trail  "};
  const QByteArray delimiterSets[] = {";", ",;", " ", ""};
  for (const QByteArray& text : texts) {
    for (const QByteArray& delimiters : delimiterSets) {
      const int count = CountWords(text, delimiters);
      QByteArray joined;
      for (int n = 1; n <= count; ++n) {
        const QByteArray word = NthWord(n, text, delimiters);
        ASSERT_FALSE(word.isEmpty()) << text.constData() << " word " << n;
        for (char c : word) ASSERT_FALSE(delimiters.contains(c));
        joined += word;
      }
      // Asking for one word past the count must give an empty word, which is what ends the walk.
      EXPECT_TRUE(NthWord(count + 1, text, delimiters).isEmpty());
      QByteArray withoutDelimiters;
      // The concatenated words must equal the text with every delimiter byte removed, so no other
      // character is dropped or repeated.
      for (char c : text)
        if (!delimiters.contains(c)) withoutDelimiters += c;
      EXPECT_EQ(joined, withoutDelimiters);
    }
  }
}

struct TPathCase {
  const char* Routine;  // "dir" or "trail"
  QByteArray Input;
  char Separator;  // trail only
  QByteArray Expected;
};

// dir keeps the separator only at a root ("C:\app.exe" gives "C:\", "/tabulo" gives "/"). A drive
// colon alone ends the directory. "/" and "\" both separate, and the later one wins ("rel/dir\app"
// gives "rel/dir"). trail appends after a drive colon or a path already holding a separator ("/a"
// gives "/a/"). A bare name such as "ab", or the empty string, stays unchanged. A path ending in
// "\" is left as it is even when "/" is asked for.
const TPathCase PathCases[] = {
    {"dir", "C:\\tools\\app.exe", 0, "C:\\tools"},
    {"dir", "C:\\app.exe", 0, "C:\\"},
    {"dir", "C:app.exe", 0, "C:"},
    {"dir", "app.exe", 0, ""},
    {"dir", "\\app.exe", 0, "\\"},
    {"dir", "", 0, ""},
    {"dir", QByteArray("ab\0cd", 5), 0, QByteArray("ab\0", 3)},
    {"dir", "/usr/lib/tabulo/tabulo", 0, "/usr/lib/tabulo"},
    {"dir", "/tabulo", 0, "/"},
    {"dir", "C:/tools/app.exe", 0, "C:/tools"},
    {"dir", "C:/app.exe", 0, "C:/"},
    {"dir", "rel/dir\\app", 0, "rel/dir"},
    {"trail", "C:", '\\', "C:\\"},
    {"trail", "C:\\tools", '\\', "C:\\tools\\"},
    {"trail", "C:\\tools\\", '\\', "C:\\tools\\"},
    {"trail", "ab", '\\', "ab"},
    {"trail", "", '\\', ""},
    {"trail", "a", '\\', "a"},
    {"trail", "C:", '/', "C:/"},
    {"trail", "/usr/lib", '/', "/usr/lib/"},
    {"trail", "/usr/lib/", '/', "/usr/lib/"},
    {"trail", "/", '/', "/"},
    {"trail", "/a", '/', "/a/"},
    {"trail", "ab", '/', "ab"},
    {"trail", "C:\\tools\\", '/', "C:\\tools\\"},
};

class PathRoutines : public ::testing::TestWithParam<TPathCase> {};

// The QString call gets the separator through QChar::fromLatin1, so both overloads see the same
// character.
TEST_P(PathRoutines, BytesAndUnicodeAgree) {
  const TPathCase& c = GetParam();
  const QString input = QString::fromLatin1(c.Input);
  const QString expected = QString::fromLatin1(c.Expected);
  if (QByteArray(c.Routine) == "dir") {
    EXPECT_EQ(DirectoryOfPath(c.Input), c.Expected);
    EXPECT_EQ(DirectoryOfPath(input), expected);
  } else {
    EXPECT_EQ(WithTrailingBackslash(c.Input, c.Separator), c.Expected);
    EXPECT_EQ(WithTrailingBackslash(input, QChar::fromLatin1(c.Separator)), expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, PathRoutines, ::testing::ValuesIn(PathCases),
                         [](const ::testing::TestParamInfo<TPathCase>& row) {
                           return TestSupport::RowName(
                               row.index, row.param.Routine + QByteArray(" ") + row.param.Input);
                         });

// With no separator argument both overloads append "/". Composed with DirectoryOfPath, this gives
// the program directory with exactly one trailing "/", and the root "/" is not doubled.
TEST(PathRoutines, DefaultSeparatorIsThePlatformOne) {
  EXPECT_EQ(WithTrailingBackslash(QByteArray("/opt/tabulo")), QByteArray("/opt/tabulo/"));
  EXPECT_EQ(WithTrailingBackslash(QString::fromUtf8("/home/jürgen")),
            QString::fromUtf8("/home/jürgen/"));
  // The program directory as start-up derives it from its own path.
  EXPECT_EQ(WithTrailingBackslash(DirectoryOfPath(QString("/opt/tabulo/tabulo"))),
            QString("/opt/tabulo/"));
  EXPECT_EQ(WithTrailingBackslash(DirectoryOfPath(QString("/tabulo"))), QString("/"));
}

}  // namespace
