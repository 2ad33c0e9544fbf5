// The loading fast path: whole records in one go, with the same results as
// appending them one by one.
#include <gtest/gtest.h>

#include "DbeTestSupport.h"
#include "dbe/TDataSource.h"

using namespace DbeTest;

namespace {

// Each test starts from a freshly opened table with three fields, and Load puts all its rows
// inside one Begin/End pair.
class BulkAppend : public TTableFixture {
 protected:
  void SetUp() override { OpenFresh(3); }
  void Load(const TRows& rows) {
    Table.BeginBulkAppend();
    for (const auto& row : rows) Table.BulkAppend(row);
    Table.EndBulkAppend();
  }
};

TEST_F(BulkAppend, MissingValuesAreEmptyExtraOnesIgnoredNulEndsAValue) {
  // The empty row gives three empty values, the five-value row loses its last two, and "x\0y"
  // stops at the NUL, leaving "x".
  Load({{"a", "b", "c"}, {"d"}, {}, {"e", "f", "g", "h", "i"}, {QByteArray("x\0y", 3), "", "z"}});
  // The first column is the generated ID, numbered 1 to 5 in load order.
  EXPECT_EQ(Grid(Table), (TRows{{"1", "a", "b", "c"},
                                {"2", "d", "", ""},
                                {"3", "", "", ""},
                                {"4", "e", "f", "g"},
                                {"5", "x", "", "z"}}));
  // Closing and reopening shows that the records were stored, not only held by the open table.
  Table.Close();
  Table.Open();
  EXPECT_EQ(Table.RecordCount(), 5);
  EXPECT_EQ(Table.ValueAt(4, 3), "g");
}

TEST_F(BulkAppend, EndsOnTheFirstRecordAndNotifiesOnce) {
  AppendRows(Table, {{"old"}});
  TDataSource source;
  source.SetDataSet(&Table);
  std::vector<TDataEvent> events;
  QObject::connect(&source, &TDataSource::DataEvent, [&](TDataEvent e) { events.push_back(e); });
  Load({{"n1"}, {"n2"}});
  // The whole load raises one DataSetChanged, not one per record.
  EXPECT_EQ(events, (std::vector<TDataEvent>{TDataEvent::DataSetChanged}));
  // After the load the cursor is back on the first record, "old", at Bof.
  EXPECT_EQ(Table.RecNo(), 1);
  EXPECT_TRUE(Table.Bof());
  EXPECT_EQ(Table.FieldByName("Feld1").AsString(), "old");
  EXPECT_EQ(Column(Table, 1), (std::vector<QByteArray>{"old", "n1", "n2"}));

  events.clear();
  // While controls are disabled, the notification is held back and delivered by EnableControls.
  Table.DisableControls();
  Load({{"n3"}});
  EXPECT_TRUE(events.empty());
  Table.EnableControls();
  EXPECT_EQ(events, (std::vector<TDataEvent>{TDataEvent::DataSetChanged}));
}

TEST_F(BulkAppend, PostsAPendingRecordFirst) {
  // The appended record is still in insert state; Load posts it first, so it comes before the
  // loaded one.
  Table.Append();
  Table.FieldByName("Feld1").SetAsString("pending");
  Load({{"loaded"}});
  EXPECT_EQ(Column(Table, 1), (std::vector<QByteArray>{"pending", "loaded"}));
}

TEST_F(BulkAppend, TheControlsSeeTheOldRecordsWhileLoading) {
  AppendRows(Table, {{"old"}});
  Table.BeginBulkAppend();
  // More than a batch, so the writer is storing while we read.
  for (int i = 0; i < 10000; ++i) Table.BulkAppend({QByteArray::number(i)});
  // Until EndBulkAppend, counts and values still show only the record from before the load.
  EXPECT_EQ(Table.RecordCount(), 1);
  EXPECT_EQ(Table.RowCount(), 1);
  EXPECT_EQ(Table.ValueAt(1, 1), "old");
  // Navigation and editing throw while a load is in progress.
  EXPECT_EQ(ErrorOf([&] { Table.Append(); }),
            "Operation während des Ladens der Datenmenge nicht möglich");
  EXPECT_EQ(ErrorOf([&] { Table.Next(); }),
            "Operation während des Ladens der Datenmenge nicht möglich");
  Table.EndBulkAppend();
  EXPECT_EQ(Table.RecordCount(), 10001);
  // The last record has ID 10001 and holds "9999", the last value appended, since i counted from
  // 0.
  EXPECT_EQ(Table.ValueAt(10001, 0), "10001");
  EXPECT_EQ(Table.ValueAt(10001, 1), "9999");
  Table.EndBulkAppend();  // no load in progress: nothing happens
}

TEST_F(BulkAppend, LargeLoadKeepsEveryRecordInOrder) {
  TRows rows;
  for (int i = 0; i < 20000; ++i)
    rows.push_back({QByteArray::number(i), QByteArray(i % 300, 'v'), i % 7 ? "" : "sieben"});
  Load(rows);
  ASSERT_EQ(Table.RecordCount(), 20000);
  int r = 0;
  for (Table.First(); !Table.Eof(); Table.Next(), ++r) {
    ASSERT_EQ(Table.FieldByName("ID").AsString(), QByteArray::number(r + 1));
    ASSERT_EQ(Table.FieldByName("Feld1").AsString(), rows[static_cast<std::size_t>(r)][0]);
    ASSERT_EQ(Table.FieldByName("Feld2").AsString(), rows[static_cast<std::size_t>(r)][1]);
    ASSERT_EQ(Table.FieldByName("Feld3").AsString(), rows[static_cast<std::size_t>(r)][2]);
  }
  EXPECT_EQ(r, 20000);
}

TEST_F(BulkAppend, AfterDeletedRecordsIdsContinue) {
  AppendRows(Table, {{"a"}, {"b"}, {"c"}});
  Table.Last();
  Table.Delete();  // ID 3 is gone and must not come back
  TRows rows(5000, {"n"});
  Load(rows);
  // Record 3 is now the first loaded one; it gets ID 4 because the deleted ID 3 is not reused.
  EXPECT_EQ(Table.ValueAt(3, 0), "4");
  // 2 kept records plus 5000 loaded give 5002 records, and the last ID is 5003.
  EXPECT_EQ(Table.ValueAt(5002, 0), "5003");
  AppendRows(Table, {{"z"}});
  EXPECT_EQ(Table.FieldByName("ID").AsString(), "5004");
}

TEST_F(BulkAppend, LoadUnderAFieldIndexIsOrdered) {
  // With the Feld1 index active, the loaded records come out sorted, and position 1 is "a".
  Table.SetIndexName("Feld1");
  Load({{"c"}, {"a"}, {"b"}});
  EXPECT_EQ(Column(Table, 1), (std::vector<QByteArray>{"a", "b", "c"}));
  EXPECT_EQ(Table.RecNo(), 1);
}

TEST_F(BulkAppend, CloseDuringALoadKeepsWhatWasAppended) {
  Table.BeginBulkAppend();
  for (int i = 0; i < 5000; ++i) Table.BulkAppend({"x"});
  // Closing in the middle of a load still keeps all 5000 records appended so far.
  Table.Close();
  Table.Open();
  EXPECT_EQ(Table.RecordCount(), 5000);
}

}  // namespace

