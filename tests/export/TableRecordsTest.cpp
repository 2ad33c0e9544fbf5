/*
 * Runs the export writers over a real table through TTableRecords, which walks the table in the
 * order of its current index and reads the fields Feld1 to FeldN. The cases check that order,
 * where the cursor ends, how a record still being edited or appended is handled, an empty table
 * and zero fields, and that the table's controls are disabled during the walk and enabled again
 * afterwards, even when the walk fails. TProbe wraps the records to look at the table's state at
 * each visited record and to throw at a chosen record number.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <vector>

#include "dbe/TSession.h"
#include "dbe/TTable.h"
#include "export/DelimitedText.h"
#include "export/HtmlPage.h"
#include "export/TTableRecords.h"
#include "platform/core/TabuloError.h"

namespace {

// A work table with two text fields, opened, holding `rows` in this order.
struct TWorkTable {
  QTemporaryDir Dir;
  TTable Table;

  // Creates an autoincrement ID and two indexed text fields, then fills them by bulk append, so
  // the primary index keeps the rows in the given order.
  explicit TWorkTable(const std::vector<std::vector<QByteArray>>& rows) {
    std::vector<TFieldDef> fields = {{"ID", TFieldType::ftAutoInc, 0, false},
                                     {"Feld1", TFieldType::ftString, 255, false},
                                     {"Feld2", TFieldType::ftString, 255, false}};
    std::vector<TIndexDef> indexes = {
        {"Feld1", "Feld1", 0}, {"Feld2", "Feld2", 0}, {"ID", "ID", ixPrimary | ixUnique}};
    TSession::Default().CreateTable(Dir.filePath("database.DB"), fields, indexes);
    Table.SetTableName(Dir.filePath("database"));
    Table.Open();
    Table.BeginBulkAppend();
    for (const auto& row : rows) Table.BulkAppend(row);
    Table.EndBulkAppend();
  }
};

// Passes the records through and notes, for every record visited, whether
// the table's controls were switched off at that moment. `FailAt` throws
// when that record is visited, as a failing table would.
class TProbe : public TRecordSource {
 public:
  TProbe(TTableRecords& inner, TTable& table) : Inner(inner), Table(table) {}
  int FieldCount() const override { return Inner.FieldCount(); }
  void Walk(const std::function<void(const QByteArrayView* values)>& visit) override {
    Inner.Walk([&](const QByteArrayView* values) {
      // The state is noted before the visit, so the record at which FailAt throws still gets its
      // entry.
      ControlsOffWhileReading.push_back(Table.ControlsDisabled());
      // RecNo is compared, so FailAt counts records from 1 in index order.
      if (Table.RecNo() == FailAt) throw ETabuloError("Lesefehler");
      visit(values);
    });
  }

  // -1 matches no record number, so by default nothing throws.
  int FailAt = -1;
  std::vector<bool> ControlsOffWhileReading;

 private:
  TTableRecords& Inner;
  TTable& Table;
};

TEST(TableRecords, WalkFollowsTheCurrentIndexAndEndsOnTheLastRecord) {
  TWorkTable w({{"b", "1"}, {"a", ""}, {"c", "a<b&c"}});
  {
    TTableRecords records(w.Table, 2);
    // With no index name set, the walk follows the order b, a, c; an empty value is written as a
    // blank.
    EXPECT_EQ(DelimitedText(records, ";"), QByteArray("b;1;\r\na; ;\r\nc;a<b&c;\r\n"));
  }
  EXPECT_EQ(w.Table.RecNo(), 3);
  EXPECT_FALSE(w.Table.ControlsDisabled());

  // Under the Feld1 index the order becomes a, b, c, and the cursor ends on the record where Feld1
  // is c.
  w.Table.SetIndexName("Feld1");
  {
    TTableRecords records(w.Table, 2);
    const QByteArray page = HtmlPage(records, "T");
    EXPECT_TRUE(
        page.contains("<td>a</td><td> </td>\r\n</tr>\r\n<tr>\r\n<td>b</td><td>1</td>\r\n"
                      "</tr>\r\n<tr>\r\n<td>c</td><td>a&lt;b&amp;c</td>\r\n</tr>\r\n"
                      "</table></body>"));
  }
  EXPECT_EQ(w.Table.FieldByName("Feld1").AsString(), QByteArray("c"));
}

TEST(TableRecords, APendingRecordIsPostedOrCancelledFirst) {
  TWorkTable w({{"a", "b"}, {"c", "d"}});
  w.Table.First();
  // The changed value shows up in the output, so the pending edit was posted before the walk, and
  // the table is back in browse state.
  w.Table.Edit();
  w.Table.FieldByName("Feld2").SetAsString("changed");
  {
    TTableRecords records(w.Table, 2);
    EXPECT_EQ(DelimitedText(records, ";"), QByteArray("a;changed;\r\nc;d;\r\n"));
  }
  EXPECT_EQ(w.Table.State(), TDataSetState::dsBrowse);

  // An appended record with only Feld1 set is posted too and comes last, its empty Feld2 written
  // as a blank.
  w.Table.Append();
  w.Table.FieldByName("Feld1").SetAsString("new");
  {
    TTableRecords records(w.Table, 2);
    EXPECT_EQ(DelimitedText(records, "|"), QByteArray("a|changed|\r\nc|d|\r\nnew| |\r\n"));
  }

  w.Table.Edit();  // unchanged: cancelled, not posted
  {
    TTableRecords records(w.Table, 1);
    EXPECT_EQ(DelimitedText(records, ";"), QByteArray("a;\r\nc;\r\nnew;\r\n"));
  }
  EXPECT_EQ(w.Table.State(), TDataSetState::dsBrowse);
  // Still three records: the unchanged Edit added nothing.
  EXPECT_EQ(w.Table.RecordCount(), 3);
}

TEST(TableRecords, EmptyTableAndNoFields) {
  TWorkTable empty(std::vector<std::vector<QByteArray>>{});
  {
    TTableRecords records(empty.Table, 2);
    EXPECT_EQ(DelimitedText(records, ";"), QByteArray());
  }
  TWorkTable two({{"a", "b"}, {"c", "d"}});
  // With zero fields each record still gives an empty line, two lines for two records.
  TTableRecords records(two.Table, 0);
  EXPECT_EQ(DelimitedText(records, ";"), QByteArray("\r\n\r\n"));
}

TEST(TableRecords, ControlsAreOffDuringTheWalkAndBackAfterwards) {
  TWorkTable w({{"a", "b"}, {"c", "d"}, {"e", "f"}});
  {
    TTableRecords records(w.Table, 2);
    TProbe probe(records, w.Table);
    DelimitedText(probe, ";");
    // One entry per record, each true: the controls were off at all three visits.
    EXPECT_EQ(probe.ControlsOffWhileReading, std::vector<bool>(3, true));
    EXPECT_FALSE(w.Table.ControlsDisabled()) << "back as soon as the walk ends";
  }
  EXPECT_FALSE(w.Table.ControlsDisabled());

  {
    TTableRecords records(w.Table, 2);
    TProbe probe(records, w.Table);
    // The walk throws at the second record, inside the writer.
    probe.FailAt = 2;
    EXPECT_THROW(HtmlPage(probe, "T"), ETabuloError);
  }
  EXPECT_FALSE(w.Table.ControlsDisabled()) << "back after a failed walk";
}

TEST(TableRecords, TableErrorsComeBeforeTheControlsAreTouched) {
  TWorkTable w(std::vector<std::vector<QByteArray>>{{"a", "b"}});
  // Both errors come from the constructor, before any control is disabled, so the controls stay
  // enabled.
  EXPECT_THROW(TTableRecords(w.Table, 3), ETabuloError) << "no field Feld3";
  EXPECT_FALSE(w.Table.ControlsDisabled());
  w.Table.Close();
  EXPECT_THROW(TTableRecords(w.Table, 2), ETabuloError) << "table not open";
  EXPECT_FALSE(w.Table.ControlsDisabled());
}

}  // namespace
