// The text order of the field indexes.
#include <gtest/gtest.h>

#include <QString>
#include <random>

#include "dbe/TGermanCollation.h"

namespace {

QByteArray W(const char* utf8) { return QString::fromUtf8(utf8).toLatin1(); }

int Sign(int v) { return (v > 0) - (v < 0); }

TEST(GermanCollation, OrderedPairs) {
  const std::vector<std::pair<const char*, const char*>> before = {
      {"", "a"},
      {"a", "b"},
      {"apfel", "Apfel"},      // lower case first
      {"Apfel", "Äpfel"},      // plain letter before the umlaut
      {"Äpfel", "apfelbaum"},  // umlauts sort with their base letter
      {"Äpfel", "Bäcker"},
      {"Muller", "Müller"},
      {"Müller", "Mullera"},
      {"Strasse", "Straße"},  // ß counts as ss
      {"Straße", "Strassen"},
      {"Ärger", "Arzt"},
      {"Ölung", "zz"},  // Ö sorts with o, before z
      {" a", "-a"},     // blanks before punctuation
      {"-a", "0"},      // punctuation before digits
      {"10", "9"},      // digits character by character
      {"9", "a"},       // digits before letters
      {"e", "é"},
      {"é", "è"},  // accents in a fixed order
      {"o", "ø"},
      {"ae", "æ"},
      {"Zürich", "Zz"},
  };
  for (auto [a, b] : before) {
    const QByteArray x = W(a), y = W(b);
    SCOPED_TRACE(QString::fromLatin1(x + " < " + y).toStdString());
    EXPECT_LT(TGermanCollation::Compare(x, y), 0);
    EXPECT_GT(TGermanCollation::Compare(y, x), 0);
    EXPECT_LT(TGermanCollation::SortKey(x), TGermanCollation::SortKey(y));
  }
}

TEST(GermanCollation, OnlyIdenticalBytesAreEqual) {
  EXPECT_EQ(TGermanCollation::Compare(W("Straße"), W("Straße")), 0);
  EXPECT_NE(TGermanCollation::Compare(W("Straße"), W("Strasse")), 0);
  EXPECT_NE(TGermanCollation::Compare(W("a"), W("A")), 0);
}

// Random texts over letters, umlauts, expansions, digits, blanks and a few
// arbitrary bytes; the comparison, the sort key and the prefix must agree.
TEST(GermanCollation, CompareSortKeyAndPrefixAgree) {
  const QByteArray alphabet = W("aAbäÄoOöÖsSßæÆ 1-9zZéÉ") + QByteArray("\x01\x80\xFF", 3);
  std::mt19937 random(7);
  auto text = [&] {
    QByteArray t;
    const int length = static_cast<int>(random() % 24);
    for (int i = 0; i < length; ++i) t += alphabet[static_cast<int>(random() % alphabet.size())];
    return t;
  };
  for (int i = 0; i < 20000; ++i) {
    QByteArray a = text(), b = i % 3 ? text() : a;
    if (i % 5 == 0 && !b.isEmpty())
      b[static_cast<int>(random() % b.size())] =
          alphabet[static_cast<int>(random() % alphabet.size())];
    const int c = Sign(TGermanCollation::Compare(a, b));
    ASSERT_EQ(c, Sign(TGermanCollation::SortKey(a).compare(TGermanCollation::SortKey(b))))
        << a.toHex().constData() << " " << b.toHex().constData();
    ASSERT_EQ(c, -Sign(TGermanCollation::Compare(b, a)));
    ASSERT_EQ(c == 0, a == b);
    const auto pa = TGermanCollation::PrimaryPrefix(a.constData(), a.size());
    const auto pb = TGermanCollation::PrimaryPrefix(b.constData(), b.size());
    if (pa != pb) {
      ASSERT_EQ(c, pa < pb ? -1 : 1) << a.toHex().constData() << " " << b.toHex().constData();
    }
  }
}

}  // namespace
