// The work table's folder at start: created when missing; when it cannot be
// used, the start says so, naming the folder and the reason.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/TMainForm.h"
#include "common/TestSupport.h"
#include "dbe/TTable.h"
#include "platform/gui/FileDialogs.h"

using TestSupport::TMessageRecorder;
using TestSupport::WriteBytes;

namespace {

TEST(WorkTableFolder, AMissingFolderIsCreatedAndFilesOpen) {
  QTemporaryDir dir;
  // The recorder is created before the form, so that messages shown while the constructor runs are
  // captured.
  TMessageRecorder messages;
  TMainForm form(dir.filePath("tabulo"));
  EXPECT_TRUE(messages.Shown().empty()) << messages.LastText().toStdString();
  // The constructor creates the missing "database" folder next to the given program path.
  EXPECT_TRUE(QFileInfo(dir.filePath("database")).isDir());
  form.Delimiter = ";";
  form.QuoteSetting = "keiner";
  WriteBytes(dir.filePath("a.csv"), "x;y\r\n");
  // The handler answers the open dialog with a.csv without showing anything. It is cleared again
  // afterwards, so that later tests are not answered by it.
  SetFileDialogHandler(
      [&](const TFileDialogRequest&) { return std::optional(dir.filePath("a.csv")); });
  form.ffnen1Click();
  SetFileDialogHandler({});
  EXPECT_TRUE(messages.Shown().empty()) << messages.LastText().toStdString();
  EXPECT_EQ(form.Table1->RecordCount(), 1);
  form.Table1->Close();
}

TEST(WorkTableFolder, AFileInThePlaceOfTheFolderIsToldAtStart) {
  QTemporaryDir dir;
  // A plain file named "database" takes the place of the work table's folder.
  WriteBytes(dir.filePath("database"), "not a folder");
  TMessageRecorder messages;
  TMainForm form(dir.filePath("tabulo"));
  ASSERT_EQ(messages.Shown().size(), 1u);
  EXPECT_EQ(messages.Shown()[0].Kind, TMsgKind::Error);
  EXPECT_EQ(messages.LastText(),
            "Der Ordner für die Arbeitstabelle " +
                QDir::toNativeSeparators(dir.filePath("database")) +
                " kann nicht benutzt werden. An seiner Stelle liegt eine Datei. Dateien können "
                "erst geöffnet werden, wenn er benutzbar ist.");
  // Start-up reports the problem but leaves the file's contents untouched.
  EXPECT_EQ(TestSupport::ReadBytes(dir.filePath("database")), QByteArray("not a folder"));
}

TEST(WorkTableFolder, AFolderThatCannotBeMadeIsToldAtStart) {
  QTemporaryDir dir;
  // The name leads below a plain file: no folder can be made there.
  WriteBytes(dir.filePath("plain"), "");
  // "database" becomes a symbolic link to a path below the plain file, so no folder can be created
  // behind it.
  ASSERT_TRUE(QFile::link(dir.filePath("plain/sub"), dir.filePath("database")));
  TMessageRecorder messages;
  TMainForm form(dir.filePath("tabulo"));
  ASSERT_EQ(messages.Shown().size(), 1u);
  EXPECT_EQ(messages.LastText(),
            "Der Ordner für die Arbeitstabelle " +
                QDir::toNativeSeparators(dir.filePath("database")) +
                " kann nicht benutzt werden. Ein Teil des Pfades ist kein Ordner. Dateien können "
                "erst geöffnet werden, wenn er benutzbar ist.");
}

}  // namespace
