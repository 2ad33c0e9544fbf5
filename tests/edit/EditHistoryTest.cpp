// Undo and redo of record changes: each kind of change, across sorts and
// filters, the saved state, and random sequences undone and redone whole.
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <map>
#include <set>

#include "dbe/TGermanCollation.h"

#include "EditTestSupport.h"
#include "edit/TEditHistory.h"

using namespace EditTest;

namespace {

class EditHistory : public TEditFixture {
 protected:
  void SetUp() override {
    Load(2, {{"Köln", "1"}, {"Bonn", "2"}, {"Aachen", "3"}, {"Düren", "4"}});
    History = std::make_unique<TEditHistory>(Table);
  }
  void EditCurrent(int field, const char* value) {
    Table.Edit();
    Table.Fields(field).SetAsString(Bytes(value));
    Table.Post();
  }
  std::unique_ptr<TEditHistory> History;
};

TEST_F(EditHistory, EachKindOfChangeIsTakenBackAndMadeAgain) {
  const TRows original = Stored(Table);
  Table.SetRecNo(2);
  EditCurrent(1, "Berlin");
  Table.Append();
  Table.Fields(1).SetAsString("Essen");
  Table.Post();
  Table.SetRecNo(3);
  Table.Delete();  // Aachen
  const TRows changed = Stored(Table);
  ASSERT_EQ(History->Count(), 3u);

  EXPECT_EQ(History->UndoName(), QString::fromUtf8("Datensatz löschen"));
  History->Undo();
  // Back at its place in file order, with its values, and current.
  EXPECT_EQ(Column(Table, 1),
            (std::vector<std::string>{"Köln", "Berlin", "Aachen", "Düren", "Essen"}));
  EXPECT_EQ(Table.CurrentId(), 3);
  EXPECT_EQ(History->UndoName(), QString::fromUtf8("Datensatz anfügen"));
  EXPECT_EQ(History->RedoName(), QString::fromUtf8("Datensatz löschen"));
  History->Undo();
  EXPECT_EQ(History->UndoName(), QString::fromUtf8("Datensatz bearbeiten"));
  History->Undo();
  EXPECT_FALSE(History->CanUndo());
  EXPECT_EQ(Stored(Table), original);
  EXPECT_TRUE(History->AtSavedState());

  while (History->CanRedo()) History->Redo();
  EXPECT_EQ(Stored(Table), changed);
  EXPECT_FALSE(History->AtSavedState());
}

TEST_F(EditHistory, UndoWorksAcrossSortsAndFilters) {
  Table.SetRecNo(1);
  Table.Delete();  // Köln, ID 1
  Table.SetIndexName("Feld1");
  TRecordSearch search(Cp1252Display());
  ApplyFilter(Table, search, Request("e", {1}));  // Aachen, Düren
  ASSERT_EQ(Column(Table, 1), (std::vector<std::string>{"Aachen", "Düren"}));
  History->Undo();
  // The record comes back, shown under the filter, at its place in the
  // sorted order, and current.
  EXPECT_EQ(Column(Table, 1), (std::vector<std::string>{"Aachen", "Düren", "Köln"}));
  EXPECT_EQ(Table.CurrentId(), 1);
  Table.SetIndexName("");
  EXPECT_EQ(Column(Table, 1), (std::vector<std::string>{"Köln", "Aachen", "Düren"}));
  Table.ClearFilter();
  EXPECT_EQ(Column(Table, 1), (std::vector<std::string>{"Köln", "Bonn", "Aachen", "Düren"}));

  // An edit made under a filter, undone after the filter changed.
  ApplyFilter(Table, search, Request("Bonn", {1}));
  EditCurrent(2, "zwei");
  ApplyFilter(Table, search, Request("Aachen", {1}));
  History->Undo();
  EXPECT_EQ(Table.StoredRecord(2)[2], QByteArray("2"));
  EXPECT_EQ(Table.CurrentId(), 2);  // shown, so the user sees what came back
}

TEST_F(EditHistory, SavedStateNewChangesAndANewFile) {
  Table.SetRecNo(1);
  EditCurrent(1, "a");
  History->MarkSaved();
  EditCurrent(1, "b");
  EXPECT_FALSE(History->AtSavedState());
  History->Undo();
  EXPECT_TRUE(History->AtSavedState());
  History->Undo();
  EXPECT_FALSE(History->AtSavedState());
  // A new change after undoing drops what could be redone, and the saved
  // state with it.
  EditCurrent(1, "c");
  EXPECT_FALSE(History->CanRedo());
  History->Undo();
  EXPECT_FALSE(History->AtSavedState());
  // A pending change is posted before an undo, and is what it takes back.
  Table.Edit();
  Table.Fields(1).SetAsString("d");
  History->Undo();
  EXPECT_EQ(Table.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(Table.StoredRecord(1)[1], Bytes("Köln"));
  EXPECT_TRUE(History->CanRedo());
  // A new file (close and open) starts a new history.
  Table.Close();
  Table.Open();
  EXPECT_FALSE(History->CanUndo());
  EXPECT_FALSE(History->CanRedo());
  EXPECT_TRUE(History->AtSavedState());
}

// Random changes in random orders and filters; undoing all of them gives
// the table back byte for byte, redoing all gives the changed one.
TEST_F(EditHistory, RandomSequencesUndoneAndRedoneWhole) {
  QRandomGenerator random(1616);
  TRecordSearch search(Cp1252Display());
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    Load(2, {{"Köln", "1"}, {"Bonn", "2"}, {"Aachen", "3"}, {"Düren", "4"}});
    History = std::make_unique<TEditHistory>(Table);
    const TRows original = Stored(Table);
    for (int step = 0; step < 40; ++step) {
      switch (random.bounded(6)) {
        case 0:
          Table.Append();
          Table.Fields(1).SetAsString(QByteArray::number(random.bounded(100)));
          Table.Post();
          break;
        case 1:
          if (Table.RecordCount() > 0) {
            Table.SetRecNo(1 + random.bounded(Table.RecordCount()));
            Table.Delete();
          }
          break;
        case 2:
          if (Table.RecordCount() > 0) {
            Table.SetRecNo(1 + random.bounded(Table.RecordCount()));
            EditCurrent(1 + random.bounded(2), QByteArray::number(random.bounded(100)).constData());
          }
          break;
        case 3:
          Table.SetIndexName(random.bounded(2) ? "Feld1" : "");
          break;
        case 4:
          if (random.bounded(2))
            ApplyFilter(Table, search,
                        Request(QByteArray::number(random.bounded(10)).constData(), {1, 2}));
          else
            Table.ClearFilter();
          break;
        default:
          if (random.bounded(2))
            History->Undo();
          else
            History->Redo();
          break;
      }
      // What the grid shows stays true to the stored records: each shown
      // row is its stored record, once, in the order of the index.
      std::map<QByteArray, std::vector<QByteArray>> stored;
      for (const auto& row : Stored(Table)) stored[row[0]] = row;
      std::set<QByteArray> seen;
      for (int r = 1; r <= Table.RecordCount(); ++r) {
        const QByteArray id = Table.ValueAt(r, 0);
        ASSERT_TRUE(seen.insert(id).second) << "ID " << id.constData() << " shown twice";
        ASSERT_EQ(stored.count(id), 1u) << "ID " << id.constData() << " not stored";
        EXPECT_EQ(Table.ValueAt(r, 1), stored[id][1]);
        if (r > 1 && Table.IndexName() == "Feld1") {
          EXPECT_LE(TGermanCollation::Compare(Table.ValueAt(r - 1, 1), Table.ValueAt(r, 1)), 0);
        }
        if (r > 1 && Table.IndexName().isEmpty()) {
          EXPECT_LT(Table.ValueAt(r - 1, 0).toInt(), id.toInt());
        }
      }
      if (!Table.Filtered()) {
        EXPECT_EQ(seen.size(), stored.size());
      }
    }
    const std::size_t redoable = History->Count();
    while (History->CanRedo()) History->Redo();
    const TRows changed = Stored(Table);
    while (History->CanUndo()) History->Undo();
    EXPECT_EQ(Stored(Table), original);
    while (History->CanRedo()) History->Redo();
    EXPECT_EQ(Stored(Table), changed);
    EXPECT_EQ(History->Count(), redoable);
  }
}

}  // namespace
