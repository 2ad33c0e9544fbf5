// The sort order of UTF-8 documents: the same German order on the
// characters as Windows-1252 documents have on their bytes, a place for
// every other character, and a field index of a UTF-8 table using it.
#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <random>

#include "DbeTestSupport.h"
#include "dbe/TGermanCollation.h"
#include "platform/core/Cp1252.h"

using namespace DbeTest;

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }
QByteArray U(const QString& text) { return text.toUtf8(); }

TEST(Utf8Collation, SameOrderAsWindows1252OnTheSameCharacters) {
  std::mt19937 random(1252);
  auto text = [&] {
    QByteArray t;
    const int length = static_cast<int>(random() % 12);
    // Mostly letters, so that later levels (accent, case) decide often.
    const char* letters = "aAeEoOsSu \xe4\xc4\xf6\xd6\xdf\xe6\xe9\xe8\xf8";
    for (int i = 0; i < length; ++i)
      t += random() % 3 ? letters[random() % 19] : static_cast<char>(random() % 256);
    return t;
  };
  for (int i = 0; i < 20000; ++i) {
    const QByteArray a = text(), b = text();
    const QByteArray ua = Cp1252::ToUnicode(a).toUtf8(), ub = Cp1252::ToUnicode(b).toUtf8();
    ASSERT_EQ(Sign(TGermanCollation::Compare(a, b)),
              Sign(TGermanCollation::CompareUtf8(ua.data(), ua.size(), ub.data(), ub.size())))
        << a.toHex().constData() << " " << b.toHex().constData();
  }
}

TEST(Utf8Collation, OrderedPairs) {
  const std::vector<std::pair<QString, QString>> before = {
      {"Apfel", "Äpfel"},
      {"Äpfel", "apfelbaum"},
      {"Straße", "Strassen"},
      {"a", "ă"},
      {"ă", "b"},  // a letter beyond Windows-1252 beside its base
      {"o", "ő"},
      {"Ő", "p"},
      {"€", "0"},  // symbols before digits
      {"zz", "ł"},
      {"ł", "日"},  // other characters after every letter,
      {"日", "本"},
      {"本", "😀"},  // in code point order
      {"日a", "本"},
      {"a日", "b"},
  };
  for (const auto& [a, b] : before) {
    const QByteArray x = U(a), y = U(b);
    SCOPED_TRACE((a + " < " + b).toStdString());
    EXPECT_LT(TGermanCollation::CompareUtf8(x.data(), x.size(), y.data(), y.size()), 0);
    EXPECT_GT(TGermanCollation::CompareUtf8(y.data(), y.size(), x.data(), x.size()), 0);
    EXPECT_LT(TGermanCollation::SortKeyUtf8(x), TGermanCollation::SortKeyUtf8(y));
  }
}

// Random texts over every kind of character and invalid bytes: comparison,
// sort key and prefix agree, and only identical bytes are equal.
TEST(Utf8Collation, CompareSortKeyAndPrefixAgree) {
  const QStringList pieces = {"a",  "A",  "ä", "Ä",    "ß", "æ", "ă", "ł", "ő", "€",
                              "日", "本", "😀", "🙂", " ", "-", "1", "é", "z", "Ω"};
  const QByteArray invalid[] = {"\xff", "\xc3", "\x80", "\xed\xa0\x80"};
  std::mt19937 random(8);
  auto text = [&] {
    QByteArray t;
    const int length = static_cast<int>(random() % 20);
    for (int i = 0; i < length; ++i)
      t += random() % 15 ? pieces[static_cast<int>(random() % pieces.size())].toUtf8()
                         : invalid[random() % 4];
    return t;
  };
  for (int i = 0; i < 20000; ++i) {
    QByteArray a = text(), b = i % 3 ? text() : a;
    if (i % 5 == 0 && !b.isEmpty()) b.append(pieces[static_cast<int>(random() % 5)].toUtf8());
    const int c = Sign(TGermanCollation::CompareUtf8(a.data(), a.size(), b.data(), b.size()));
    ASSERT_EQ(c, Sign(TGermanCollation::SortKeyUtf8(a).compare(TGermanCollation::SortKeyUtf8(b))))
        << a.toHex().constData() << " " << b.toHex().constData();
    ASSERT_EQ(c, -Sign(TGermanCollation::CompareUtf8(b.data(), b.size(), a.data(), a.size())));
    ASSERT_EQ(c == 0, a == b);
    const auto pa = TGermanCollation::PrimaryPrefixUtf8(a.constData(), a.size());
    const auto pb = TGermanCollation::PrimaryPrefixUtf8(b.constData(), b.size());
    if (pa != pb) {
      ASSERT_EQ(c, pa < pb ? -1 : 1) << a.toHex().constData() << " " << b.toHex().constData();
    }
  }
}

class Utf8IndexOrder : public TTableFixture {
 protected:
  void SetUp() override { OpenFresh(2); }
};

TEST_F(Utf8IndexOrder, FieldIndexSortsTheCharacters) {
  const QStringList words = {"Zürich", "日本", "apfel", "Äpfel", "Ärger", "Arzt", "ăb", "😀", "b"};
  TRows rows;
  for (int i = 0; i < words.size(); ++i) rows.push_back({U(words[i]), QByteArray::number(i + 1)});
  AppendRows(Table, rows);
  Table.SetTextEncoding(TTextEncoding::Utf8);
  Table.SetIndexName("Feld1");
  std::vector<QByteArray> expected;
  for (const char* w : {"ăb", "apfel", "Äpfel", "Ärger", "Arzt", "b", "Zürich", "日本", "😀"})
    expected.push_back(QByteArray(w));
  EXPECT_EQ(Column(Table, 1), expected);
  // A record posted later goes to its place in the same order.
  Table.Append();
  Table.Fields(1).SetAsString(U("Äb"));
  Table.Post();
  EXPECT_EQ(Column(Table, 1)[1], U("Äb")) << "after ăb: breve before diaeresis";
  // Read as Windows-1252 the same bytes are other characters: "日本" is
  // "æ—¥æœ¬" there and sorts among the a's, before "b".
  Table.SetTextEncoding(TTextEncoding::Windows1252);
  Table.SetIndexName("");
  Table.SetIndexName("Feld1");
  const std::vector<QByteArray> bytes = Column(Table, 1);
  EXPECT_LT(std::find(bytes.begin(), bytes.end(), U("日本")) - bytes.begin(),
            std::find(bytes.begin(), bytes.end(), QByteArray("b")) - bytes.begin());
}

}  // namespace