// Records wider than one stored part and values of megabytes come back
// whole, by position, by field order and by a scan, before and after edits.
TEST(BulkAppendLimits, WideRecordsAndLongValuesComeBackWhole) {
  QTemporaryDir dir;
  const QString path = dir.filePath("database");
  const int fields = 600;  // three parts of 256 fields
  CreateTable(path, fields);
  TTable table;
  table.SetTableName(path);
  table.Open();
  // 5 << 20 is 5,242,880 bytes; the trailing "end" shows whether the value was cut short.
  const QByteArray longValue = QByteArray(5 << 20, 'L') + "end";
  TRows rows;
  for (int r = 0; r < 3; ++r) {
    std::vector<QByteArray> row;
    for (int k = 1; k <= fields; ++k)
      row.push_back(k % 7 == 0 ? QByteArray()
                               : "r" + QByteArray::number(r) + "f" + QByteArray::number(k));
    rows.push_back(row);
  }
  rows[1][299] = longValue;   // field 300, in the second part
  // "a" sorts before every "r…" value in Feld600.
  rows[2][fields - 1] = "a";  // the last field sorts record 3 first
  table.BeginBulkAppend();
  for (const auto& row : rows) table.BulkAppend(row);
  table.EndBulkAppend();

  // ValueAt numbers fields from 1, because column 0 is the ID.
  for (int r = 0; r < 3; ++r)
    for (int k = 1; k <= fields; ++k)
      ASSERT_EQ(table.ValueAt(r + 1, k),
                rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(k - 1)])
          << "record " << r + 1 << ", field " << k;
  table.SetIndexName("Feld600");
  // Under the Feld600 index, position 1 holds the record with ID 3.
  EXPECT_EQ(table.ValueAt(1, 0), "3");
  std::vector<int> all;
  // Columns 0 to 600 are requested, so values[k] lines up with field number k.
  for (int k = 0; k <= fields; ++k) all.push_back(k);
  TRows scanned;
  table.ScanRecords(all, [&](const QByteArrayView* values) {
    std::vector<QByteArray> row;
    for (int k = 1; k <= fields; ++k) row.push_back(values[k].toByteArray());
    scanned.push_back(row);
  });
  // The scan follows the active index, so record 3 comes first.
  EXPECT_TRUE(scanned == (TRows{rows[2], rows[0], rows[1]})) << "the scan differs";

  // Clearing the index returns to physical order, so position 2 is the record with the long value.
  table.SetIndexName(QString());
  table.SetRecNo(2);
  table.Edit();
  // Field 599 is edited; the checks after reopening show that the long value in field 300 and the
  // neighbouring field 598 (rows[1][597]) are kept.
  table.Fields(599).SetAsString("changed");
  table.Post();
  table.Close();
  table.Open();
  EXPECT_EQ(table.ValueAt(2, 300), longValue);
  EXPECT_EQ(table.ValueAt(2, 599), "changed");
  EXPECT_EQ(table.ValueAt(2, 598), rows[1][597]);
}
