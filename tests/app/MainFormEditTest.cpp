// The "Bearbeiten" menu through the main window: its place and items, find,
// filter and undo through the real handlers, dialogs and keys, and how
// they meet Save, the HTML export, sorting and a new open.
#include <gtest/gtest.h>

#include <QFont>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include "app/MainFormFixture.h"
#include "app/TSearchForm.h"
#include "common/TestSupport.h"
#include "dbe/TTable.h"
#include "platform/core/Cp1252.h"
#include "toolkit/TButton.h"
#include "toolkit/TCheckBox.h"
#include "toolkit/TComboBox.h"
#include "toolkit/TCustomDBGrid.h"
#include "toolkit/TDBNavigator.h"
#include "toolkit/TEdit.h"
#include "toolkit/TMenuItem.h"
#include "toolkit/TStatusBar.h"

using TestSupport::TMessageRecorder;

namespace {

const QByteArray Cities = Cp1252::FromUnicode(QString::fromUtf8("Köln;Apfel;rot\r\n"
                                                                "Bonn;Birne;grün\r\n"
                                                                "Aachen;Äpfel;ROT\r\n"
                                                                "Düren;Kirsche;blau\r\n"))
                              .value();

class MainFormEditTest : public TMainFormFixture {
 protected:
  void SetUp() override {
    TMainFormFixture::SetUp();
    Form->show();
  }
  QString Field(int recNo, int field) { return Cp1252::ToUnicode(Value(recNo, field)); }
  int CurrentId() { return Form->Table1->CurrentId(); }
  QString FilterPanel() { return Form->StatusBar1->PanelText(2); }
  bool FilterPanelShown() { return Form->StatusBar1->findChild<QWidget*>("Panel2")->isVisible(); }
  // Fills the find dialog and presses "Weitersuchen".
  void Find(const QString& text, int column = -1, bool whole = false, bool matchCase = false) {
    Form->Suchen1Click();
    TSearchForm& find = *Form->FindForm;
    find.Edit1->setText(text);
    find.ComboBox1->setCurrentIndex(column + 1);
    find.CheckBox1->setChecked(whole);
    find.CheckBox2->setChecked(matchCase);
    find.BitBtn1->click();
  }
  // Answers the modal filter dialog with `text` and `column` (-1: all).
  void Filter(const QString& text, int column = -1) {
    QTimer::singleShot(0, [this, text, column] {
      TSearchForm& filter = *Form->FilterForm;
      filter.Edit1->setText(text);
      filter.ComboBox1->setCurrentIndex(column + 1);
      filter.BitBtn1->click();
    });
    Form->Filter1Click();
  }
};

TEST_F(MainFormEditTest, TheMenuSitsBetweenDateiAndOptionenWithIconsAndShortcuts) {
  QStringList menus;
  for (TMenuItem* item : Form->MainMenu1->Items()) menus << item->text();
  EXPECT_EQ(menus, (QStringList{"&Datei", "&Bearbeiten", "&Optionen", "&Hilfe"}));
  struct TItem {
    TMenuItem* Item;
    const char* Caption;
    QList<QKeySequence> Keys;
  };
  const std::vector<TItem> items = {
      {Form->Rckgngig1, "&Rückgängig", {QKeySequence("Ctrl+Z")}},
      {Form->Wiederholen1, "&Wiederholen", {QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")}},
      {Form->Suchen1, "&Suchen...", {QKeySequence("Ctrl+F")}},
      {Form->Weitersuchen1, "W&eitersuchen", {QKeySequence("F3")}},
      {Form->Filter1, "&Filter...", {}},
      {Form->Filteraufheben1, "Filter &aufheben", {}}};
  QList<TMenuItem*> shown = Form->Bearbeiten1->Items();
  // Two groups set apart by separator items drawn like the one of "Datei".
  ASSERT_EQ(shown.size(), static_cast<qsizetype>(items.size()) + 2);
  EXPECT_EQ(shown[2], Form->N2);
  EXPECT_EQ(shown[5], Form->N3);
  EXPECT_EQ(Form->N2->text(), Form->N1->text());
  EXPECT_EQ(bool(Form->N2->OnDrawItem), bool(Form->N1->OnDrawItem));
  shown.removeAt(5);
  shown.removeAt(2);
  for (std::size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(items[i].Caption);
    EXPECT_EQ(shown[static_cast<qsizetype>(i)], items[i].Item);
    EXPECT_EQ(items[i].Item->text(), QString::fromUtf8(items[i].Caption));
    EXPECT_EQ(items[i].Item->shortcuts(), items[i].Keys);
    EXPECT_GE(items[i].Item->ImageIndex(), 8) << "an icon of its own";
    // Hooked for owner drawing like the items of "Datei".
    EXPECT_EQ(bool(items[i].Item->OnDrawItem), bool(Form->ffnen1->OnDrawItem));
    EXPECT_TRUE(items[i].Item->OnDrawItem);
  }
  EXPECT_FALSE(Form->Rckgngig1->isEnabled());
  EXPECT_FALSE(Form->Wiederholen1->isEnabled());
  EXPECT_FALSE(Form->Filteraufheben1->isEnabled());
}

TEST_F(MainFormEditTest, BeforeAFileEveryCommandShowsTheGuard) {
  for (auto command : {&TMainForm::Suchen1Click, &TMainForm::Weitersuchen1Click,
                       &TMainForm::Filter1Click, &TMainForm::Rckgngig1Click}) {
    TMessageRecorder messages;
    (Form.get()->*command)();
    EXPECT_EQ(messages.LastText(),
              QString::fromUtf8("Leider nicht möglich, da noch keine Daten geladen wurden!"));
  }
  EXPECT_FALSE(Form->FindForm->isVisible());
}

TEST_F(MainFormEditTest, FindMovesRecordAndCellWrapsAndReportsAMiss) {
  Open("cities.csv", Cities);
  Find("rot");  // from the first record's ID cell on
  EXPECT_EQ(CurrentId(), 1);
  EXPECT_EQ(Form->DBGrid1->SelectedIndex(), 3);  // Feld3
  Form->Weitersuchen1Click();
  EXPECT_EQ(CurrentId(), 3);  // "ROT": case ignored
  Form->Weitersuchen1Click();
  EXPECT_EQ(CurrentId(), 1);
  EXPECT_EQ(Form->StatusText(), "Suche am Anfang fortgesetzt");
  // The text fits the panel, as a person reads it.
  QLabel* panel0 = Form->StatusBar1->findChild<QLabel*>("Panel0");
  ASSERT_NE(panel0, nullptr);
  EXPECT_LE(panel0->fontMetrics().horizontalAdvance(panel0->text()),
            panel0->contentsRect().width());

  Find(QString::fromUtf8("äpfel"), 1, true);  // Feld2 only, whole cell
  EXPECT_EQ(CurrentId(), 3);
  EXPECT_EQ(Form->DBGrid1->SelectedIndex(), 2);

  // F3 in the dialog searches on, as in the main window.
  Find("rot");  // the next cell: Aachen's Feld3
  EXPECT_EQ(CurrentId(), 3);
  QApplication::setActiveWindow(Form->FindForm);
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form->FindForm));
  QTest::keyClick(Form->FindForm->Edit1, Qt::Key_F3);
  EXPECT_EQ(CurrentId(), 1);

  TMessageRecorder messages;
  Find("Banane");
  EXPECT_EQ(messages.LastText(), QString::fromUtf8("„Banane“ wurde nicht gefunden."));
  EXPECT_EQ(CurrentId(), 1);  // nothing moved
  EXPECT_EQ(Form->DBGrid1->SelectedIndex(), 3);
}

TEST_F(MainFormEditTest, FindAndFilterMatchTheShownCharactersOfAUtf8Document) {
  Open("utf8.csv", QString::fromUtf8("eins;Größe\r\nzwei;Maß €\r\ndrei;日本\r\n").toUtf8());
  ASSERT_TRUE(Form->DBGrid1->DisplayText(Value(1, 2)) == QString::fromUtf8("Größe"));
  Find(QString::fromUtf8("GRÖSSE"));
  EXPECT_EQ(CurrentId(), 1);
  Find(QString::fromUtf8("MASS €"));
  EXPECT_EQ(CurrentId(), 2);
  Filter(QString::fromUtf8("日"));
  EXPECT_EQ(Form->Table1->RecordCount(), 1);
  EXPECT_EQ(CurrentId(), 3);
}

TEST_F(MainFormEditTest, FindFollowsTheSortedOrder) {
  Open("cities.csv", Cities);
  Form->DBGrid1TitleClick(1);  // by Feld1: Aachen, Bonn, Düren, Köln
  Form->Table1->First();
  std::vector<int> ids;
  Find("e");  // from Aachen's ID cell: Aachen, then Bonn (Birne), Düren, Köln (Apfel)
  ids.push_back(CurrentId());
  for (int i = 0; i < 4; ++i) {
    Form->Weitersuchen1Click();
    ids.push_back(CurrentId());
  }
  // Aachen has "e" in Feld1 and Feld2 (Äpfel): both cells, then on.
  EXPECT_EQ(ids, (std::vector<int>{3, 3, 2, 4, 4}));
}

TEST_F(MainFormEditTest, FilterShowsMarksAndCountsAndSaveWritesEveryRecord) {
  Open("cities.csv", Cities);
  AnswerDialogs("all.csv");  // the unfiltered save, for comparison
  Form->Speichernals1Click();
  const QByteArray unfiltered = File("all.csv");

  Filter("rot", 2);  // Feld3
  EXPECT_EQ(Form->Table1->RecordCount(), 2);
  EXPECT_EQ(Field(1, 1), QString::fromUtf8("Köln"));
  EXPECT_EQ(Field(2, 1), QString::fromUtf8("Aachen"));
  EXPECT_TRUE(FilterPanelShown());
  EXPECT_EQ(FilterPanel(), QString::fromUtf8("Filter: 2 von 4 Datensätzen"));
  // The filtered column's title is underlined, the sort mark (bold red)
  // stays its own.
  EXPECT_TRUE(Form->DBGrid1->Column(3).Title().Font().underline());
  EXPECT_FALSE(Form->DBGrid1->Column(2).Title().Font().underline());
  Form->DBGrid1TitleClick(3);
  EXPECT_TRUE(Form->DBGrid1->Column(3).Title().Font().underline());
  EXPECT_TRUE(Form->DBGrid1->Column(3).Title().Font().bold());
  Form->DBGrid1TitleClick(3);
  EXPECT_TRUE(Form->Filteraufheben1->isEnabled());

  // Save and Save as write every record, byte for byte as without filter.
  AnswerDialogs("filtered.csv");
  Form->Speichernals1Click();
  EXPECT_EQ(File("filtered.csv"), unfiltered);
  Form->Speichern1Click();
  EXPECT_EQ(File("cities.csv"), unfiltered);
  EXPECT_EQ(Form->Table1->RecordCount(), 2) << "the filter stays on";

  // The HTML export writes the shown records and says so.
  AnswerDialogs("page.html");
  Form->HTMLExport1Click();
  const QByteArray page = File("page.html");
  EXPECT_TRUE(page.contains(Cp1252::FromUnicode(QString::fromUtf8("Köln")).value()));
  EXPECT_FALSE(page.contains("Bonn"));
  EXPECT_EQ(FilterPanel(),
            QString::fromUtf8("Filter: 2 von 4 Datensätzen (HTML Export: nur diese)"));

  // Appending under the filter: shown, counted.
  Form->Button3Click();
  Form->Table1->Fields(1).SetAsString("Neuss");
  Form->Table1->Post();
  EXPECT_EQ(FilterPanel(), QString::fromUtf8("Filter: 3 von 5 Datensätzen"));

  Form->Filteraufheben1Click();
  EXPECT_EQ(Form->Table1->RecordCount(), 5);
  EXPECT_FALSE(FilterPanelShown());
  EXPECT_FALSE(Form->DBGrid1->Column(3).Title().Font().underline());
  EXPECT_FALSE(Form->Filteraufheben1->isEnabled());

  // A new open removes the filter.
  Filter("Bonn");
  EXPECT_EQ(Form->Table1->RecordCount(), 1);
  Open("cities.csv", Cities);
  EXPECT_FALSE(Form->Table1->Filtered());
  EXPECT_FALSE(FilterPanelShown());
  EXPECT_EQ(Form->Table1->RecordCount(), 4);
}

TEST_F(MainFormEditTest, UndoAndRedoThroughKeysAndMenuWithTheSavedState) {
  Open("cities.csv", Cities);
  QApplication::setActiveWindow(Form.get());
  Form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
  EXPECT_EQ(Form->StatusText(), "Ungespeichert");

  // Delete the second record with the "Löschen" button (Yes).
  Form->Table1->SetRecNo(2);
  {
    TMessageRecorder messages;
    messages.Answer(TMsgResult::Yes);
    Form->BitBtn8Click();
  }
  EXPECT_EQ(Form->Table1->RecordCount(), 3);
  EXPECT_EQ(Form->Rckgngig1->text(), QString::fromUtf8("&Rückgängig: Datensatz löschen"));
  EXPECT_TRUE(Form->Rckgngig1->isEnabled());

  QTest::keyClick(Form.get(), Qt::Key_Z, Qt::ControlModifier);
  ASSERT_EQ(Form->Table1->RecordCount(), 4);
  EXPECT_EQ(Field(2, 1), QString("Bonn"));
  EXPECT_EQ(CurrentId(), 2);
  EXPECT_EQ(Form->StatusText(), "Gespeichert") << "back at the state of the file";
  EXPECT_EQ(Form->Wiederholen1->text(), QString::fromUtf8("&Wiederholen: Datensatz löschen"));

  QTest::keyClick(Form.get(), Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(Form->Table1->RecordCount(), 3);
  EXPECT_EQ(Form->StatusText(), "Ungespeichert");
  QTest::keyClick(Form.get(), Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(Form.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Form->Table1->RecordCount(), 3);

  // Saving makes this the saved state; an undo leaves it.
  Form->Speichern1Click();
  Form->Rckgngig1->trigger();
  EXPECT_EQ(Form->Table1->RecordCount(), 4);
  EXPECT_EQ(Form->StatusText(), "Ungespeichert");
  Form->Wiederholen1->trigger();
  EXPECT_EQ(Form->StatusText(), "Gespeichert");

  // The navigator's delete still asks its own question; it can be undone.
  {
    TMessageRecorder messages;
    messages.Answer(TMsgResult::Ok);
    Form->Table1->SetRecNo(1);
    Form->DBNavigator1->BtnClick(nbDelete);
    EXPECT_EQ(messages.LastText(), QString::fromUtf8("Datensatz löschen?"));
  }
  EXPECT_EQ(Form->Table1->RecordCount(), 2);
  Form->Rckgngig1Click();
  EXPECT_EQ(Field(1, 1), QString::fromUtf8("Köln"));

  // A new open clears the history.
  Open("cities.csv", Cities);
  EXPECT_FALSE(Form->Rckgngig1->isEnabled());
  EXPECT_FALSE(Form->Wiederholen1->isEnabled());
}

TEST_F(MainFormEditTest, UndoUnderAFilterAndFindUnderIt) {
  Open("cities.csv", Cities);
  Filter("rot", 2);
  Form->Table1->SetRecNo(2);  // Aachen
  {
    TMessageRecorder messages;
    messages.Answer(TMsgResult::Yes);
    Form->BitBtn8Click();
  }
  EXPECT_EQ(FilterPanel(), QString::fromUtf8("Filter: 1 von 3 Datensätzen"));
  Form->Rckgngig1Click();
  EXPECT_EQ(FilterPanel(), QString::fromUtf8("Filter: 2 von 4 Datensätzen"));
  EXPECT_EQ(CurrentId(), 3);
  // Find sees the shown records only.
  TMessageRecorder messages;
  Find("Bonn");
  EXPECT_EQ(messages.LastText(), QString::fromUtf8("„Bonn“ wurde nicht gefunden."));
}

}  // namespace
