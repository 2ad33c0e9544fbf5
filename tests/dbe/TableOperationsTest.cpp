// The dataset's operations one by one: states, cursor, end flags, values and
// the table layer's errors.
#include <gtest/gtest.h>

#include "DbeTestSupport.h"

using namespace DbeTest;

namespace {

// Each test starts on a freshly created, open table with the fields ID, Feld1 and Feld2. Load
// appends rows through the support helper.
class TableOperations : public TTableFixture {
 protected:
  void SetUp() override { OpenFresh(2); }
  void Load(const TRows& rows) { AppendRows(Table, rows); }
};

// One expected failure: Open chooses between a freshly opened empty table and the same table
// closed. Message is the exact error text, written in UTF-8.
struct TErrorCase {
  const char* Name;
  bool Open;  // on an open, empty table; else on a closed one
  std::function<void(TTable&)> Operation;
  const char* Message;
};

// The messages contain non-ASCII letters such as "ü", hence the conversion with QString::fromUtf8
// before comparing.
TEST_F(TableOperations, ErrorsOfTheTableLayer) {
  const std::vector<TErrorCase> cases = {
      {"post in browse", true, [](TTable& t) { t.Post(); },
       "Datenmenge weder im Editier- noch im Einfügemodus"},
      {"set field in browse", true, [](TTable& t) { t.FieldByName("Feld1").SetAsString("x"); },
       "Datenmenge weder im Editier- noch im Einfügemodus"},
      {"delete on empty", true, [](TTable& t) { t.Delete(); },
       "Operation bei leerer Datenmenge nicht ausführbar"},
      {"unknown field", true, [](TTable& t) { t.FieldByName("Feld7"); },
       "Feld 'Feld7' nicht gefunden"},
      {"unknown index", true, [](TTable& t) { t.SetIndexName("Feld3"); },
       "Index nicht gefunden: Feld3"},
      {"write ID", true,
       [](TTable& t) {
         // Append comes first so that the failure is the read-only ID field and not the
         // browse-mode error of the case above.
         t.Append();
         t.FieldByName("ID").SetAsString("5");
       },
       "Feld 'ID' kann nicht verändert werden"},
      {"rename while open", true, [](TTable& t) { t.SetTableName("elsewhere"); },
       "Operation bei geöffneter Datenmenge nicht ausführbar"},
      {"bulk append without begin", true, [](TTable& t) { t.BulkAppend({"a"}); },
       "Die Datenmenge wird nicht geladen"},
      {"first while closed", false, [](TTable& t) { t.First(); }, "Datenmenge ist nicht geöffnet"},
      {"append while closed", false, [](TTable& t) { t.Append(); },
       "Datenmenge ist nicht geöffnet"},
      {"edit while closed", false, [](TTable& t) { t.Edit(); }, "Datenmenge ist nicht geöffnet"},
      {"post while closed", false, [](TTable& t) { t.Post(); }, "Datenmenge ist nicht geöffnet"},
      {"delete while closed", false, [](TTable& t) { t.Delete(); },
       "Datenmenge ist nicht geöffnet"},
      {"field while closed", false, [](TTable& t) { t.FieldByName("Feld1"); },
       "Datenmenge ist nicht geöffnet"},
      {"load while closed", false, [](TTable& t) { t.BeginBulkAppend(); },
       "Datenmenge ist nicht geöffnet"},
  };
  for (const TErrorCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Reopened for every case, because a case such as "write ID" leaves a record pending that
    // would change the next case's error.
    OpenFresh(2);
    if (!c.Open) Table.Close();
    EXPECT_EQ(ErrorOf([&] { c.Operation(Table); }), QString::fromUtf8(c.Message));
  }
}

// A closed table answers every query with zero, empty, or both end flags set, without throwing.
// Cancel and a second Close do nothing, and the table name is kept for the next Open.
TEST_F(TableOperations, ClosedTableAnswersQueriesNeutrally) {
  Load({{"a", "b"}});
  Table.Close();
  EXPECT_FALSE(Table.Active());
  EXPECT_EQ(Table.State(), TDataSetState::dsInactive);
  EXPECT_EQ(Table.FieldCount(), 0);
  EXPECT_EQ(Table.RecordCount(), 0);
  EXPECT_EQ(Table.RowCount(), 0);
  EXPECT_EQ(Table.RecNo(), 0);
  EXPECT_TRUE(Table.Eof());
  EXPECT_TRUE(Table.Bof());
  EXPECT_TRUE(Table.ValueAt(1, 1).isEmpty());
  Table.Cancel();  // nothing to cancel
  Table.Close();   // closing a closed table does nothing
  EXPECT_EQ(Table.TableName(), Path());
}

// The error names the path with ".DB" added. A failed Open leaves the table inactive.
TEST_F(TableOperations, OpenFailsForMissingFileAndKeepsTheTableClosed) {
  Table.Close();
  Table.SetTableName(Dir.filePath("nothing"));
  EXPECT_EQ(ErrorOf([&] { Table.Open(); }),
            "Tabelle nicht gefunden: " + Dir.filePath("nothing") + ".DB");
  EXPECT_FALSE(Table.Active());
}

// ID is always field 0, followed by the data fields in creation order. FieldByName ignores case
// and returns the very object Fields() holds.
TEST_F(TableOperations, OpenShowsSchemaInOrderAndStartsInBrowse) {
  EXPECT_EQ(Table.State(), TDataSetState::dsBrowse);
  ASSERT_EQ(Table.FieldCount(), 3);
  EXPECT_EQ(Table.FieldName(0), "ID");
  EXPECT_EQ(Table.FieldName(1), "Feld1");
  EXPECT_EQ(Table.FieldName(2), "Feld2");
  EXPECT_EQ(&Table.FieldByName("feld2"), &Table.Fields(2));  // names ignore case
  EXPECT_EQ(Table.RecordCount(), 0);
  EXPECT_EQ(Table.RecNo(), 0);
}

// A new record counts as changed only once a field is set. The next Append drops an unchanged one
// and posts a changed one. Cancel then returns to the stored record, which got ID 1 and an empty
// Feld2.
TEST_F(TableOperations, AppendPostsAChangedRecordAndCancelsAnUnchangedOne) {
  Table.Append();
  EXPECT_EQ(Table.State(), TDataSetState::dsInsert);
  EXPECT_FALSE(Table.Modified());
  Table.Append();  // unchanged: cancelled, not stored
  EXPECT_EQ(Table.RecordCount(), 0);
  Table.FieldByName("Feld1").SetAsString("eins");
  EXPECT_TRUE(Table.Modified());
  Table.Append();  // changed: posted first
  EXPECT_EQ(Table.RecordCount(), 1);
  EXPECT_EQ(Table.State(), TDataSetState::dsInsert);
  Table.Cancel();
  EXPECT_EQ(Table.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(Table.FieldByName("ID").AsString(), "1");
  EXPECT_EQ(Table.FieldByName("Feld1").AsString(), "eins");
  EXPECT_EQ(Table.FieldByName("Feld2").AsString(), "");
}

// Unlike Append or a move, an explicit Post stores even an untouched new record.
TEST_F(TableOperations, PostOfAnUntouchedNewRecordStoresAnEmptyRecord) {
  Table.Append();
  Table.Post();
  EXPECT_EQ(Table.RecordCount(), 1);
  EXPECT_EQ(Table.FieldByName("ID").AsString(), "1");
}

// Deleting the last record does not free its ID: after deleting 3 the next ID is 4. After
// reopening and deleting 4 it is 5, not 3. The high mark survives Close and Open instead of being
// derived from the largest remaining ID, which is 2 both times.
TEST_F(TableOperations, IdsAreNeverReused) {
  Load({{"a"}, {"b"}, {"c"}});
  Table.Last();
  Table.Delete();
  Load({{"d"}});
  EXPECT_EQ(Column(Table, 0), (std::vector<QByteArray>{"1", "2", "4"}));
  Table.Close();
  Table.Open();
  Table.Last();
  Table.Delete();
  Load({{"e"}});
  EXPECT_EQ(Column(Table, 0), (std::vector<QByteArray>{"1", "2", "5"}));
}

// RowCount already counts the pending new row, while the table itself still holds no record.
TEST_F(TableOperations, EditOnEmptyTableStartsANewRecord) {
  Table.Edit();
  EXPECT_EQ(Table.State(), TDataSetState::dsInsert);
  EXPECT_EQ(Table.RowCount(), 1);
}

// A second Edit neither restarts nor reverts the pending record: the state and the value typed so
// far both stay.
TEST_F(TableOperations, EditDoesNothingWhileEditingOrInserting) {
  Load({{"a", "b"}});
  Table.Edit();
  Table.FieldByName("Feld1").SetAsString("x");
  Table.Edit();
  EXPECT_EQ(Table.State(), TDataSetState::dsEdit);
  EXPECT_EQ(Table.FieldByName("Feld1").AsString(), "x");
  Table.Append();
  Table.FieldByName("Feld1").SetAsString("y");
  Table.Edit();
  EXPECT_EQ(Table.State(), TDataSetState::dsInsert);
  EXPECT_EQ(Table.FieldByName("Feld1").AsString(), "y");
}

// Cancel restores the stored value. Post leaves browse mode on the same record, RecNo 1. Reading
// "B" after reopening shows that Post reached the file.
TEST_F(TableOperations, EditPostAndCancel) {
  Load({{"a", "b"}, {"c", "d"}});
  Table.First();
  Table.Edit();
  EXPECT_EQ(Table.State(), TDataSetState::dsEdit);
  EXPECT_EQ(Table.FieldByName("Feld2").AsString(), "b");
  Table.FieldByName("Feld2").SetAsString("B");
  Table.Cancel();
  EXPECT_EQ(Table.FieldByName("Feld2").AsString(), "b");
  Table.Edit();
  Table.FieldByName("Feld2").SetAsString("B");
  Table.Post();
  EXPECT_EQ(Table.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(Table.RecNo(), 1);
  Table.Close();
  Table.Open();
  EXPECT_EQ(Table.FieldByName("Feld2").AsString(), "B");
}

// Delete discards a record being inserted without touching the stored ones. On a stored record it
// moves to the next one, or to the new last one when the last was deleted. An edited record is
// deleted with its changes.
TEST_F(TableOperations, DeleteRemovesTheCurrentRecordAndDiscardsANewOne) {
  Load({{"a"}, {"b"}, {"c"}});
  Table.Append();
  Table.FieldByName("Feld1").SetAsString("new");
  Table.Delete();  // the record being inserted is discarded
  EXPECT_EQ(Table.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(Table.RecordCount(), 3);
  Table.SetRecNo(2);
  Table.Delete();
  EXPECT_EQ(Column(Table, 1), (std::vector<QByteArray>{"a", "c"}));
  EXPECT_EQ(Table.FieldByName("Feld1").AsString(), "c");  // the next record is current
  Table.Delete();
  EXPECT_EQ(Table.FieldByName("Feld1").AsString(), "a");  // after the last: the new last
  Table.Edit();
  Table.Delete();  // an edited record is deleted, its changes dropped
  EXPECT_EQ(Table.RecordCount(), 0);
  EXPECT_TRUE(Table.Eof());
  EXPECT_TRUE(Table.Bof());
}

// Next on the last record only sets Eof. The cursor stays there, so RecNo is 3 after the loop, not
// 4.
TEST_F(TableOperations, WalkFromFirstToEnd) {
  Table.First();
  EXPECT_TRUE(Table.Eof());  // at once on an empty table
  Load({{"a"}, {"b"}, {"c"}});
  std::vector<QByteArray> walked;
  for (Table.First(); !Table.Eof(); Table.Next())
    walked.push_back(Table.FieldByName("Feld1").AsString());
  EXPECT_EQ(walked, (std::vector<QByteArray>{"a", "b", "c"}));
  EXPECT_EQ(Table.RecNo(), 3);
}

// Moved is what MoveBy is expected to return: the distance actually travelled, which can be less
// than asked. RecNo, Bof and Eof are checked after the move.
struct TMoveCase {
  const char* Name;
  std::function<int(TTable&)> Move;  // returns the distance moved, or 0
  int Moved;
  int RecNo;
  bool Bof;
  bool Eof;
};

// The cases run one after another on the same four records. Each positions the cursor itself
// first, so none depends on the one before. From 2 by 10 the cursor moves only 2, to record 4, and
// sets Eof. From 3 by -10 it moves -2. SetRecNo clamps and clears both flags.
TEST_F(TableOperations, MovesSetPositionAndEnds) {
  Load({{"a"}, {"b"}, {"c"}, {"d"}});
  const std::vector<TMoveCase> cases = {
      {"first",
       [](TTable& t) {
         t.First();
         return 0;
       },
       0, 1, true, false},
      {"last",
       [](TTable& t) {
         t.Last();
         return 0;
       },
       0, 4, false, true},
      {"next from 2",
       [](TTable& t) {
         t.SetRecNo(2);
         t.Next();
         return 0;
       },
       0, 3, false, false},
      {"next on last",
       [](TTable& t) {
         t.SetRecNo(4);
         return t.MoveBy(1);
       },
       0, 4, false, true},
      {"prior after end",
       [](TTable& t) {
         t.Last();
         return t.MoveBy(-1);
       },
       -1, 3, false, false},
      {"prior on first",
       [](TTable& t) {
         t.First();
         return t.MoveBy(-1);
       },
       0, 1, true, false},
      {"by 2",
       [](TTable& t) {
         t.First();
         return t.MoveBy(2);
       },
       2, 3, false, false},
      {"past the end",
       [](TTable& t) {
         t.SetRecNo(2);
         return t.MoveBy(10);
       },
       2, 4, false, true},
      {"past the start",
       [](TTable& t) {
         t.SetRecNo(3);
         return t.MoveBy(-10);
       },
       -2, 1, true, false},
      {"rec no clamps high",
       [](TTable& t) {
         t.SetRecNo(99);
         return 0;
       },
       0, 4, false, false},
      {"rec no clamps low",
       [](TTable& t) {
         t.SetRecNo(-3);
         return 0;
       },
       0, 1, false, false},
  };
  for (const TMoveCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.Move(Table), c.Moved);
    EXPECT_EQ(Table.RecNo(), c.RecNo);
    EXPECT_EQ(Table.Bof(), c.Bof);
    EXPECT_EQ(Table.Eof(), c.Eof);
  }
}

// Moving the cursor posts a modified record, whether edited or new, and silently drops an
// unmodified new one.
TEST_F(TableOperations, MovesPostAChangedRecordAndCancelAnUnchangedOne) {
  Load({{"a"}, {"b"}});
  Table.First();
  Table.Edit();
  Table.FieldByName("Feld1").SetAsString("A");
  Table.Next();
  EXPECT_EQ(Table.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(Column(Table, 1), (std::vector<QByteArray>{"A", "b"}));
  Table.Append();
  Table.First();  // unchanged new record: dropped
  EXPECT_EQ(Table.RecordCount(), 2);
  Table.Append();
  Table.FieldByName("Feld1").SetAsString("c");
  Table.Last();  // changed new record: stored
  EXPECT_EQ(Column(Table, 1), (std::vector<QByteArray>{"A", "b", "c"}));
}

// Cancelling a new record goes to the last record, 3, not back to record 1 where Append was
// called, and Eof stays false.
TEST_F(TableOperations, CancelOfANewRecordReturnsToTheLastRecord) {
  Load({{"a"}, {"b"}, {"c"}});
  Table.First();
  Table.Append();
  Table.Cancel();
  EXPECT_EQ(Table.RecNo(), 3);
  EXPECT_FALSE(Table.Eof());
}

// Values are stored as raw bytes: 300 bytes come back whole and bytes above 0x7F unchanged. A
// value is cut at its first NUL, so "vor\0nach" reads back as "vor".
TEST_F(TableOperations, ValuesAreKeptWholeAndEndBeforeANul) {
  const QByteArray longValue(300, 'x');
  const QByteArray withNul("vor\0nach", 8);
  const QByteArray highBytes("\xC4\xD6\xDC\xDF\xA7\x80", 6);  // Ä Ö Ü ß § € in Windows-1252
  Load({{longValue, withNul}, {highBytes, ""}});
  Table.Close();
  Table.Open();
  EXPECT_EQ(Table.FieldByName("Feld1").AsString(), longValue);
  EXPECT_EQ(Table.FieldByName("Feld2").AsString(), "vor");
  Table.Next();
  EXPECT_EQ(Table.FieldByName("Feld1").AsString(), highBytes);
  EXPECT_EQ(Table.FieldByName("Feld2").AsString(), "");
}

// ValueAt(row, field) counts rows from 1 and fields from 0 (ID), and shows the pending record in
// place of the stored one. A new record is row RowCount(), with an empty ID until posted. Rows 0
// and 4 and field 9 lie outside the table and read as empty.
TEST_F(TableOperations, ValueAtShowsThePendingRecord) {
  Load({{"a"}, {"b"}});
  Table.First();
  Table.Edit();
  Table.FieldByName("Feld1").SetAsString("edited");
  EXPECT_EQ(Table.RowCount(), 2);
  EXPECT_EQ(Table.ValueAt(1, 1), "edited");
  EXPECT_EQ(Table.ValueAt(2, 1), "b");
  Table.Cancel();
  EXPECT_EQ(Table.ValueAt(1, 1), "a");

  Table.Append();
  Table.FieldByName("Feld1").SetAsString("new");
  EXPECT_EQ(Table.RowCount(), 3);
  EXPECT_EQ(Table.RecNo(), 3);
  EXPECT_EQ(Table.ValueAt(3, 1), "new");
  EXPECT_EQ(Table.ValueAt(3, 0), "");  // no ID before it is stored
  EXPECT_EQ(Table.ValueAt(2, 1), "b");
  EXPECT_EQ(Table.ValueAt(4, 1), "");
  EXPECT_EQ(Table.ValueAt(0, 1), "");
  EXPECT_EQ(Table.ValueAt(1, 9), "");
  Table.Post();
  EXPECT_EQ(Table.ValueAt(3, 0), "3");
}

TEST_F(TableOperations, ManyRecordsReadBackInAppendOrder) {
  // More records than the cache holds, so blocks are fetched and dropped.
  TRows rows;
  // Since 7 and 5000 share no factor, i * 7 % 5000 gives each value from 0 to 4999 once: row 1
  // holds "0", row 2 "7", row 3 "14".
  for (int i = 0; i < 5000; ++i) rows.push_back({QByteArray::number(i * 7 % 5000)});
  Table.BeginBulkAppend();
  for (const auto& row : rows) Table.BulkAppend(row);
  Table.EndBulkAppend();
  // Jumps between distant rows and back to row 1, so reads come both from blocks still held and
  // from blocks that had to be fetched again.
  for (int r : {1, 4999, 2500, 64, 65, 5000, 1}) {
    // The bulk load is the table's first, so IDs run from 1 and equal the row numbers.
    EXPECT_EQ(Table.ValueAt(r, 0), QByteArray::number(r));
    EXPECT_EQ(Table.ValueAt(r, 1), rows[static_cast<std::size_t>(r - 1)][0]);
  }
  int seen = 0;
  for (Table.First(); !Table.Eof(); Table.Next())
    EXPECT_EQ(Table.FieldByName("Feld1").AsString(), rows[static_cast<std::size_t>(seen++)][0]);
  EXPECT_EQ(seen, 5000);
}

// Posting a new record with an empty required field throws and leaves the record in insert mode.
// The value can then be supplied and the same record posted.
TEST_F(TableOperations, RequiredFieldMustHaveAValue) {
  Table.Close();
  TSession::Default().CreateTable(
      Path(), {{"ID", TFieldType::ftAutoInc, 0, false}, {"Name", TFieldType::ftString, 20, true}},
      {});
  Table.Open();
  Table.Append();
  EXPECT_EQ(ErrorOf([&] { Table.Post(); }), "Feld 'Name' muss einen Wert haben");
  EXPECT_EQ(Table.State(), TDataSetState::dsInsert);
  Table.FieldByName("Name").SetAsString("x");
  Table.Post();
  EXPECT_EQ(Table.RecordCount(), 1);
}

}  // namespace
