// The main window through its real handlers: creation, the open command with
// the dialog answered by the test, the status texts and the close question.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "app/MainFormFixture.h"
#include "app/TMainForm.h"
#include "common/TestSupport.h"
#include "dbe/TTable.h"
#include "platform/gui/FileDialogs.h"
#include "toolkit/TCustomDBGrid.h"
#include "toolkit/TCustomPanel.h"
#include "toolkit/TProgressBar.h"

using TestSupport::ReadBytes;
using TestSupport::TMessageRecorder;
using TestSupport::WriteBytes;

namespace {

// The stale table file and the subfolder are made before the base SetUp builds the form, so the
// creation test sees what the constructor clears.
class MainFormTest : public TMainFormFixture {
 protected:
  void SetUp() override {
    QDir(Dir.path()).mkpath("database/sub");
    WriteBytes(Dir.filePath("database/stale.DB"), "old");
    TMainFormFixture::SetUp();
  }
  void AnswerDialog(const QString& name) { AnswerDialogs(name); }
  // Requests.back() needs at least one recorded request, so this is called only after a dialog was
  // answered.
  const TFileDialogRequest& LastRequest() const { return Requests.back(); }
};

TEST_F(MainFormTest, CreationSetsTheDocumentStateAndEmptiesTheDatabaseDirectory) {
  EXPECT_EQ(Form->windowTitle(), "Kavlor Tabulo V1.2");
  EXPECT_EQ(Form->TableBaseName, "database");
  // ProgramDir and DatabaseDir end in '/', and both are built from the folder of the path given to
  // the constructor.
  EXPECT_EQ(Form->ProgramDir, Dir.path() + "/");
  EXPECT_EQ(Form->DatabaseDir, Dir.path() + "/database/");
  EXPECT_TRUE(Form->RecordPosted);
  EXPECT_EQ(Form->FieldCount, 0);
  EXPECT_FALSE(QFile::exists(Dir.filePath("database/stale.DB")));
  EXPECT_TRUE(QDir(Dir.filePath("database/sub")).exists());
}

TEST_F(MainFormTest, OpenLoadsTheFileWithCaptionFieldCountAndProgress) {
  // Worked: the lines end in CRLF, a bare LF, a bare CR and CRLF, and they hold 3, 3, 2 and 4
  // values.
  WriteBytes(Dir.filePath("a.csv"), "a;b;c\r\nx;;z\nA;B\r1;2;3;4\r\n");
  std::vector<int> positions;
  QObject::connect(Form->ProgressBar1, &QProgressBar::valueChanged,
                   [&](int v) { positions.push_back(v); });
  AnswerDialog("a.csv");
  Form->ffnen1Click();

  EXPECT_EQ(LastRequest().InitialDir, Form->ProgramDir);
  EXPECT_EQ(LastRequest().Filter, "CSV-Dateien|*.csv|Textdateien|*.txt|Alle Dateien|*.*");
  EXPECT_EQ(Form->windowTitle(), "Kavlor Tabulo V1.2 - " + Dir.filePath("a.csv"));
  // The field count is that of the widest line: 4.
  EXPECT_EQ(Form->FieldCount, 4);  // the last line's non-empty fourth value is kept
  ASSERT_EQ(Form->Table1->RecordCount(), 4);
  EXPECT_EQ(Value(2, 1), "x");
  // On load an empty value stays empty; only a save writes it as a blank.
  EXPECT_EQ(Value(2, 2), "");
  EXPECT_EQ(Value(2, 3), "z");
  // The two-value line's missing third field reads as empty.
  EXPECT_EQ(Value(3, 3), "");
  EXPECT_EQ(Value(4, 4), "4");
  // Worked: four lines give steps of 100 / 4 = 25 after the 0 set when the command starts.
  EXPECT_EQ(positions, (std::vector<int>{0, 25, 50, 75, 100}));  // 0 when the command starts
  // When the open ends, the progress bar and its panel are hidden, the controls are enabled and no
  // override cursor remains.
  EXPECT_FALSE(Form->ProgressBar1->isVisible() || Form->Panel4->isVisibleTo(Form.get()));
  EXPECT_FALSE(Form->Table1->ControlsDisabled());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(Form->StatusText(), "Ungespeichert");
  EXPECT_TRUE(Form->RecordPosted);
  EXPECT_EQ(Form->Table1->RecNo(), 4);         // the last line appended is the current record
  // Each of the five grid columns is 100 wide.
  ASSERT_EQ(Form->DBGrid1->ColumnCount(), 5);  // ID and four fields
  for (int i = 0; i < Form->DBGrid1->ColumnCount(); ++i)
    EXPECT_EQ(Form->DBGrid1->Column(i).Width(), 100) << "column " << i;
}

TEST_F(MainFormTest, OpenShowsTheEndOfTheFile) {
  QByteArray lines;
  for (int i = 1; i <= 300; ++i) lines += QByteArray::number(i) + ";x\r\n";
  // Shown at 400 pixels high, the window fits far fewer than 300 rows, so showing the last record
  // forces the grid to scroll.
  Form->resize(640, 400);
  Form->show();
  Open("long.csv", lines);
  EXPECT_EQ(Form->Table1->RecNo(), 300);
  EXPECT_EQ(Form->Table1->FieldValue(1), "300");
  // The grid has scrolled past the first row, and the active record is among the visible rows.
  EXPECT_GT(Form->DBGrid1->TopRecord(), 1);
  EXPECT_GE(Form->DBGrid1->ActiveRecord(), 0);  // in view
}

TEST_F(MainFormTest, CancelledOrFailedOpenKeepsWhatWasLoaded) {
  WriteBytes(Dir.filePath("good.csv"), "a;b\r\nc;d\r\n");
  AnswerDialog("good.csv");
  Form->ffnen1Click();
  const QString caption = Form->windowTitle();

  Form->SetStatusText("x");
  AnswerDialog(QString());
  Form->ffnen1Click();
  // A cancelled dialog marks the status as unsaved but keeps the table and the caption.
  EXPECT_EQ(Form->StatusText(), "Ungespeichert");  // a cancelled dialog sets it
  EXPECT_EQ(Form->windowTitle(), caption);
  EXPECT_EQ(Form->Table1->RecordCount(), 2);

  struct TCase {
    const char* Name;
    QByteArray Bytes;
  };
  for (const TCase& c :
       {TCase{"nul.csv", QByteArray("x;y\r\nz\0w\r\n", 10)}, TCase{"empty.csv", QByteArray()}}) {
    SCOPED_TRACE(c.Name);
    WriteBytes(Dir.filePath(c.Name), c.Bytes);
    Form->SetStatusText("Gespeichert");
    TMessageRecorder messages;
    AnswerDialog(c.Name);
    // Called without RunGuarded, so the exception reaches the test. The checks below show that the
    // cursor, the panel and the controls were restored on the way out.
    EXPECT_THROW(Form->ffnen1Click(), std::exception);
    EXPECT_EQ(Form->windowTitle(), caption);
    EXPECT_EQ(Form->FieldCount, 2);
    EXPECT_EQ(Form->Table1->RecordCount(), 2);
    EXPECT_EQ(Value(2, 2), "d");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(Form->Panel4->isVisibleTo(Form.get()));
    EXPECT_FALSE(Form->Table1->ControlsDisabled());
    EXPECT_EQ(Form->StatusText(), "Gespeichert");  // a failed open leaves it as it was
  }
}

TEST_F(MainFormTest, ATableThatCannotBeCreatedKeepsThePreviousTable) {
  Open("good.csv", "a;b\r\nc;d\r\n");
  const QString caption = Form->windowTitle();
  Form->SetStatusText("Gespeichert");
  // A directory where the new table file is written first.
  ASSERT_TRUE(QDir(Form->DatabaseDir).mkpath("database-laden.DB.new/blocked"));
  TMessageRecorder messages;
  Open("other.csv", "x;y;z\r\n");
  EXPECT_EQ(messages.LastText(), "Datenbank konnte nicht erstellt werden!");
  EXPECT_EQ(Form->windowTitle(), caption);
  EXPECT_EQ(Form->FieldCount, 2);
  ASSERT_TRUE(Form->Table1->Active());
  EXPECT_EQ(Form->Table1->RecordCount(), 2);
  EXPECT_EQ(Value(2, 2), "d");
  EXPECT_EQ(Form->StatusText(), "Gespeichert");
}

TEST_F(MainFormTest, OpenReturnsToTheOrderOfTheFile) {
  WriteBytes(Dir.filePath("five.csv"), "e;1;1;1;1\r\na;2;2;2;2\r\n");
  WriteBytes(Dir.filePath("two.csv"), "b;1\r\na;2\r\n");
  AnswerDialog("five.csv");
  Form->ffnen1Click();
  // This sort key exists only in the five-field table.
  Form->Table1->SetIndexName("Feld5");
  AnswerDialog("two.csv");
  Form->ffnen1Click();
  // Opening the two-field table drops the old index and shows the records in the file's order,
  // starting with "b".
  EXPECT_EQ(Form->Table1->IndexName(), "");
  EXPECT_EQ(Value(1, 1), "b");
}

TEST_F(MainFormTest, StatusFollowsTheTableAndTheCloseQueryAsksWhileEditing) {
  WriteBytes(Dir.filePath("a.csv"), "a;b\r\n");
  AnswerDialog("a.csv");
  Form->ffnen1Click();

  // Edit sets the status text to "Bearbeiten" and clears RecordPosted.
  Form->Table1->Edit();
  EXPECT_EQ(Form->StatusText(), "Bearbeiten");
  EXPECT_FALSE(Form->RecordPosted);
  {
    TMessageRecorder messages;
    messages.Answer(TMsgResult::No);
    // With a record in edit, close asks first; the No answer keeps the window open and the record
    // in edit.
    EXPECT_FALSE(Form->close());
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.LastText(), "Nicht Gespeichert? Programm beenden?");
    EXPECT_EQ(Form->Table1->State(), TDataSetState::dsEdit);
  }
  Form->Table1->Post();
  EXPECT_EQ(Form->StatusText(), "Gespeichert");
  Form->Table1->Append();
  EXPECT_EQ(Form->StatusText(), "Einfügen");
  // Cancel after Append sets RecordPosted again, so the close below asks nothing.
  Form->Table1->Cancel();
  EXPECT_TRUE(Form->RecordPosted);
  TMessageRecorder messages;
  EXPECT_TRUE(Form->close());
  EXPECT_TRUE(messages.Shown().empty());
}

