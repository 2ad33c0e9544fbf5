// The toolkit's data grid over a real work table, driven by keys and mouse.
#include <QLineEdit>
#include <QSignalSpy>
#include <functional>

#include "common/TestSupport.h"
#include "toolkit/GridTestSupport.h"

using namespace GridTest;

namespace {

// Same 100 records as the accessibility test; Io and To are the grid column and row of the first
// data cell, so At(Io() + c, To() + r) is data column c in the r-th record row in view.
class DBGridTest : public TGridFixture {
 protected:
  void SetUp() override {
    Load(3, NumberedRows(RowTotal, 3));
    MakeGrid();
  }
  static constexpr int RowTotal = 100;
  int Io() const { return Grid->IndicatorOffset(); }
  int To() const { return Grid->TitleOffset(); }
  // Raw stored bytes, taking a 1-based record number and a field index with 0 for the ID.
  QByteArray Stored(int recNo, int field) const { return Table.ValueAt(recNo, field); }
};

TEST_F(DBGridTest, ColumnsAreTheFieldsWithTheirNamesAsTitles) {
  ASSERT_EQ(Grid->ColumnCount(), 4);
  const QStringList names = {"ID", "Feld1", "Feld2", "Feld3"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Grid->Column(i).FieldName(), names[i]);
    EXPECT_EQ(Grid->Column(i).Title().Caption(), names[i]);
    // With no columns set up, each column's field index equals its position.
    EXPECT_EQ(Grid->Column(i).FieldIndex(), i);
  }
  // Closing drops the columns; opening again brings them back.
  Table.Close();
  EXPECT_EQ(Grid->ColumnCount(), 0);
  Table.Open();
  EXPECT_EQ(Grid->ColumnCount(), 4);
}

TEST_F(DBGridTest, NavigationKeys) {
  struct TCase {
    const char* Name;
    std::vector<std::pair<int, Qt::KeyboardModifiers>> Keys;
    // RecNo gets the number of visible rows, because PageDown moves by the window's height.
    std::function<int(int visible)> RecNo;
    int DataColumn;
  };
  // rec(n) ignores the visible row count and always expects record n.
  const auto rec = [](int n) { return [n](int) { return n; }; };
  const Qt::KeyboardModifiers none = Qt::NoModifier, ctrl = Qt::ControlModifier;
  // Each case starts at record 1 column 0; four Tabs go through columns 1, 2 and 3, then wrap to
  // column 0 of record 2, and Shift+Tab at column 0 wraps back to column 3 of the record before.
  const std::vector<TCase> cases = {
      {"Down", {{Qt::Key_Down, none}}, rec(2), 0},
      {"Down Down Up", {{Qt::Key_Down, none}, {Qt::Key_Down, none}, {Qt::Key_Up, none}}, rec(2), 0},
      {"Up at the first record", {{Qt::Key_Up, none}}, rec(1), 0},
      {"PageDown", {{Qt::Key_PageDown, none}}, [](int v) { return 1 + v; }, 0},
      {"PageDown PageUp", {{Qt::Key_PageDown, none}, {Qt::Key_PageUp, none}}, rec(1), 0},
      {"Ctrl+End", {{Qt::Key_End, ctrl}}, rec(RowTotal), 0},
      {"Ctrl+End Ctrl+Home", {{Qt::Key_End, ctrl}, {Qt::Key_Home, ctrl}}, rec(1), 0},
      {"Ctrl+PageDown", {{Qt::Key_PageDown, ctrl}}, rec(RowTotal), 0},
      {"Right Right", {{Qt::Key_Right, none}, {Qt::Key_Right, none}}, rec(1), 2},
      {"Left at the first column", {{Qt::Key_Left, none}}, rec(1), 0},
      {"End", {{Qt::Key_End, none}}, rec(1), 3},
      {"End Home", {{Qt::Key_End, none}, {Qt::Key_Home, none}}, rec(1), 0},
      {"Tab", {{Qt::Key_Tab, none}}, rec(1), 1},
      {"Tab past the last column",
       {{Qt::Key_Tab, none}, {Qt::Key_Tab, none}, {Qt::Key_Tab, none}, {Qt::Key_Tab, none}},
       rec(2),
       0},
      {"Shift+Tab at the first column",
       {{Qt::Key_Down, none}, {Qt::Key_Backtab, Qt::ShiftModifier}},
       rec(1),
       3},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Table.First();
    Grid->SetSelectedIndex(0);
    for (const auto& [key, mods] : c.Keys) Key(key, mods);
    // The visible row count is read after the keys, with the same window size they used.
    EXPECT_EQ(Table.RecNo(), c.RecNo(Grid->VisibleRowCount()));
    EXPECT_EQ(Grid->SelectedIndex(), c.DataColumn);
    // None of these keys may start an edit or an insert.
    EXPECT_EQ(Table.State(), TDataSetState::dsBrowse);
    // The current record is always in view.
    EXPECT_EQ(Grid->ActiveRecord(), Table.RecNo() - Grid->TopRecord());
    EXPECT_GE(Grid->ActiveRecord(), 0);
  }
}

