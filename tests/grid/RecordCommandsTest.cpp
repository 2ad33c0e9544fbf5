// The record buttons' commands and the column sort by title click, over a
// real work table and a themed grid.
#include <QFont>
#include <functional>

#include "common/TestSupport.h"
#include "grid/Kav_ThemedDBGrid.h"
#include "grid/RecordCommands.h"
#include "grid/TitleSort.h"
#include "platform/gui/TApplication.h"
#include "toolkit/GridTestSupport.h"

using namespace GridTest;
using DbeTest::Column;
using DbeTest::ErrorOf;

namespace {

const QString NoData =
    QString::fromUtf8("Leider nicht möglich, da noch keine Daten geladen wurden!");
const QString DeleteQuestion = QString::fromUtf8("Wollen Sie den Datensatz wirklich löschen?");

// Each command runs on a TTable that was never opened. Each must show exactly one error with the
// no-data text, let no exception escape and leave the table inactive, so no command may open the
// table itself.
TEST(RecordCommandsGuardTest, EveryButtonRefusesBeforeAFileIsLoaded) {
  // Each command is paired with its button name so that SCOPED_TRACE reports which guard failed.
  const std::vector<std::pair<const char*, std::function<void(TTable&)>>> commands = {
      {"Neu", NewRecordCommand},        {"Bearbeiten", EditRecordCommand},
      {"Löschen", DeleteRecordCommand}, {"Post", PostRecordCommand},
      {"Erster", FirstRecordCommand},   {"Letzter", LastRecordCommand}};
  TTable table;
  for (const auto& [name, command] : commands) {
    SCOPED_TRACE(name);
    // A fresh recorder for each command means Shown() holds only that command's messages.
    TestSupport::TMessageRecorder messages;
    EXPECT_NO_THROW(command(table));
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].Kind, TMsgKind::Error);
    EXPECT_EQ(messages.Shown()[0].Text, NoData);
    EXPECT_FALSE(table.Active());
  }
}

// Holds three records with IDs 1 to 3 and a themed grid whose title-click signal calls
// SortByTitle, so a title click takes the same path as a user's click.
class RecordCommandsTest : public TGridFixture {
 protected:
  void SetUp() override {
    // Registered here and unregistered in TearDown, so the themed grid never outlives this suite.
    RegisterThemedDBGrid();
    // Feld2 sorts as 2, 3, 1 by ID; Feld1 as 3, 1, 2.
    Load(2, {{"b", "3"}, {"c", "1"}, {"a", "2"}});
    MakeGrid();
    // Passing Grid as the context object means the connection is dropped when the grid is
    // destroyed.
    QObject::connect(Grid, &TCustomDBGrid::OnTitleClick, Grid,
                     [this](int column) { SortByTitle(*Grid, Table, column); });
  }
  void TearDown() override { UnregisterThemedDBGrid(); }

  // Column 0, the ID, in the table's current order. It shows whether a sort or a delete took
  // effect.
  std::vector<QByteArray> Ids() const { return Column(Table, 0); }
  // Row 0 is the title row. Adding IndicatorOffset skips the indicator column, so `column` is a
  // data column index.
  void ClickTitle(int column) { Click(At(Grid->IndicatorOffset() + column, 0)); }
  bool Marked(int column) const {
    return Grid->Column(column).Title().FontColor() == SortMarkColor;
  }
  bool Bold(int column) const { return Grid->Column(column).Title().Font().bold(); }
  // "1" for a marked (red) and bold title, "0" for plain black, "?" otherwise.
  QString Marks() const {
    QString s;
    for (int i = 0; i < Grid->ColumnCount(); ++i) {
      const TColor color = Grid->Column(i).Title().FontColor();
      // A sorted title must be both coloured and bold. A plain title must have both reset. A title
      // with only one of the two shows as '?'.
      if (Marked(i) && Bold(i))
        s += '1';
      else if (!Bold(i) && color != SortMarkColor)
        s += '0';
      else
        s += '?';
    }
    return s;
  }
};

