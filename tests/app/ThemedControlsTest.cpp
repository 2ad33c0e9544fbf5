// Which controls of the real forms the main window's theme component takes
// over once they are shown; the listing is printed for a look by eye.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

#include "app/TMainForm.h"
#include "app/TabuloApplication.h"
#include "dbe/TSession.h"
#include "settings/TOptionsForm.h"
#include "xpstyle/TControlSubClass.h"

namespace {

TEST(ThemedControls, MainWindowAndSettingsDialogControlsHaveTheirRecords) {
  QTemporaryDir dir;
  QDir(dir.path()).mkpath("database");
  {
    TTabuloForms forms(dir.filePath("tabulo"));
    forms.MainForm->show();
    forms.OptionsForm->show();
    QApplication::processEvents();

    const QStringList listing = TControlSubClass::Listing();
    std::printf("%s\n", qPrintable(listing.join('\n')));
    for (const char* expected :
         {"MainForm.Panel1 (TPanel) by XPStyle1", "MainForm.Panel2 (TPanel) by XPStyle1",
          "MainForm.Panel4 (TPanel) by XPStyle1",
          "MainForm.ProgressBar1 (TProgressBar) by XPStyle1",
          "OptionsForm.GroupBox1 (TGroupBox) by XPStyle1",
          "OptionsForm.DelimiterComboBox (TComboBox) by XPStyle1",
          "OptionsForm.ComboBox1 (TComboBox) by XPStyle1"})
      EXPECT_TRUE(listing.contains(expected)) << expected;
    // The stored settings leave push buttons and bitmap buttons alone.
    for (const QString& line : listing) {
      EXPECT_FALSE(line.contains("(TButton)")) << qPrintable(line);
      EXPECT_FALSE(line.contains("(TBitBtn)")) << qPrintable(line);
    }
    forms.OptionsForm->hide();
  }
  EXPECT_TRUE(TControlSubClass::Listing().isEmpty());
  TSession::Default().SetNetFileDir(QString());
}

}  // namespace