TEST_F(MainFormTest, RecordButtonsNeedAFileThenWorkOnTheTable) {
  using THandler = void (TMainForm::*)();
  // Before a file is loaded, each of the six record buttons shows the same single message and does
  // nothing else.
  for (THandler handler :
       {&TMainForm::Button3Click, &TMainForm::BitBtn7Click, &TMainForm::BitBtn8Click,
        &TMainForm::BitBtn10Click, &TMainForm::BitBtn1Click, &TMainForm::BitBtn9Click}) {
    TMessageRecorder messages;
    (Form.get()->*handler)();
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.LastText(), "Leider nicht möglich, da noch keine Daten geladen wurden!");
  }

  WriteBytes(Dir.filePath("a.csv"), "a;1\r\nb;2\r\nc;3\r\n");
  AnswerDialog("a.csv");
  Form->ffnen1Click();
  TMessageRecorder messages;
  Form->BitBtn1Click();  // "Letzter"
  EXPECT_EQ(Form->Table1->RecNo(), 3);
  // The No answer is used by the next question only.
  messages.Answer(TMsgResult::No);
  Form->BitBtn8Click();  // "Löschen", answered No
  EXPECT_EQ(Form->Table1->RecordCount(), 3);
  // This deletes the current last record, "c".
  Form->BitBtn8Click();  // answered Yes
  EXPECT_EQ(Form->Table1->RecordCount(), 2);
  Form->BitBtn10Click();  // "Erster"
  Form->BitBtn7Click();   // "Bearbeiten"
  Form->Table1->FieldByName("Feld1").SetAsString("z");
  Form->BitBtn9Click();  // "Post"
  EXPECT_EQ(Form->StatusText(), "Gespeichert");
  // "Neu" appends an empty record; only Feld2 is set, so its Feld1 stays empty.
  Form->Button3Click();  // "Neu"
  EXPECT_EQ(Form->StatusText(), "Einfügen");
  Form->Table1->FieldByName("Feld2").SetAsString("4");
  Form->BitBtn9Click();
  EXPECT_EQ(Form->Table1->RecordCount(), 3);
  EXPECT_EQ(Value(1, 1), "z");
  EXPECT_EQ(Value(3, 2), "4");

  // Title clicks: Feld1 orders by it, a second click returns to the file's order.
  Form->DBGrid1TitleClick(1);
  EXPECT_EQ(Form->Table1->IndexName(), "Feld1");
  // Ordered by Feld1, the new record with the empty Feld1 comes first, then "b", then "z".
  EXPECT_EQ(Value(2, 1), "b");
  Form->DBGrid1TitleClick(1);
  EXPECT_EQ(Form->Table1->IndexName(), "");
  EXPECT_EQ(Value(1, 1), "z");
}

}  // namespace
