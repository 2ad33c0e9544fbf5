/*
 * Tests the settings dialog TOptionsForm: its fixed layout and texts, and how LoadSettings turns
 * the stored list positions Delimiter2 and Felddelimiter into shown entries and document settings.
 * It also covers how saving writes the positions back and hands the choice over. Last come the
 * modal run's reactions to Escape, Enter and a failing save, and what a screen reader is told.
 * TFixture binds each dialog to an INI path in a fresh folder and to a callback that records the
 * last handed-over TDocumentSettings and how many hand-overs there were. Typed text is sent as key
 * events so the dialog's own input handling applies.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>

#include "common/TestSupport.h"
#include "platform/core/TabuloError.h"
#include "settings/TOptionsForm.h"
#include "toolkit/TButton.h"
#include "toolkit/TComboBox.h"
#include "toolkit/TCustomGroupBox.h"
#include "toolkit/TLabel.h"

using namespace TestSupport;

namespace {

// A dialog bound to an INI file in a fresh folder and to a document state
// that records every hand-over.
struct TFixture {
  QTemporaryDir Dir;
  // Initialized after Dir, which is declared first, so the path lies inside the fresh folder.
  QString Ini = Dir.filePath("Tabulo.ini");
  TOptionsForm Form;
  // Empty until the first hand-over; tests assert it before dereferencing.
  std::optional<TDocumentSettings> Document;
  // Lets a test show that a failed save made no hand-over.
  int Applied = 0;

  TFixture() {
    // Every hand-over replaces Document and increments Applied.
    Form.Bind(Ini, [this](const TDocumentSettings& s) {
      Document = s;
      ++Applied;
    });
  }
  // Types into a list as the user does: the text replaces what it shows.
  void Type(QComboBox* list, const QString& text) {
    // Selecting everything first makes the first typed character replace the shown text instead of
    // being appended.
    list->lineEdit()->selectAll();
    for (const QChar ch : text) {
      // Key_unknown with the character as event text reaches the line edit as plain input. The
      // dialog's checks on typed characters therefore apply as for real typing.
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(list->lineEdit(), &press);
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(list->lineEdit(), &release);
    }
  }
};

TEST(OptionsForm, LayoutAsDesigned) {
  TOptionsForm form;
  // Constructing a form makes it the one OptionsForm() returns.
  EXPECT_EQ(OptionsForm(), &form);
  EXPECT_EQ(form.windowTitle(), "Einstellungen");
  EXPECT_EQ(form.size(), QSize(330, 240));
  EXPECT_EQ(form.GroupBox1->title(), " Einstellungen ");
  EXPECT_EQ(form.Label1->text(), "Aktuell benutzes Trennzeichen:");
  EXPECT_EQ(form.Label2->text(), "Feld Delimiter");
  EXPECT_EQ(form.BitBtn1->text(), "Speichern");
  EXPECT_EQ(form.BitBtn2->text(), "Abbrechen");

  // The order is part of the stored format, because Delimiter2 is an index into this list.
  // Position 4 is Tab, 5 is Space, 11 is the double quote and 13 is §. The quote list is indexed
  // the same way, so 1 is the double quote, 2 the single quote and 8 the plus sign.
  EXPECT_EQ(DelimiterEntries(), QStringList({";", "|", ",", ".", "Tab", "Space", "*", "+", "~", "'",
                                             "#", "\"", "$", "§", "%", "&", "_", "-"}));
  EXPECT_EQ(QuoteEntries(), QStringList({"keiner", "\"", "'", "´", "`", "~", "#", "*", "+"}));
  for (auto [list, entries] : {std::pair{form.DelimiterComboBox, DelimiterEntries()},
                               std::pair{form.ComboBox1, QuoteEntries()}}) {
    QStringList shown;
    for (int i = 0; i < list->count(); ++i) shown << list->itemText(i);
    EXPECT_EQ(shown, entries) << list->objectName().toStdString();
    EXPECT_TRUE(list->isEditable());
    EXPECT_EQ(list->width(), 65);
    EXPECT_EQ(list->parentWidget(), form.GroupBox1);
  }
  EXPECT_EQ(form.DelimiterComboBox->toolTip(),
            "Wählen Sie hier das Zeichen aus, mit dem die einzelnen Datensätze von einander "
            "getrennt sind!");
  EXPECT_EQ(form.ComboBox1->toolTip(),
            "Geben Sie hier das Zeichen an, mit dem einzelne Datenfelder eingeschlossen sind "
            "z.B. \"Datenfeld 1\"");

  // Design-time state: ";" selected; no quote entry selected, "keiner" shown.
  EXPECT_EQ(ItemIndex(*form.DelimiterComboBox), 0);
  EXPECT_EQ(form.DelimiterComboBox->currentText(), ";");
  EXPECT_EQ(ItemIndex(*form.ComboBox1), -1);
  EXPECT_EQ(form.ComboBox1->currentText(), "keiner");

  // Labels above their lists, the buttons below the group box, Save left.
  EXPECT_LT(form.Label1->geometry().bottom(), form.DelimiterComboBox->geometry().top());
  EXPECT_LT(form.DelimiterComboBox->geometry().bottom(), form.Label2->geometry().top());
  EXPECT_LT(form.Label2->geometry().bottom(), form.ComboBox1->geometry().top());
  EXPECT_LT(form.GroupBox1->geometry().bottom(), form.BitBtn1->geometry().top());
  EXPECT_LT(form.BitBtn1->geometry().right(), form.BitBtn2->geometry().left());

  // Save is the default button and returns mrOk, while Cancel is the cancel button and returns
  // mrCancel. The modal tests rely on these for Enter and Escape.
  EXPECT_TRUE(form.BitBtn1->Default());
  EXPECT_EQ(form.BitBtn1->ModalResult(), mrOk);
  EXPECT_TRUE(form.BitBtn2->Cancel());
  EXPECT_EQ(form.BitBtn2->ModalResult(), mrCancel);

  // Every direct child of the form or group box must carry an accessible name, except the lists'
  // inner line edits.
  for (QWidget* w : form.findChildren<QWidget*>())
    if (!qobject_cast<QLineEdit*>(w) && w->parentWidget() &&
        (w->parentWidget() == &form || w->parentWidget() == form.GroupBox1)) {
      EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
    }
}

// Delimiter and QuoteSetting are the bytes handed to the document, in Windows-1252, so § arrives
// as 0xA7 and ´ as 0xB4.
struct TLoadCase {
  const char* Name;
  const char* IniText;  // nullptr: no file
  QString DelimiterShown;
  QString QuoteShown;
  QByteArray Delimiter;
  QByteArray QuoteSetting;
};

TEST(OptionsForm, LoadSettingsFillsListsAndDocument) {
  // Delimiter2=4 shows Tab but hands over a tab byte, and 5 shows Space but hands over a blank. A
  // missing or unparsable value keeps the design state. Both -1 and 18, one past the last index
  // 17, clear the delimiter text. The quote list has no selection at first, so -1 keeps its
  // "keiner" text while 99 clears it.
  const TLoadCase cases[] = {
      {"no file", nullptr, ";", "keiner", ";", "keiner"},
      {"Tab", "[Settings]\r\nDelimiter2=4\r\nFelddelimiter=1\r\n", "Tab", "\"", "\t", "\""},
      {"Space", "[Settings]\r\nDelimiter2=5\r\n", "Space", "keiner", " ", "keiner"},
      {"section symbol", "[Settings]\r\nDelimiter2=13\r\nFelddelimiter=3\r\n", "§", "´", "\xA7",
       "\xB4"},
      {"hexadecimal", "[Settings]\r\nDelimiter2=0x2\r\nFelddelimiter=$8\r\n", ",", "+", ",", "+"},
      {"not a number", "[Settings]\r\nDelimiter2=abc\r\nFelddelimiter=x1\r\n", ";", "keiner", ";",
       "keiner"},
      {"names in any case", "[SETTINGS]\r\ndelimiter2=11\r\n", "\"", "keiner", "\"", "keiner"},
      {"other section", "[Other]\r\nDelimiter2=4\r\n", ";", "keiner", ";", "keiner"},
      {"-1 clears the delimiter", "[Settings]\r\nDelimiter2=-1\r\n", "", "keiner", "", "keiner"},
      {"beyond the list clears it", "[Settings]\r\nDelimiter2=18\r\nFelddelimiter=99\r\n", "", "",
       "", ""},
      // The quote list starts without a selection, so -1 changes nothing.
      {"-1 keeps the design text", "[Settings]\r\nFelddelimiter=-1\r\n", ";", "keiner", ";",
       "keiner"},
  };
  for (const auto& c : cases) {
    TFixture f;
    // The nullptr case writes no file, yet loading must still hand over defaults.
    if (c.IniText) WriteBytes(f.Ini, c.IniText);
    f.Form.LoadSettings();
    EXPECT_EQ(f.Form.DelimiterComboBox->currentText(), c.DelimiterShown) << c.Name;
    EXPECT_EQ(f.Form.ComboBox1->currentText(), c.QuoteShown) << c.Name;
    ASSERT_TRUE(f.Document) << c.Name;
    EXPECT_EQ(f.Document->Delimiter, c.Delimiter) << c.Name;
    EXPECT_EQ(f.Document->QuoteSetting, c.QuoteSetting) << c.Name;
    if (!c.IniText) {
      EXPECT_FALSE(QFile::exists(f.Ini)) << "loading never creates the file";
    }
  }
}

TEST(OptionsForm, LoadSettingsSwallowsAnUnreadableFile) {
  TFixture f;
  // A folder in place of the file makes reading fail. LoadSettings must not throw and hands over
  // the defaults.
  QDir(f.Dir.path()).mkdir("Tabulo.ini");  // a folder where the file should be
  f.Form.LoadSettings();
  ASSERT_TRUE(f.Document);
  EXPECT_EQ(f.Document->Delimiter, ";");
  EXPECT_EQ(f.Document->QuoteSetting, "keiner");
}

TEST(OptionsForm, LoadSettingsReplacesATypedText) {
  TFixture f;
  WriteBytes(f.Ini, "[Settings]\r\nDelimiter2=0\r\nFelddelimiter=0\r\n");
  f.Form.LoadSettings();
  // The stored position is still the list's current one; the typed text
  // must go all the same.
  f.Type(f.Form.DelimiterComboBox, "xy");
  f.Type(f.Form.ComboBox1, "q");
  EXPECT_EQ(ItemIndex(*f.Form.DelimiterComboBox), -1);
  // Both lists must return to position 0 of the file, ";" and "keiner", replacing what was typed.
  f.Form.LoadSettings();
  EXPECT_EQ(f.Form.DelimiterComboBox->currentText(), ";");
  EXPECT_EQ(f.Form.ComboBox1->currentText(), "keiner");
  EXPECT_EQ(f.Document->Delimiter, ";");
}

TEST(OptionsForm, SaveWritesPositionsAndSurvivesARestart) {
  QByteArray saved;
  {
    // The scope ends the first dialog before a second one reads the saved bytes, as after a
    // restart.
    TFixture f;
    WriteBytes(f.Ini, "; kept\r\n[Settings]\r\nDelimiter2=0\r\n[Other]\r\nA=1\r\n");
    f.Form.LoadSettings();
    f.Form.DelimiterComboBox->setCurrentIndex(4);  // "Tab"
    f.Form.ComboBox1->setCurrentIndex(2);          // "'"
    // Saving writes both positions, adding Felddelimiter right after Delimiter2. It keeps the
    // comment and the other section, then hands over the tab byte and the single quote.
    f.Form.BitBtn1Click();
    EXPECT_EQ(ReadBytes(f.Ini),
              QByteArray(
                  "; kept\r\n[Settings]\r\nDelimiter2=4\r\nFelddelimiter=2\r\n[Other]\r\nA=1\r\n"));
    EXPECT_EQ(f.Document->Delimiter, "\t");
    EXPECT_EQ(f.Document->QuoteSetting, "'");
    saved = ReadBytes(f.Ini);
  }
  TFixture restarted;
  WriteBytes(restarted.Ini, saved);
  restarted.Form.LoadSettings();
  EXPECT_EQ(restarted.Form.DelimiterComboBox->currentText(), "Tab");
  EXPECT_EQ(restarted.Document->Delimiter, "\t");
  EXPECT_EQ(restarted.Document->QuoteSetting, "'");
}

struct TTypedCase {
  const char* Typed;
  int StoredPosition;
  QByteArray Delimiter;
};

TEST(OptionsForm, TypedTextGoesToTheDocumentAndMinusOneToTheFile) {
  // A typed text that matches no entry is stored as -1, and its text goes to the document. Only
  // the exact entry "Space" becomes a blank, so lower-case "tab" stays literal. The euro sign is
  // handed over as Windows-1252 byte 0x80. The untouched quote list is saved as position 0 in
  // every case.
  const TTypedCase cases[] = {
      {"ab", -1, "ab"},
      {"tab", -1, "tab"},  // translation only for the exact text
      {"Space", -1, " "},
      {"\xE2\x82\xAC", -1, "\x80"},  // the euro sign is byte 0x80
  };
  for (const auto& c : cases) {
    TFixture f;
    f.Form.LoadSettings();
    f.Type(f.Form.DelimiterComboBox, QString::fromUtf8(c.Typed));
    // The typed text is not added as an entry, so the list keeps its designed count.
    EXPECT_EQ(f.Form.DelimiterComboBox->count(), DelimiterEntries().size()) << "not added";
    f.Form.BitBtn1Click();
    EXPECT_EQ(ReadBytes(f.Ini), "[Settings]\r\nDelimiter2=" + QByteArray::number(c.StoredPosition) +
                                    "\r\nFelddelimiter=0\r\n")
        << c.Typed;
    EXPECT_EQ(f.Document->Delimiter, c.Delimiter) << c.Typed;
  }
}

TEST(OptionsForm, RefusesCharactersOutsideWindows1252) {
  TFixture f;
  f.Form.LoadSettings();
  // Omega has no Windows-1252 byte, so the keystroke is dropped and the shown text stays.
  f.Type(f.Form.ComboBox1, "\u03A9");  // Greek capital omega
  EXPECT_EQ(f.Form.ComboBox1->currentText(), "keiner");
}

TEST(OptionsForm, FailedSaveNamesTheFileAndKeepsTheDocument) {
  TFixture f;
  // Rebinding to a path inside a missing folder makes the save fail.
  f.Form.Bind(f.Dir.filePath("missing/Tabulo.ini"), [&](const TDocumentSettings& s) {
    f.Document = s;
    ++f.Applied;
  });
  f.Form.LoadSettings();
  const int appliedBefore = f.Applied;
  f.Form.DelimiterComboBox->setCurrentIndex(4);
  try {
    f.Form.BitBtn1Click();
    ADD_FAILURE() << "no error";
  } catch (const ETabuloError& e) {
    EXPECT_TRUE(
        e.message().contains(QDir::toNativeSeparators(f.Dir.filePath("missing/Tabulo.ini"))))
        << e.message().toStdString();
  }
  // The failing save throws before any hand-over, so the document keeps the ";" from loading.
  EXPECT_EQ(f.Applied, appliedBefore);
  EXPECT_EQ(f.Document->Delimiter, ";");
}

// Runs the dialog modally; `whileShown` acts on it once it is up.
int RunModal(TOptionsForm& form, std::function<void()> whileShown) {
  // The timer fires only once ShowModal's event loop runs. Waiting for activation ensures that the
  // key and mouse events reach the dialog.
  QTimer::singleShot(0, &form, [&form, whileShown] {
    EXPECT_TRUE(QTest::qWaitFor([&form] { return form.isActiveWindow(); }, 2000));
    whileShown();
  });
  return form.ShowModal();
}

// Escape after changing the list cancels without writing. The next showing reloads from the file,
// so the unsaved choice is gone.
TEST(OptionsForm, ShowingLoadsAndEscapeDiscardsTheChoice) {
  TFixture f;
  WriteBytes(f.Ini, "[Settings]\r\nDelimiter2=4\r\n");
  const QByteArray stored = ReadBytes(f.Ini);
  int result = RunModal(f.Form, [&] {
    EXPECT_EQ(f.Form.DelimiterComboBox->currentText(), "Tab");
    EXPECT_EQ(f.Document->Delimiter, "\t");
    f.Form.DelimiterComboBox->setCurrentIndex(1);
    QTest::keyClick(f.Form.DelimiterComboBox->lineEdit(), Qt::Key_Escape);
  });
  EXPECT_EQ(result, mrCancel);
  EXPECT_EQ(ReadBytes(f.Ini), stored);
  // What was handed over is the tab byte loaded on showing.
  EXPECT_EQ(f.Document->Delimiter, "\t") << "never the text \"Tab\"";

  result = RunModal(f.Form, [&] {
    EXPECT_EQ(f.Form.DelimiterComboBox->currentText(), "Tab") << "unsaved choice gone";
    f.Form.BitBtn2->click();
  });
  EXPECT_EQ(result, mrCancel);
}

// Return in a list's edit field triggers the default Save button, so the typed "Space" is stored
// and handed over as a blank.
TEST(OptionsForm, EnterInAListSaves) {
  TFixture f;
  const int result = RunModal(f.Form, [&] {
    f.Form.DelimiterComboBox->setFocus();
    f.Type(f.Form.DelimiterComboBox, "Space");
    QTest::keyClick(f.Form.DelimiterComboBox->lineEdit(), Qt::Key_Return);
  });
  EXPECT_EQ(result, mrOk);
  EXPECT_TRUE(ReadBytes(f.Ini).contains("Delimiter2="));
  EXPECT_EQ(f.Document->Delimiter, " ");
}

// With the file read-only, clicking Save shows exactly one general error naming the file, and the
// dialog still closes with mrOk. The file stays unchanged, and the document keeps the "|" that
// showing loaded from Delimiter2=1.
TEST(OptionsForm, ClickedSaveThatFailsShowsTheErrorAndStillCloses) {
  TFixture f;
  WriteBytes(f.Ini, "[Settings]\r\nDelimiter2=1\r\n");
  // Only read permission for the owner, so the save's write fails.
  QFile::setPermissions(f.Ini, QFileDevice::ReadOwner);
  TMessageRecorder messages;
  const int result = RunModal(f.Form, [&] {
    f.Form.DelimiterComboBox->setCurrentIndex(4);
    QTest::mouseClick(f.Form.BitBtn1, Qt::LeftButton);
  });
  EXPECT_EQ(result, mrOk);
  ASSERT_EQ(messages.Shown().size(), 1u);
  EXPECT_EQ(messages.Shown()[0].Kind, TMsgKind::GeneralError);
  EXPECT_TRUE(messages.LastText().contains(QDir::toNativeSeparators(f.Ini)));
  EXPECT_EQ(f.Document->Delimiter, "|") << "document keeps what the activation loaded";
  EXPECT_EQ(ReadBytes(f.Ini), QByteArray("[Settings]\r\nDelimiter2=1\r\n"));
  QFile::setPermissions(f.Ini, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// A screen reader announces the dialog as a dialog and each list by its
// label, also when the user is in the list's edit field.
TEST(OptionsForm, AccessibleAsADialogWithListsNamedByTheirLabels) {
  TOptionsForm form;
  QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(&form);
  EXPECT_EQ(dialog->role(), QAccessible::Dialog);
  EXPECT_EQ(dialog->text(QAccessible::Name), "Einstellungen");
  // A list's accessible name is its label's text without the trailing colon.
  for (auto [list, name] : {std::pair{form.DelimiterComboBox, "Aktuell benutzes Trennzeichen"},
                            std::pair{form.ComboBox1, "Feld Delimiter"}}) {
    QAccessibleInterface* combo = QAccessible::queryAccessibleInterface(list);
    EXPECT_EQ(combo->text(QAccessible::Name), name);
    // The accessible value follows the text the list shows.
    EXPECT_EQ(combo->text(QAccessible::Value), list->currentText());
    // The inner edit field carries the same name, so the label is announced while the user types.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(list->lineEdit())->text(QAccessible::Name),
              name);
  }
}

}  // namespace
