// Matching the search text against values as the grid shows them: the
// options, the German case rules, and the byte table against decoding
// every value.
#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "edit/TTextMatcher.h"
#include "platform/core/Cp1252.h"

namespace {

TDisplayText Shown(bool perByte) {
  return {[](QByteArrayView value) { return Cp1252::ToUnicode(value.toByteArray()); }, perByte};
}

QByteArray Bytes(const QString& text) { return Cp1252::FromUnicode(text).value(); }

struct TMatchCase {
  const char* Text;
  bool WholeCell;
  bool MatchCase;
  const char* Value;
  bool Expected;
};

TEST(TextMatcher, OptionsAndGermanCaseRules) {
  const std::vector<TMatchCase> cases = {
      {"müller", false, false, "Herr MÜLLER aus Köln", true},
      {"MÜLLER", false, false, "müller", true},
      {"müller", false, true, "MÜLLER", false},
      {"Müller", false, true, "Herr Müller", true},
      {"mueller", false, false, "Müller", false},  // an umlaut is not its base letter
      {"a", false, false, "Ä", false},
      {"ä", false, false, "Ä", true},
      {"straße", false, false, "STRASSE 5", true},  // ß is ss, its capital form SS
      {"STRASSE", false, false, "Hauptstraße", true},
      {"strasse", false, false, "Straße", true},
      {"ss", false, false, "Fuß", true},
      {"straße", false, true, "STRASSE", false},
      {"ÿ", false, false, "Ÿ", true},  // a letter of the upper half of Windows-1252
      {"é", false, false, "CAFÉ", true},
      {"köln", true, false, "Köln", true},
      {"köln", true, false, "Köln ", false},
      {"Köln", true, true, "köln", false},
      {"öl", true, false, "Öl", true},
      {"", false, false, "anything", false},  // an empty text matches nothing
      {"x", false, false, "", false},
      {"a;b", false, false, "1a;b2", true},
      {"€", false, false, "5 €", true},
  };
  for (bool perByte : {true, false}) {
    for (const TMatchCase& c : cases) {
      SCOPED_TRACE(QStringLiteral("%1 in %2, whole %3, case %4, per byte %5")
                       .arg(QString::fromUtf8(c.Text), QString::fromUtf8(c.Value))
                       .arg(c.WholeCell)
                       .arg(c.MatchCase)
                       .arg(perByte)
                       .toStdString());
      const TTextMatcher matcher({QString::fromUtf8(c.Text), c.WholeCell, c.MatchCase},
                                 Shown(perByte));
      EXPECT_EQ(matcher.Matches(Bytes(QString::fromUtf8(c.Value))), c.Expected);
    }
  }
}

// The byte table must give exactly what decoding and folding each value
// gives, for every byte and option.
TEST(TextMatcher, ByteTableAgreesWithDecodingEveryValue) {
  QRandomGenerator random(16);
  // Letters that fold in interesting ways, and any byte at all.
  const QByteArray alphabet = Bytes(QString::fromUtf8("aAsSßäÄöÖüÜéÉÿŸæÆ ;x"));
  auto randomText = [&](int maxLength) {
    QByteArray text;
    const int length = random.bounded(maxLength + 1);
    for (int i = 0; i < length; ++i)
      text += random.bounded(4) == 0 ? static_cast<char>(random.bounded(256))
                                     : alphabet[random.bounded(alphabet.size())];
    return text;
  };
  int matches = 0;
  for (int round = 0; round < 3000; ++round) {
    const QByteArray needle = randomText(3);
    const TSearchText search{Cp1252::ToUnicode(needle), random.bounded(2) == 1,
                             random.bounded(2) == 1};
    const TTextMatcher fast(search, Shown(true));
    const TTextMatcher slow(search, Shown(false));
    for (int v = 0; v < 20; ++v) {
      const QByteArray value = randomText(8);
      const bool expected = slow.Matches(value);
      matches += expected;
      ASSERT_EQ(fast.Matches(value), expected)
          << "needle " << needle.toHex().constData() << " value " << value.toHex().constData()
          << " whole " << search.WholeCell << " case " << search.MatchCase;
    }
  }
  EXPECT_GT(matches, 1000);  // the cases reached matches, not only misses
}

TEST(TextMatcher, FoldCase) {
  EXPECT_EQ(FoldCase(QString::fromUtf8("Straße ÄÖÜ")), QString::fromUtf8("strasse äöü"));
  EXPECT_EQ(FoldCase(QString::fromUtf8("ẞ")), QStringLiteral("ss"));
}

}  // namespace
