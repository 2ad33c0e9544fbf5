// Find and filter on the work table: the next match in the current order
// from the current cell on, the wrap, the filtered view and how the
// dataset's operations behave under it.
#include <gtest/gtest.h>

#include "EditTestSupport.h"

using namespace EditTest;

namespace {

class FindFilter : public TEditFixture {
 protected:
  void SetUp() override {
    Load(3, {{"Köln", "Apfel", "rot"},        // ID 1
             {"Bonn", "Birne", "grün"},       // 2
             {"Aachen", "Äpfel", "rot"},      // 3
             {"Düren", "Kirsche", "ROT"},     // 4
             {"Essen", "Pflaume", "blau"}});  // 5
  }
  // Finds from the current record and cell (`startField` as FindNext takes
  // it) and moves there as the form does.
  TFindResult Next(const TSearchRequest& request, std::size_t startField) {
    const TFindResult r = Search.FindNext(Table, request, startField);
    if (r.Kind != TFindResult::NotFound) Table.SetRecNo(r.RecNo);
    return r;
  }
};

TEST_F(FindFilter, FindGoesThroughTheCellsInFileOrderAndWraps) {
  const TSearchRequest rot = Request("rot", {1, 2, 3});
  struct TStep {
    std::size_t StartField;
    TFindResult::TKind Kind;
    int Id;
    int Field;
  };
  // From record 1 before its first cell: 1/Feld3, then 3/Feld3, 4/Feld3
  // ("ROT": case ignored), then around to 1 again.
  Table.SetRecNo(1);
  const std::vector<TStep> steps = {{0, TFindResult::Found, 1, 3},
                                    {3, TFindResult::Found, 3, 3},
                                    {3, TFindResult::Found, 4, 3},
                                    {3, TFindResult::Wrapped, 1, 3}};
  for (const TStep& s : steps) {
    const TFindResult r = Next(rot, s.StartField);
    EXPECT_EQ(r.Kind, s.Kind);
    EXPECT_EQ(Table.CurrentId(), s.Id);
    EXPECT_EQ(r.Field, s.Field);
  }
}

TEST_F(FindFilter, FindFollowsTheSortedOrder) {
  Table.SetIndexName("Feld1");  // Aachen(3) Bonn(2) Düren(4) Essen(5) Köln(1)
  Table.SetRecNo(1);
  const TSearchRequest rot = Request("rot", {1, 2, 3});
  std::vector<int> ids;
  for (int i = 0; i < 4; ++i) {
    Next(rot, 3);
    ids.push_back(Table.CurrentId());
  }
  EXPECT_EQ(ids, (std::vector<int>{4, 1, 3, 4}));
}

TEST_F(FindFilter, NotFoundMovesNothingAndOptionsNarrow) {
  Table.SetRecNo(2);
  EXPECT_EQ(Next(Request("Banane", {1, 2, 3}), 0).Kind, TFindResult::NotFound);
  EXPECT_EQ(Table.CurrentId(), 2);
  EXPECT_EQ(Next(Request("ROT", {3}, false, true), 1).Kind, TFindResult::Found);
  EXPECT_EQ(Table.CurrentId(), 4);
  // Whole cell: "Äpfel" but not "Apfel"; Ä matches ä.
  EXPECT_EQ(Next(Request("äpfel", {2}, true), 1).Kind, TFindResult::Wrapped);
  EXPECT_EQ(Table.CurrentId(), 3);
  // The only match is the current cell: found again after the wrap.
  EXPECT_EQ(Next(Request("äpfel", {2}, true), 1).Kind, TFindResult::Wrapped);
  EXPECT_EQ(Table.CurrentId(), 3);
}

TEST_F(FindFilter, FindSeesChangesMadeAfterAnEarlierWalk) {
  // A table bigger than the records looked at one by one, so the walk runs.
  OpenFresh(1);
  Table.BeginBulkAppend();
  for (int i = 1; i <= 5000; ++i) Table.BulkAppend({QByteArray::number(i)});
  Table.EndBulkAppend();
  const TSearchRequest wanted = Request("gesucht", {1});
  Table.SetRecNo(1);
  EXPECT_EQ(Search.FindNext(Table, wanted, 1).Kind, TFindResult::NotFound);
  Table.SetRecNo(4500);
  Table.Edit();
  Table.Fields(1).SetAsString("gesucht");
  Table.Post();
  Table.SetRecNo(10);
  const TFindResult r = Search.FindNext(Table, wanted, 1);
  EXPECT_EQ(r.Kind, TFindResult::Found);
  EXPECT_EQ(r.RecNo, 4500);
  // Sorted: the same record, found at its new position.
  Table.SetIndexName("Feld1");
  Table.SetRecNo(1);
  const TFindResult sorted = Search.FindNext(Table, wanted, 1);
  EXPECT_EQ(Table.IdAt(sorted.RecNo), 4500);
}

TEST_F(FindFilter, FilterShowsTheMatchingRecordsInTheCurrentOrder) {
  EXPECT_EQ(ApplyFilter(Table, Search, Request("rot", {3})), 3);
  EXPECT_TRUE(Table.Filtered());
  EXPECT_EQ(Column(Table, 1), (std::vector<std::string>{"Köln", "Aachen", "Düren"}));
  EXPECT_EQ(Table.StoredRecordCount(), 5);
  Table.SetIndexName("Feld1");
  EXPECT_EQ(Column(Table, 1), (std::vector<std::string>{"Aachen", "Düren", "Köln"}));
  // Any column, and a filter over a filter starts from all records again.
  EXPECT_EQ(ApplyFilter(Table, Search, Request("E", {1, 2, 3})), 5);
  EXPECT_EQ(ApplyFilter(Table, Search, Request("äpfel", {2})), 1);
  EXPECT_EQ(Column(Table, 1), (std::vector<std::string>{"Aachen"}));
  Table.ClearFilter();
  EXPECT_FALSE(Table.Filtered());
  EXPECT_EQ(Table.RecordCount(), 5);
  EXPECT_EQ(Table.CurrentId(), 3);  // the current record stays current
}

TEST_F(FindFilter, EditingDeletingAndAppendingUnderAFilterWorkOnTheShownRecords) {
  ApplyFilter(Table, Search, Request("rot", {3}));  // Köln(1) Aachen(3) Düren(4)
  Table.SetRecNo(2);
  ASSERT_EQ(Table.CurrentId(), 3);
  Table.Edit();
  Table.Fields(3).SetAsString("gelb");  // no longer matches, stays shown
  Table.Post();
  EXPECT_EQ(Column(Table, 3), (std::vector<std::string>{"rot", "gelb", "ROT"}));
  Table.SetRecNo(3);
  Table.Delete();  // Düren
  EXPECT_EQ(Column(Table, 1), (std::vector<std::string>{"Köln", "Aachen"}));
  Table.Append();
  Table.Fields(1).SetAsString("Neuss");
  Table.Post();  // shown although it does not match
  EXPECT_EQ(Column(Table, 1), (std::vector<std::string>{"Köln", "Aachen", "Neuss"}));
  EXPECT_EQ(Table.CurrentId(), 6);
  Table.ClearFilter();
  EXPECT_EQ(Column(Table, 1),
            (std::vector<std::string>{"Köln", "Bonn", "Aachen", "Essen", "Neuss"}));
  EXPECT_EQ(Column(Table, 3), (std::vector<std::string>{"rot", "grün", "gelb", "blau", ""}));
}

TEST_F(FindFilter, WalksOfAllRecordsPassOverTheFilterAndCloseDropsIt) {
  ApplyFilter(Table, Search, Request("Birne", {2}));
  std::vector<QByteArray> shown, all;
  Table.ScanRecords({1}, [&](const QByteArrayView* v) { shown.push_back(v[0].toByteArray()); });
  Table.ScanRecords(
      {1}, [&](const QByteArrayView* v) { all.push_back(v[0].toByteArray()); }, TScanScope::All);
  EXPECT_EQ(shown, (std::vector<QByteArray>{"Bonn"}));
  EXPECT_EQ(all.size(), 5u);
  EXPECT_EQ(Table.CurrentId(), 2);  // still on a shown record
  Table.Close();
  Table.Open();
  EXPECT_FALSE(Table.Filtered());
  EXPECT_EQ(Table.RecordCount(), 5);
}

TEST_F(FindFilter, FindUnderAFilterSeesOnlyTheShownRecords) {
  ApplyFilter(Table, Search, Request("rot", {3}, true, true));  // Köln, Aachen (not "ROT")
  Table.SetRecNo(1);
  EXPECT_EQ(Next(Request("e", {2}), 2).Kind, TFindResult::Found);  // Äpfel
  EXPECT_EQ(Table.CurrentId(), 3);
  EXPECT_EQ(Next(Request("Kirsche", {2}), 2).Kind, TFindResult::NotFound);
}

}  // namespace

namespace {

// More fields than the engine takes as arguments of one call: the walk
// reads the values column by column instead.
TEST_F(FindFilter, WideTablesAreWalkedToo) {
  OpenFresh(130);
  for (int r = 0; r < 3; ++r) {
    Table.Append();
    Table.Fields(130).SetAsString(r == 1 ? "Ende" : "x");
    Table.Fields(1).SetAsString(QByteArray::number(r));
    Table.Post();
  }
  std::vector<int> all;
  for (int k = 1; k <= 130; ++k) all.push_back(k);
  EXPECT_EQ(ApplyFilter(Table, Search, Request("ende", all)), 1);
  EXPECT_EQ(Table.CurrentId(), 2);
  EXPECT_EQ(Table.ValueAt(1, 1), QByteArray("1"));
}

}  // namespace
