// Save, Save as, HTML export and the settings command through the main
// window's real handlers, with the dialogs answered by the test.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/MainFormFixture.h"
#include "app/TMainForm.h"
#include "app/TabuloApplication.h"
#include "common/TestSupport.h"
#include "dbe/TTable.h"
#include "platform/core/TabuloError.h"
#include "platform/gui/FileDialogs.h"
#include "platform/gui/TApplication.h"
#include "settings/TOptionsForm.h"
#include "toolkit/TButton.h"
#include "toolkit/TComboBox.h"

using TestSupport::ReadBytes;
using TestSupport::TMessageRecorder;
using TestSupport::WriteBytes;

namespace {

// The one error text that every save command shows while no table is loaded; the tests compare the
// whole message against it.
const QString Guard = "Noch keine Daten geladen, Speichern nicht möglich!";

using MainFormSaveTest = TMainFormFixture;

TEST_F(MainFormSaveTest, NothingWorksBeforeAFileIsOpened) {
  // Dialogs are answered with a real target, so a dialog shown by mistake would be recorded in
  // Requests and could write out.csv, which the last checks would catch.
  AnswerDialogs("out.csv");
  // A status set beforehand shows that a refused command leaves it as it was.
  Form->SetStatusText("Gespeichert");
  // Member pointers let one loop give the three handlers the same checks; the first element names
  // the case in failure messages.
  const std::pair<const char*, void (TMainForm::*)()> commands[] = {
      {"Save", &TMainForm::Speichern1Click},
      {"Save as", &TMainForm::Speichernals1Click},
      {"HTML export", &TMainForm::HTMLExport1Click}};
  for (const auto& [name, command] : commands) {
    // A recorder per command, so Shown() counts only the messages of that command.
    TMessageRecorder messages;
    (Form.get()->*command)();
    ASSERT_EQ(messages.Shown().size(), 1u) << name;
    EXPECT_EQ(messages.Shown()[0].Kind, TMsgKind::Error) << name;
    EXPECT_EQ(messages.LastText(), Guard) << name;
  }
  EXPECT_TRUE(Requests.empty()) << "no dialog shown";
  EXPECT_EQ(Form->StatusText(), "Gespeichert");
  EXPECT_FALSE(QFile::exists(Dir.filePath("out.csv")));
}

TEST_F(MainFormSaveTest, SaveWritesTheOpenedFileEvenAfterSaveAs) {
  Open("data.csv", "a;;c\r\nd;e;f\n");
  Form->Speichern1Click();
  // Worked: "a;;c\r\nd;e;f\n" is saved as "a; ;c;\r\nd;e;f;\r\n". The empty value becomes one
  // space, every line gets a trailing delimiter, and the bare LF ending becomes CRLF.
  EXPECT_EQ(File("data.csv"), QByteArray("a; ;c;\r\nd;e;f;\r\n"));
  EXPECT_EQ(Form->StatusText(), "");
  EXPECT_TRUE(Requests.empty()) << "Save asks nothing";

  // Save as writes the copy but keeps data.csv as the Save target. The following Save, with a tab
  // delimiter, therefore rewrites data.csv and leaves copy.csv with its semicolons.
  AnswerDialogs("copy.csv");
  Form->Speichernals1Click();
  Form->Delimiter = "\t";  // as after choosing "Tab" in the settings
  Form->Speichern1Click();
  EXPECT_EQ(File("copy.csv"), QByteArray("a; ;c;\r\nd;e;f;\r\n"));
  EXPECT_EQ(File("data.csv"), QByteArray("a\t \tc\t\r\nd\te\tf\t\r\n"));
  // OpenDialog1->FileName holds the Save target, which is still the opened file.
  EXPECT_EQ(Form->OpenDialog1->FileName, Dir.filePath("data.csv"));
}

// As wide as a file gets (16,384 fields): it opens, sorts by its last
// field, takes an edit and comes back byte for byte, as text and as a page.
TEST_F(MainFormSaveTest, TheWidestFilesRoundTripAfterSortAndEdit) {
  const int width = 16384;
  QByteArray file, expected, page;
  const char* const lines[] = {"b", "c", "a"};
  for (const char* last : lines) {
    QByteArray line;
    // Fields 1 to width - 1 each end in ';', and field 2 is left empty; the letter after the last
    // ';' is field 16384, the sort key.
    for (int k = 1; k < width; ++k)
      line += (k == 2 ? QByteArray() : "v" + QByteArray::number(k)) + ";";
    file += line + last + "\r\n";
  }
  Open("wide.csv", file);
  ASSERT_EQ(Form->FieldCount, width);
  // The table has one field more than the file, the grid's ID column.
  ASSERT_EQ(Form->Table1->FieldCount(), width + 1);
  Form->DBGrid1TitleClick(width);  // the grid's last column: Feld16384
  ASSERT_EQ(Form->Table1->IndexName(), "Feld16384");
  // After the sort, record 1 is the line ending in "a" and record 3 the one ending in "c".
  EXPECT_EQ(Value(1, width), "a");
  EXPECT_EQ(Value(3, width), "c");
  // First is the "a" line in the sorted order. The expected rows below put the edit in field width
  // - 1, just before the sort key.
  Form->Table1->First();
  Form->Table1->Edit();
  Form->Table1->Fields(width - 1).SetAsString("edited");
  Form->Table1->Post();

  AnswerDialogs("out.csv");
  Form->Speichernals1Click();
  AnswerDialogs("out.html");
  Form->HTMLExport1Click();
  // Expected output in sorted order a, b, c. The empty field 2 comes back as " " both in the text
  // and in the page's cells, and each text line ends in ';'.
  for (const char* last : {"a", "b", "c"}) {
    QByteArray line, cells;
    for (int k = 1; k < width; ++k) {
      QByteArray value = k == 2 ? QByteArray(" ") : "v" + QByteArray::number(k);
      if (k == width - 1 && QByteArray(last) == "a") value = "edited";
      line += value + ";";
      cells += "<td>" + value + "</td>";
    }
    expected += line + last + ";\r\n";
    page += "<tr>\r\n" + cells + "<td>" + last + "</td>\r\n</tr>\r\n";
  }
  // Compared with == so that a mismatch prints only the short message and not two arrays of
  // several hundred kilobytes.
  EXPECT_TRUE(File("out.csv") == expected) << "the saved file differs";
  EXPECT_TRUE(File("out.html").contains(page)) << "the page's rows differ";
}

TEST_F(MainFormSaveTest, SaveAsProposesUntitledInTheProgramFolderEveryTime) {
  Open("data.csv", "x;y\r\n");
  AnswerDialogs("first.txt");
  Form->SetStatusText("Gespeichert");
  Form->Speichernals1Click();
  // Save as empties the status text whether the dialog is answered or cancelled.
  EXPECT_EQ(Form->StatusText(), "");
  AnswerDialogs(QString());  // cancelled
  Form->SetStatusText("Gespeichert");
  Form->Speichernals1Click();
  EXPECT_EQ(Form->StatusText(), "") << "emptied after a cancel as well";

  AnswerDialogs("page.htm");
  Form->HTMLExport1Click();
  AnswerDialogs(QString());
  Form->HTMLExport1Click();

  // Two Save as and two HTML export dialogs, the cancelled ones included, are all Save dialogs
  // that start in ProgramDir.
  ASSERT_EQ(Requests.size(), 4u);
  for (const auto& r : Requests) {
    EXPECT_EQ(r.Kind, TFileDialogKind::Save);
    EXPECT_EQ(r.InitialDir, Form->ProgramDir);
  }
  EXPECT_EQ(File("first.txt"), QByteArray("x;y;\r\n"));
  // Only the two answered targets were written next to the source; the cancelled dialogs created
  // nothing.
  EXPECT_EQ(QDir(Dir.path()).entryList({"*.csv", "*.txt", "*.htm*"}, QDir::Files),
            QStringList({"data.csv", "first.txt", "page.htm"}));
}

TEST_F(MainFormSaveTest, DialogRequestsCarryNameAndFilter) {
  Open("data.csv", "x\r\n");
  std::vector<TFileDialogRequest> seen;
  // Every dialog is cancelled, so only the proposed names and filters are checked.
  SetFileDialogHandler([&](const TFileDialogRequest& r) -> std::optional<QString> {
    seen.push_back(r);
    return std::nullopt;
  });
  Form->Speichernals1Click();
  Form->HTMLExport1Click();
  Form->Speichernals1Click();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].FileName, "untitled.csv");
  EXPECT_EQ(seen[0].Filter, "CSV-Dateien|*.csv|Textdateien|*.txt|Alle Dateien|*.*");
  EXPECT_EQ(seen[1].FileName, "untitled.html");
  EXPECT_EQ(seen[1].Filter, "HTML Dateien|*.html;*.htm");
  // The third request proposes untitled.csv in ProgramDir again and does not carry over anything
  // from the HTML dialog before it.
  EXPECT_EQ(seen[2].FileName, "untitled.csv");
  EXPECT_EQ(seen[2].InitialDir, Form->ProgramDir);
}