TEST_F(RecordCommandsTest, DeleteAsksAndOnlyYesDeletes) {
  TestSupport::TMessageRecorder messages;
  // Moves to ID 2. Answering No keeps all three IDs; answering Yes removes only the current
  // record, which leaves 1 and 3.
  Table.Next();
  messages.Answer(TMsgResult::No);
  DeleteRecordCommand(Table);
  ASSERT_EQ(messages.Shown().size(), 1u);
  EXPECT_EQ(messages.Shown()[0].Kind, TMsgKind::Confirmation);
  EXPECT_EQ(messages.Shown()[0].Text, DeleteQuestion);
  EXPECT_EQ(Ids(), (std::vector<QByteArray>{"1", "2", "3"}));
  messages.Answer(TMsgResult::Yes);
  DeleteRecordCommand(Table);
  EXPECT_EQ(Ids(), (std::vector<QByteArray>{"1", "3"}));
  // A record being inserted is discarded instead.
  NewRecordCommand(Table);
  // With an insert pending, Yes returns the table to browse and keeps IDs 1 and 3, so no stored
  // record is lost with the discarded insert.
  messages.Answer(TMsgResult::Yes);
  DeleteRecordCommand(Table);
  EXPECT_EQ(Table.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(Ids(), (std::vector<QByteArray>{"1", "3"}));
}

// Insert and post add a fourth record, so First and Last land on RecNo 1 and 4. Editing the last
// record then shows the posted "neu" at the grid's current position.
TEST_F(RecordCommandsTest, TheOtherButtonsCallTheTable) {
  NewRecordCommand(Table);
  EXPECT_EQ(Table.State(), TDataSetState::dsInsert);
  Table.Fields(1).SetAsString("neu");
  PostRecordCommand(Table);
  EXPECT_EQ(Table.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(Ids().size(), 4u);
  FirstRecordCommand(Table);
  EXPECT_EQ(Table.RecNo(), 1);
  LastRecordCommand(Table);
  EXPECT_EQ(Table.RecNo(), 4);
  EditRecordCommand(Table);
  EXPECT_EQ(Table.State(), TDataSetState::dsEdit);
  EXPECT_EQ(Table.ValueAt(Grid->CurrentPosition(), 1), "neu");
}

TEST_F(RecordCommandsTest, TableErrorsReachTheGeneralErrorBox) {
  TestSupport::TMessageRecorder messages;
  // ErrorOf shows that the command passes the table's browse-state exception through. RunGuarded
  // turns that same exception into a single general error box.
  EXPECT_EQ(ErrorOf([&] { PostRecordCommand(Table); }),
            QString::fromUtf8("Datenmenge weder im Editier- noch im Einfügemodus"));
  RunGuarded([&] { PostRecordCommand(Table); });
  ASSERT_EQ(messages.Shown().size(), 1u);
  EXPECT_EQ(messages.Shown()[0].Kind, TMsgKind::GeneralError);

  // On a table without records the question still comes first.
  while (Table.RecordCount() > 0) Table.Delete();
  // Clears the recorder so the count below covers only the delete attempt on the empty table.
  messages.Clear();
  messages.Answer(TMsgResult::Yes);
  // The question is asked and answered Yes before the table raises its empty-dataset error, so it
  // is the only recorded message.
  EXPECT_EQ(ErrorOf([&] { DeleteRecordCommand(Table); }),
            QString::fromUtf8("Operation bei leerer Datenmenge nicht ausführbar"));
  ASSERT_EQ(messages.Shown().size(), 1u);
  EXPECT_EQ(messages.Shown()[0].Text, DeleteQuestion);
}

TEST_F(RecordCommandsTest, TitleClicksSortAndMark) {
  // ID 1 has Feld2 "3", so the sort moves it to the last place. The check below that the current
  // record still holds ID 1 proves the cursor follows the record, not the position.
  Table.SetRecNo(1);  // ID 1
  ClickTitle(2);      // Feld2
  EXPECT_EQ(Table.IndexName(), "Feld2");
  EXPECT_EQ(Ids(), (std::vector<QByteArray>{"2", "3", "1"}));
  EXPECT_EQ(Marks(), "001");
  EXPECT_EQ(Table.ValueAt(Table.RecNo(), 0), "1");  // the current record stays current
  EXPECT_EQ(Grid->SelectedIndex(), 0);

  // A second click on the sorted column clears IndexName and resets every title to
  // PlainTitleColor.
  ClickTitle(2);  // again: back to the loaded order, nothing marked
  EXPECT_EQ(Table.IndexName(), "");
  EXPECT_EQ(Ids(), (std::vector<QByteArray>{"1", "2", "3"}));
  EXPECT_EQ(Marks(), "000");
  for (int i = 0; i < Grid->ColumnCount(); ++i)
    EXPECT_EQ(Grid->Column(i).Title().FontColor(), PlainTitleColor);

  // Sorting by Feld1 orders a, b, c, which gives IDs 3, 1, 2. Only one title carries the mark.
  ClickTitle(2);
  ClickTitle(1);  // the sort and the mark move to Feld1
  EXPECT_EQ(Table.IndexName(), "Feld1");
  EXPECT_EQ(Ids(), (std::vector<QByteArray>{"3", "1", "2"}));
  EXPECT_EQ(Marks(), "010");
}

// Clicking the ID title keeps the Feld2 index and its mark, but still moves the selection to
// column 0.
TEST_F(RecordCommandsTest, TheKeyColumnIsNeverSorted) {
  ClickTitle(2);
  Grid->SetSelectedIndex(2);
  ClickTitle(0);  // ID
  EXPECT_EQ(Table.IndexName(), "Feld2");
  EXPECT_EQ(Marks(), "001");
  EXPECT_EQ(Grid->SelectedIndex(), 0);
}

// ResetTitleFonts must clear bold and the colour only, so the italic set here survives.
TEST_F(RecordCommandsTest, ResetTitleFontsKeepsOtherStyleBits) {
  QFont f = Grid->Column(1).Title().Font();
  f.setItalic(true);
  f.setBold(true);
  Grid->Column(1).Title().SetFont(f);
  Grid->Column(1).Title().SetFontColor(SortMarkColor);
  ResetTitleFonts(*Grid, Table);
  EXPECT_FALSE(Grid->Column(1).Title().Font().bold());
  EXPECT_TRUE(Grid->Column(1).Title().Font().italic());
  EXPECT_EQ(Grid->Column(1).Title().FontColor(), PlainTitleColor);
}

// Typing "0" leaves Feld2 as 3, 0, 2 for IDs 1 to 3. The click must post the edit before sorting,
// which gives 2, 3, 1, with ID 2 first and current at RecNo 1.
TEST_F(RecordCommandsTest, ATitleClickPostsTheRecordBeingEdited) {
  Table.SetRecNo(2);
  Grid->SetSelectedIndex(2);
  Type("0");  // Feld2 of ID 2 becomes "0": first in Feld2 order
  ASSERT_EQ(Table.State(), TDataSetState::dsEdit);
  ClickTitle(2);
  EXPECT_EQ(Table.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(Ids(), (std::vector<QByteArray>{"2", "3", "1"}));
  EXPECT_EQ(Column(Table, 2), (std::vector<QByteArray>{"0", "2", "3"}));
  EXPECT_EQ(Table.RecNo(), 1);
}

}  // namespace
