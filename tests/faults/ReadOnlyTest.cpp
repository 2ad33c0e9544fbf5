// Folders that cannot be written: a read-only work-table folder is told at
// start; a writable file in a read-only folder cannot be replaced, and the
// message says that the folder is the reason.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "app/TMainForm.h"
#include "common/TestSupport.h"
#include "dbe/TTable.h"
#include "faults/FaultSupport.h"
#include "platform/gui/FileDialogs.h"
#include "platform/gui/TApplication.h"

using Faults::FilesIn;
using Faults::TSmallDisk;
using TestSupport::TMessageRecorder;

namespace {

TEST(ReadOnly, AWorkTableFolderOnAReadOnlyDiskIsToldAtStart) {
  QTemporaryDir program;
  // A 1 MiB disk is mounted as the work-table folder and made read-only before the form exists.
  TSmallDisk disk(program.filePath("database"), 1 << 20);
  ASSERT_TRUE(disk.Mounted()) << disk.Error().toStdString();
  ASSERT_TRUE(disk.MakeReadOnly());
  TMessageRecorder messages;
  // Only the constructor runs here. The message has to appear without any open.
  TMainForm form(program.filePath("tabulo"));
  ASSERT_EQ(messages.Shown().size(), 1u);
  EXPECT_EQ(messages.LastText(),
            "Der Ordner für die Arbeitstabelle " +
                QDir::toNativeSeparators(program.filePath("database")) +
                " kann nicht benutzt werden. Das Dateisystem ist schreibgeschützt. Dateien können "
                "erst geöffnet werden, wenn er benutzbar ist.");
}

TEST(ReadOnly, SavingIntoAReadOnlyFolderNamesTheFolder) {
  QTemporaryDir program;
  QDir(program.path()).mkpath("database");
  // The work table stays on the ordinary disk, and only the files to save are on the small one.
  TSmallDisk disk(program.filePath("disk"), 1 << 20);
  ASSERT_TRUE(disk.Mounted()) << disk.Error().toStdString();
  const QByteArray source = "x;y\r\n";
  TestSupport::WriteBytes(disk.FilePath("data.csv"), source);
  TestSupport::WriteBytes(disk.FilePath("copy.csv"), "old\r\n");

  TMainForm form(program.filePath("tabulo"));
  form.Delimiter = ";";
  form.QuoteSetting = "keiner";
  QString answer = disk.FilePath("data.csv");
  SetFileDialogHandler([&](const TFileDialogRequest&) { return std::optional(answer); });
  // The file is opened while the disk is still writable. Only the saves meet the read-only disk.
  form.ffnen1Click();
  ASSERT_TRUE(disk.MakeReadOnly());
  const auto before = FilesIn(disk.FilePath("."));
  // cleanPath drops the trailing "/." of FilePath("."), so the expected folder matches the form of
  // the message.
  const QString folder = QDir::toNativeSeparators(QDir::cleanPath(disk.FilePath(".")));
  // The cases are Save over the opened file, Save as over an existing file, and Save as to a new
  // name. All three must blame the folder.
  for (const QString name : {"data.csv", "copy.csv", "new.csv"}) {
    answer = disk.FilePath(name);
    TMessageRecorder messages;
    RunGuarded([&] {
      if (name == "data.csv")
        form.Speichern1Click();
      else
        form.Speichernals1Click();
    });
    ASSERT_EQ(messages.Shown().size(), 1u) << name.toStdString();
    EXPECT_EQ(messages.LastText(), "Die Datei " + QDir::toNativeSeparators(disk.FilePath(name)) +
                                       " kann nicht geschrieben werden. Der Ordner " + folder +
                                       " ist schreibgeschützt (das Dateisystem ist nur lesbar "
                                       "eingehängt).");
  }
  // No case may have changed or added a file.
  EXPECT_EQ(FilesIn(disk.FilePath(".")), before);
  SetFileDialogHandler({});
  form.Table1->Close();
}

}  // namespace