TEST_F(MainFormSaveTest, HtmlExportWritesThePageAndChangesNothingElse) {
  // The first line's second value is empty, and the last line holds '<', '"' and '&', which the
  // page must escape.
  Open("data.csv", "a;\r\nc;d\r\nx<y;\"q\"&\r\n");
  Form->SetStatusText("Gespeichert");
  const QString caption = Form->windowTitle();
  AnswerDialogs("out.html");
  Form->HTMLExport1Click();
  // Each record becomes a row with CRLF breaks; '<' turns into &lt;, '"' into &quot;, '&' into
  // &amp;, and the empty value into a " " cell.
  EXPECT_EQ(File("out.html"),
            QByteArray("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n"
                       "<html>\r\n<head>\r\n<title>Kavlor Tabulo V1.2- HTML Export</title>\r\n"
                       "</head>\r\n<body>\r\n<h3>Kavlor Tabulo V1.2- HTML Export</h3>\r\n"
                       "<table width=\"100%\" border=\"1\">\r\n"
                       "<tr>\r\n<td>a</td><td> </td>\r\n</tr>\r\n"
                       "<tr>\r\n<td>c</td><td>d</td>\r\n</tr>\r\n"
                       "<tr>\r\n<td>x&lt;y</td><td>&quot;q&quot;&amp;</td>\r\n</tr>\r\n"
                       "</table></body>\r\n</html>\r\n"));
  // The export leaves the status, caption and Save target as they were.
  EXPECT_EQ(Form->StatusText(), "Gespeichert");
  EXPECT_EQ(Form->windowTitle(), caption);
  EXPECT_EQ(Form->OpenDialog1->FileName, Dir.filePath("data.csv"));
}