TEST_F(DBGridTest, TypingEditsTheRecordAndMovingPostsIt) {
  Key(Qt::Key_Right);
  // Column 1 is Feld1; the first typed character puts the dataset into edit mode and opens the
  // in-place editor.
  Type("xy");
  EXPECT_EQ(Table.State(), TDataSetState::dsEdit);
  ASSERT_TRUE(Grid->EditorMode());
  EXPECT_TRUE(Grid->InplaceEditor()->isVisible());
  EXPECT_EQ(Grid->InplaceEditor()->text(), "xy");
  EXPECT_EQ(Stored(1, 1), "xy");  // the pending value shows in the current row
  // Moving to another record posts the edit without adding a record.
  Key(Qt::Key_Down);
  EXPECT_EQ(Table.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(Table.RecNo(), 2);
  EXPECT_FALSE(Grid->EditorMode());
  EXPECT_EQ(Table.RecordCount(), RowTotal);
  EXPECT_EQ(Stored(1, 1), "xy");
  // NumberedRows(1, 3)[0][1] is record 1's second text value, which is field 2, so the other field
  // is left unchanged.
  EXPECT_EQ(Stored(1, 2), NumberedRows(1, 3)[0][1]);
}

TEST_F(DBGridTest, F2EditsTheValueAndEscapeCancels) {
  const QByteArray before = Stored(1, 2);
  Grid->SetSelectedIndex(2);
  // F2 opens the editor on the current value, and typing then adds to it instead of replacing it.
  Key(Qt::Key_F2);
  EXPECT_EQ(Table.State(), TDataSetState::dsEdit);
  ASSERT_TRUE(Grid->EditorMode());
  EXPECT_EQ(Grid->InplaceEditor()->text(), QString::fromLatin1(before));
  Type("Z");
  EXPECT_EQ(Stored(1, 2), before + "Z");
  // Escape cancels the edit and restores the stored value.
  Key(Qt::Key_Escape);
  EXPECT_EQ(Table.State(), TDataSetState::dsBrowse);
  EXPECT_FALSE(Grid->EditorMode());
  EXPECT_EQ(Stored(1, 2), before);
}

TEST_F(DBGridTest, InsertThenEscapeLeavesNoRecord) {
  Key(Qt::Key_Insert);
  EXPECT_EQ(Table.State(), TDataSetState::dsInsert);
  // RowCount includes the pending new row but RecordCount does not, as the checks after Escape
  // show.
  EXPECT_EQ(Table.RowCount(), RowTotal + 1);
  EXPECT_EQ(Grid->CurrentPosition(), RowTotal + 1);
  EXPECT_GE(Grid->ActiveRecord(), 0);  // the new row is in view
  Key(Qt::Key_Escape);
  EXPECT_EQ(Table.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(Table.RecordCount(), RowTotal);
  EXPECT_EQ(Table.RowCount(), RowTotal);
}

TEST_F(DBGridTest, AnInsertedRecordIsPostedByMovingAway) {
  Key(Qt::Key_Insert);
  // Right moves to Feld1 in the new record; the following Up posts the record and moves to record
  // 100.
  Key(Qt::Key_Right);
  Type("neu");
  Key(Qt::Key_Up);
  EXPECT_EQ(Table.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(Table.RecordCount(), RowTotal + 1);
  EXPECT_EQ(Stored(RowTotal + 1, 1), "neu");
  EXPECT_EQ(Table.RecNo(), RowTotal);
}

TEST_F(DBGridTest, DownOnTheLastRecordStartsANewOneAndUpDropsIt) {
  Key(Qt::Key_End, Qt::ControlModifier);
  // Down on the last record starts an insert; a second Down on the untouched new record does not
  // post it.
  Key(Qt::Key_Down);
  EXPECT_EQ(Table.State(), TDataSetState::dsInsert);
  Key(Qt::Key_Down);  // an untouched new record stays where it is
  EXPECT_EQ(Table.State(), TDataSetState::dsInsert);
  // Up drops the empty new record and returns to record 100.
  Key(Qt::Key_Up);
  EXPECT_EQ(Table.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(Table.RecordCount(), RowTotal);
  EXPECT_EQ(Table.RecNo(), RowTotal);
}

TEST_F(DBGridTest, CtrlDeleteAsksBeforeDeleting) {
  // The recorder shows no dialog; it logs each message and gives the answer set with Answer.
  TestSupport::TMessageRecorder messages;
  Key(Qt::Key_Down);
  const QByteArray id = Stored(2, 0);
  // Cancel leaves record 2 as it was.
  messages.Answer(TMsgResult::Cancel);
  Key(Qt::Key_Delete, Qt::ControlModifier);
  ASSERT_EQ(messages.Shown().size(), 1u);
  EXPECT_EQ(messages.Shown()[0].Kind, TMsgKind::OkCancel);
  EXPECT_EQ(messages.Shown()[0].Text, QString::fromUtf8("Datensatz löschen?"));
  EXPECT_EQ(Table.RecordCount(), RowTotal);
  EXPECT_EQ(Stored(2, 0), id);

  messages.Answer(TMsgResult::Ok);
  Key(Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(Table.RecordCount(), RowTotal - 1);
  // After the delete, the next record moves up to become record 2.
  EXPECT_NE(Stored(2, 0), id);
  // Delete alone does nothing to the record.
  Key(Qt::Key_Delete);
  EXPECT_EQ(Table.RecordCount(), RowTotal - 1);
  EXPECT_EQ(messages.Shown().size(), 2u);
}

TEST_F(DBGridTest, KeyFieldAndCharactersOutsideTheCodePageAreRefused) {
  // Typing in the ID column does not start an edit.
  Type("5");  // the ID column
  EXPECT_EQ(Table.State(), TDataSetState::dsBrowse);
  Key(Qt::Key_Right);
  Type(QString(QChar(0x03A9)));  // Greek Omega has no Windows-1252 byte
  EXPECT_EQ(Table.State(), TDataSetState::dsBrowse);
  Type(QString(QChar(0x20AC)));  // the euro sign has one
  EXPECT_EQ(Table.State(), TDataSetState::dsEdit);
  // The euro sign is stored as the single byte that the check expects.
  EXPECT_EQ(Stored(1, 1), QByteArray("\x80"));
  Type(QString(QChar(0x03A9)));  // refused inside the editor as well
  EXPECT_EQ(Stored(1, 1), QByteArray("\x80"));
}

TEST_F(DBGridTest, TheGridFollowsTheDatasetAndClicksMoveIt) {
  const int visible = Grid->VisibleRowCount();
  Table.Last();
  // Table.Last scrolls the grid so the last record is in the bottom row; for example, with 12 rows
  // visible the top record is 89 and the active row is 11.
  EXPECT_EQ(Grid->TopRecord(), RowTotal - visible + 1);
  EXPECT_EQ(Grid->ActiveRecord(), visible - 1);
  Table.First();
  EXPECT_EQ(Grid->TopRecord(), 1);
  EXPECT_EQ(Grid->ActiveRecord(), 0);

  // Data column 2 in the third record row moves to record 3 and selects column 2.
  Click(At(Io() + 2, To() + 2));
  EXPECT_EQ(Table.RecNo(), 3);
  EXPECT_EQ(Grid->SelectedIndex(), 2);
  // When Io is 0 the grid has no indicator column, so this step is skipped.
  if (Io()) {
    Click(At(0, To() + 4));  // the indicator moves the record, not the column
    EXPECT_EQ(Table.RecNo(), 5);
    EXPECT_EQ(Grid->SelectedIndex(), 2);
  }
  // The scroll bar scrolls the view; the current record stays.
  Grid->verticalScrollBar()->setValue(50);
  EXPECT_EQ(Grid->TopRecord(), 51);
  EXPECT_EQ(Table.RecNo(), 5);
  EXPECT_EQ(Grid->ActiveRecord(), -1);
  // Clicking the top left data cell selects record 51.
  Click(At(Io(), To()));
  EXPECT_EQ(Table.RecNo(), 51);
}

TEST_F(DBGridTest, ClickingAnotherRowPostsAnEdit) {
  Grid->SetSelectedIndex(1);
  Type("q");
  // The click on the fourth record row posts the pending "q" in record 1 and then moves to record
  // 4.
  Click(At(Io() + 1, To() + 3));
  EXPECT_EQ(Table.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(Table.RecNo(), 4);
  EXPECT_EQ(Stored(1, 1), "q");
}

TEST_F(DBGridTest, ATitleClickIsReportedOnRelease) {
  QSignalSpy clicks(Grid, &TCustomDBGrid::OnTitleClick);
  // Row 0 is the title row; the reported index is 2, the data column under the click.
  const QPoint title = At(Io() + 2, 0);
  Press(title);
  EXPECT_EQ(clicks.count(), 0);
  Release(title);
  ASSERT_EQ(clicks.count(), 1);
  EXPECT_EQ(clicks.at(0).at(0).toInt(), 2);
  // Released elsewhere, or pressed in the data area: no title click.
  Press(title);
  Release(At(Io() + 2, To() + 1));
  Press(At(Io() + 1, To() + 1));
  Release(title);
  EXPECT_EQ(clicks.count(), 1);
}

TEST_F(DBGridTest, DraggingATitleMovesItsColumn) {
  QSignalSpy clicks(Grid, &TCustomDBGrid::OnTitleClick);
  QSignalSpy moves(Grid, &TCustomDBGrid::OnColumnMoved);
  const QPoint from = At(Io(), 0), to = At(Io() + 2, 0);
  Press(from);
  // Moving in 5-pixel steps lets the grid see a drag, so the release reports a column move from 0
  // to 2 and no click.
  for (int x = from.x(); x <= to.x(); x += 5) MoveTo(QPoint(x, from.y()));
  MoveTo(to);
  Release(to);
  EXPECT_EQ(clicks.count(), 0);
  ASSERT_EQ(moves.count(), 1);
  EXPECT_EQ(moves.at(0).at(0).toInt(), 0);
  EXPECT_EQ(moves.at(0).at(1).toInt(), 2);
  // The other columns shift left, and the moved ID column keeps field index 0.
  EXPECT_EQ(Grid->Column(0).FieldName(), "Feld1");
  EXPECT_EQ(Grid->Column(2).FieldName(), "ID");
  EXPECT_EQ(Grid->Column(2).FieldIndex(), 0);
}

TEST_F(DBGridTest, DraggingAnEdgeResizesTheColumn) {
  // The title cell of data column 1; its right border is the sizing edge.
  const QRect cell = Grid->CellRect(Io() + 1, 0);
  const int before = Grid->Column(1).Width();
  const QPoint edge(cell.x() + cell.width(), cell.center().y());
  ASSERT_TRUE(Grid->IsSizingEdge(edge.x(), edge.y()));
  Press(edge);
  MoveTo(edge + QPoint(15, 0));
  MoveTo(edge + QPoint(30, 0));
  Release(edge + QPoint(30, 0));
  // The column's Width and the grid's column width change together, and the column to its left
  // does not change.
  EXPECT_EQ(Grid->Column(1).Width(), before + 30);
  EXPECT_EQ(Grid->ColWidth(Io() + 1), before + 30);
  EXPECT_EQ(Grid->Column(0).Width(), Grid->ColWidth(Io()));
}

TEST_F(DBGridTest, ColumnWidthsSetInCodeReachTheGrid) {
  for (int i = 0; i < Grid->ColumnCount(); ++i) Grid->Column(i).SetWidth(100);
  for (int i = 0; i < Grid->ColumnCount(); ++i) EXPECT_EQ(Grid->ColWidth(Io() + i), 100);
}

TEST_F(DBGridTest, TheHorizontalBarShowsOnlyWhileColumnsOverflow) {
  // processEvents lets the pending layout pass update the scroll bar.
  auto widths = [&](int w) {
    for (int i = 0; i < Grid->ColumnCount(); ++i) Grid->Column(i).SetWidth(w);
    QApplication::processEvents();
  };
  widths(40);
  // Four columns of 40 pixels fit the 420-pixel window, but four of 200 do not.
  EXPECT_FALSE(Grid->horizontalScrollBar()->isVisible());
  widths(200);
  EXPECT_TRUE(Grid->horizontalScrollBar()->isVisible());
  Grid->horizontalScrollBar()->setValue(2);
  // Scroll bar value 2 makes the third data column the leftmost one shown.
  EXPECT_EQ(Grid->LeftCol(), Io() + 2);
  widths(40);
  EXPECT_FALSE(Grid->horizontalScrollBar()->isVisible());
  // When the columns fit again, the view goes back to the first data column.
  EXPECT_EQ(Grid->LeftCol(), Io());
}

TEST_F(DBGridTest, TheWheelMovesOneRecordPerNotch) {
  // -240 is two 120-unit notches toward later records, moving from record 1 to record 3.
  EXPECT_TRUE(Wheel(-240));
  EXPECT_EQ(Table.RecNo(), 3);
  EXPECT_TRUE(Wheel(120));
  EXPECT_EQ(Table.RecNo(), 2);
}

}  // namespace
