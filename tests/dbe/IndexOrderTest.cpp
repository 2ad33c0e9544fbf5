// Field indexes: German dictionary order, ties by ID, switching keeping the
// current record, records placed by posting, and the index name outliving
// closing and re-opening.
#include <gtest/gtest.h>

#include <functional>

#include "DbeTestSupport.h"
#include "dbe/TGermanCollation.h"

using namespace DbeTest;

namespace {

// Windows-1252 bytes from Latin-1 source text.
QByteArray W(const char* utf8) { return QString::fromUtf8(utf8).toLatin1(); }

class IndexOrder : public TTableFixture {
 protected:
  void SetUp() override { OpenFresh(2); }
};

TEST_F(IndexOrder, FieldIndexOrdersLikeAGermanDictionaryWithTiesById) {
  // Feld2 tells the rows apart where Feld1 is equal.
  const TRows rows = {{W("Zürich"), "1"},  {W("apfel"), "2"},   {W("Äpfel"), "3"},
                      {W("Apfel"), "4"},   {W("Straße"), "5"},  {W("Strasse"), "6"},
                      {W("10"), "7"},      {W("9"), "8"},       {W("Apfel"), "9"},
                      {W(""), "10"},       {W("Zz"), "11"},     {W("Bäcker"), "12"},
                      {W("Backer"), "13"}, {W("-x"), "14"},     {W("Muller"), "15"},
                      {W("Müller"), "16"}, {W("Mullera"), "17"}};
  AppendRows(Table, rows);
  Table.SetIndexName("Feld1");
  EXPECT_EQ(Table.IndexName(), "Feld1");
  // Empty first, then punctuation, digits (character by character), then
  // letters with umlauts beside their base letter, lower before upper case.
  EXPECT_EQ(Column(Table, 2),
            (std::vector<QByteArray>{"10", "14", "7", "8", "2", "4", "9", "3", "13", "12", "15",
                                     "16", "17", "6", "5", "1", "11"}));
  Table.SetIndexName("");
  EXPECT_EQ(Column(Table, 0).front(), "1");
  EXPECT_EQ(Column(Table, 0).back(), "17");
}

// The order left by a switch is taken up again by a switch back, unless a
// stored change came between: then the order is made anew and holds it.
TEST_F(IndexOrder, SwitchingBackTakesUpTheOrderOnlyWhileNothingChanged) {
  const struct {
    const char* name;
    std::function<void(TTable&)> change;
    std::vector<QByteArray> expected;  // Feld1 in its order afterwards
  } cases[] = {
      {"nothing", [](TTable&) {}, {"a", "b", "c"}},
      {"an edit",
       [](TTable& t) {
         t.SetRecNo(1);  // "c", in ID order
         t.Edit();
         t.Fields(1).SetAsString("0");
         t.Post();
       },
       {"0", "a", "b"}},
      {"an append",
       [](TTable& t) {
         t.Append();
         t.Fields(1).SetAsString("aa");
         t.Post();
       },
       {"a", "aa", "b", "c"}},
      {"a delete",
       [](TTable& t) {
         t.SetRecNo(2);  // "a"
         t.Delete();
       },
       {"b", "c"}},
      {"a removal by ID", [](TTable& t) { t.RemoveRecord(3); }, {"a", "c"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OpenFresh(2);
    AppendRows(Table, {{"c", "1"}, {"a", "2"}, {"b", "3"}});
    Table.SetIndexName("Feld1");
    Table.SetIndexName("");  // the order of Feld1 is left
    c.change(Table);
    Table.SetIndexName("Feld1");
    EXPECT_EQ(Column(Table, 1), c.expected);
    Table.SetIndexName("Feld2");  // another order in between leaves it too
    Table.SetIndexName("Feld1");
    EXPECT_EQ(Column(Table, 1), c.expected) << "taken up again";
  }
}

TEST_F(IndexOrder, EveryWalkFollowsTheIndex) {
  AppendRows(Table, {{"c", "1"}, {"a", "2"}, {"b", "3"}});
  Table.SetIndexName("Feld1");
  std::vector<QByteArray> walked;
  for (Table.First(); !Table.Eof(); Table.Next())
    walked.push_back(Table.FieldByName("Feld1").AsString());
  EXPECT_EQ(walked, (std::vector<QByteArray>{"a", "b", "c"}));
  Table.Last();
  EXPECT_EQ(Table.FieldByName("Feld1").AsString(), "c");
}

TEST_F(IndexOrder, SwitchingKeepsTheCurrentRecord) {
  AppendRows(Table, {{"c", "x"}, {"a", "y"}, {"b", "z"}});
  Table.First();  // "c", ID 1
  Table.SetIndexName("Feld1");
  EXPECT_EQ(Table.RecNo(), 3);
  EXPECT_EQ(Table.FieldByName("ID").AsString(), "1");
  Table.SetRecNo(1);  // "a", ID 2
  Table.SetIndexName("");
  EXPECT_EQ(Table.RecNo(), 2);
  EXPECT_EQ(Table.FieldByName("Feld1").AsString(), "a");
}

TEST_F(IndexOrder, SwitchingPostsAPendingRecordFirst) {
  AppendRows(Table, {{"m"}, {"n"}});
  Table.Append();
  Table.FieldByName("Feld1").SetAsString("a");
  Table.SetIndexName("Feld1");
  EXPECT_EQ(Table.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(Column(Table, 1), (std::vector<QByteArray>{"a", "m", "n"}));
  EXPECT_EQ(Table.RecNo(), 1);
}

TEST_F(IndexOrder, PostingPlacesRecordsInTheirOrder) {
  AppendRows(Table, {{"b"}, {"d"}, {"f"}});
  Table.SetIndexName("Feld1");
  AppendRows(Table, {{"e"}, {"a"}, {"d"}});
  EXPECT_EQ(Column(Table, 1), (std::vector<QByteArray>{"a", "b", "d", "d", "e", "f"}));
  EXPECT_EQ(Column(Table, 0), (std::vector<QByteArray>{"5", "1", "2", "6", "4", "3"}));
  EXPECT_EQ(Table.FieldByName("ID").AsString(), "6");  // the posted record stays current

  Table.SetRecNo(1);  // "a" becomes "z" and moves to the end, still current
  Table.Edit();
  Table.FieldByName("Feld1").SetAsString("z");
  Table.Post();
  EXPECT_EQ(Column(Table, 1), (std::vector<QByteArray>{"b", "d", "d", "e", "f", "z"}));
  EXPECT_EQ(Table.RecNo(), 6);
  Table.Delete();
  EXPECT_EQ(Table.FieldByName("Feld1").AsString(), "f");
  Table.SetIndexName("");
  EXPECT_EQ(Column(Table, 0), (std::vector<QByteArray>{"1", "2", "3", "4", "6"}));
}

TEST_F(IndexOrder, IndexNameOutlivesCloseAndOpen) {
  AppendRows(Table, {{"b", "1"}, {"a", "2"}});
  Table.SetIndexName("Feld1");
  Table.Close();
  EXPECT_EQ(Table.IndexName(), "Feld1");
  Table.Open();
  EXPECT_EQ(Column(Table, 1), (std::vector<QByteArray>{"a", "b"}));
  Table.Close();
  Table.SetIndexName("Feld2");  // set while closed: used at the next open
  Table.Open();
  EXPECT_EQ(Column(Table, 2), (std::vector<QByteArray>{"1", "2"}));
}

TEST_F(IndexOrder, OpenFailsWhenTheTableHasNoIndexOfTheName) {
  Table.SetIndexName("Feld2");
  Table.Close();
  CreateTable(Path(), 1);
  EXPECT_EQ(ErrorOf([&] { Table.Open(); }), "Index nicht gefunden: Feld2");
  EXPECT_FALSE(Table.Active());
  Table.SetIndexName("");
  Table.Open();
  EXPECT_TRUE(Table.Active());
}

TEST_F(IndexOrder, UnknownIndexLeavesTheOrderAlone) {
  AppendRows(Table, {{"b"}, {"a"}});
  Table.SetIndexName("Feld1");
  EXPECT_EQ(ErrorOf([&] { Table.SetIndexName("Feld9"); }), "Index nicht gefunden: Feld9");
  EXPECT_EQ(Table.IndexName(), "Feld1");
  EXPECT_EQ(Column(Table, 1), (std::vector<QByteArray>{"a", "b"}));
}

TEST_F(IndexOrder, PrimaryIndexByNameIsTheIdOrder) {
  AppendRows(Table, {{"b"}, {"a"}});
  Table.SetIndexName("ID");
  EXPECT_EQ(Column(Table, 1), (std::vector<QByteArray>{"b", "a"}));
}

TEST_F(IndexOrder, LargeSortMatchesTheCollation) {
  // Enough rows for the sort to work in several pieces, with shared
  // prefixes, repeats, case and accent variants and values longer than the
  // sort's prefix; checked against the order of the sort keys.
  std::vector<QByteArray> values;
  const std::vector<QByteArray> stems = {W("Müller "),  W("Muller "), W("MÜLLER "), W("Straße "),
                                         W("Strasse "), W("ÆRØ "),    W("aerø "),   ""};
  for (int i = 0; i < 150000; ++i) {
    QByteArray v = stems[static_cast<std::size_t>(i % 8)] + QByteArray::number(i * 37 % 1009);
    if (i % 5 == 0) v = v.repeated(4);
    values.push_back(v);
  }
  Table.BeginBulkAppend();
  for (const QByteArray& v : values) Table.BulkAppend({v});
  Table.EndBulkAppend();
  Table.SetIndexName("Feld1");

  std::vector<QByteArray> keys;
  for (const QByteArray& v : values) keys.push_back(TGermanCollation::SortKey(v));
  std::vector<int> expected(values.size());
  for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<int>(i);
  std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
    return keys[static_cast<std::size_t>(a)] < keys[static_cast<std::size_t>(b)];
  });
  int mismatches = 0;
  for (std::size_t i = 0; i < expected.size(); ++i)
    if (Table.ValueAt(static_cast<int>(i) + 1, 0) != QByteArray::number(expected[i] + 1))
      ++mismatches;
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