TEST_F(MainFormSaveTest, SavedFileFollowsTheSortAndThePendingEdit) {
  Open("data.csv", "b;2\r\nc;3\r\na;1\r\n");
  // Ordered by Feld1, First is the record "a;1". The edit below is left pending and is not posted.
  Form->Table1->SetIndexName("Feld1");
  Form->Table1->First();
  Form->Table1->Edit();
  Form->Table1->FieldByName("Feld2").SetAsString("one");
  Form->Speichern1Click();
  // Save posts the pending edit and writes the records in index order, not in the file's order.
  EXPECT_EQ(File("data.csv"), QByteArray("a;one;\r\nb;2;\r\nc;3;\r\n"));
  EXPECT_EQ(Form->Table1->State(), TDataSetState::dsBrowse);
  // Save walks the whole table and stays on its last record, with the controls enabled again.
  EXPECT_EQ(Form->Table1->RecNo(), 3) << "ends on the last record";
  EXPECT_FALSE(Form->Table1->ControlsDisabled());
}

// Every record's values for fields 1 to FieldCount, in record order, as one flat list, so that two
// loads can be compared cell by cell.
std::vector<QByteArray> Cells(const TMainForm& form) {
  std::vector<QByteArray> cells;
  for (int r = 1; r <= form.Table1->RecordCount(); ++r)
    for (int f = 1; f <= form.FieldCount; ++f) cells.push_back(form.Table1->ValueAt(r, f));
  return cells;
}

TEST_F(MainFormSaveTest, RoundTripGivesTheSameTable) {
  // Two non-ASCII bytes, a space inside a value, and both kinds of quotes. With the quote setting
  // "keiner" the quotes stay part of the values.
  Open("data.csv",
       "K\xFC"
       "che;a b;\xA7x\r\n\"q\";'b';c d\r\n");
  const std::vector<QByteArray> loaded = Cells(*Form);
  const int fields = Form->FieldCount;
  Form->Speichern1Click();
  const QByteArray saved = File("data.csv");
  // The bytes, spaces and quotes are written as loaded; only the trailing ';' is added to each
  // line.
  EXPECT_EQ(saved, QByteArray("K\xFC"
                              "che;a b;\xA7x;\r\n\"q\";'b';c d;\r\n"));
  Open("data.csv", saved);
  // On reopening, the trailing delimiter does not add a field.
  EXPECT_EQ(Form->FieldCount, fields);
  EXPECT_EQ(Cells(*Form), loaded);
}

TEST_F(MainFormSaveTest, AnEmptyValueComesBackAsTheBlankItWasSavedAs) {
  Open("data.csv", "a;;c\r\n");
  Form->Speichern1Click();
  const QByteArray saved = File("data.csv");
  EXPECT_EQ(saved, QByteArray("a; ;c;\r\n"));
  Open("data.csv", saved);
  // The blank written for the empty value loads as " ", so it does not turn back into an empty
  // value.
  EXPECT_EQ(Cells(*Form), (std::vector<QByteArray>{"a", " ", "c"}));
  Form->Speichern1Click();
  EXPECT_EQ(File("data.csv"), saved) << "stable from the first save on";
}

TEST_F(MainFormSaveTest, AFailedSaveReportsTheFileAndKeepsIt) {
  Open("data.csv", "a;b\r\n");
  const QByteArray before = File("data.csv");
  // A read-only file makes the Save fail.
  QFile::setPermissions(Dir.filePath("data.csv"), QFileDevice::ReadOwner);
  Form->SetStatusText("Gespeichert");
  TMessageRecorder messages;
  RunGuarded([&] { Form->Speichern1Click(); });
  ASSERT_EQ(messages.Shown().size(), 1u);
  EXPECT_EQ(messages.Shown()[0].Kind, TMsgKind::GeneralError);
  // The error is a general error whose text names the file with native separators.
  EXPECT_TRUE(messages.LastText().contains(QDir::toNativeSeparators(Dir.filePath("data.csv"))));
  // The failed save left the file's bytes as they were.
  EXPECT_EQ(File("data.csv"), before);
  EXPECT_EQ(Form->StatusText(), "Gespeichert") << "left as it was";
  EXPECT_FALSE(Form->Table1->ControlsDisabled());
  QFile::setPermissions(Dir.filePath("data.csv"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// TTabuloForms builds the main and settings windows over a fresh folder, without the fixture.
TEST(MainFormSettings, SettingsCommandShowsTheDialogAndSavingUpdatesTheDocument) {
  QTemporaryDir dir;
  QDir(dir.path()).mkpath("database");
  TTabuloForms forms(dir.filePath("tabulo"));
  TMainForm& main = *forms.MainForm;
  main.show();  // loads the settings: no file yet, the defaults
  EXPECT_EQ(main.Delimiter, ";");
  EXPECT_EQ(main.QuoteSetting, "keiner");

  TOptionsForm& options = *forms.OptionsForm;
  // The single-shot timer runs inside the settings dialog's event loop, which Einstellungen1Click
  // starts. It waits up to two seconds for the dialog to be active, then picks Tab and the double
  // quote and clicks OK.
  QTimer::singleShot(0, &options, [&] {
    EXPECT_TRUE(QTest::qWaitFor([&] { return options.isActiveWindow(); }, 2000));
    options.DelimiterComboBox->setCurrentIndex(4);  // "Tab"
    options.ComboBox1->setCurrentIndex(1);          // the double quote
    options.BitBtn1->click();
  });
  main.Einstellungen1Click();
  EXPECT_FALSE(options.isVisible());
  EXPECT_EQ(main.Delimiter, "\t");
  EXPECT_EQ(main.QuoteSetting, "\"");
  // The ini file stores the chosen list indices, 4 and 1, and not the characters.
  EXPECT_EQ(ReadBytes(dir.filePath("Tabulo.ini")),
            QByteArray("[Settings]\r\nDelimiter2=4\r\nFelddelimiter=1\r\n"));

  // Cancelling keeps what the dialog's activation loaded.
  QTimer::singleShot(0, &options, [&] {
    EXPECT_TRUE(QTest::qWaitFor([&] { return options.isActiveWindow(); }, 2000));
    options.DelimiterComboBox->setCurrentIndex(1);
    options.BitBtn2->click();
  });
  main.Einstellungen1Click();
  // The cancelled change is not applied: Delimiter stays the tab from the earlier save.
  EXPECT_EQ(main.Delimiter, "\t");
  main.hide();
}

}  // namespace
