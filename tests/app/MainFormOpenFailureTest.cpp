// An open completes or changes nothing. Every way an open can be refused or
// fail, followed by Save, Save as and the HTML export: the loaded table, its
// caption, FieldCount, order and Save target stay, and no file but the
// chosen targets changes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <functional>

#include "app/MainFormFixture.h"
#include "common/FileSizeLimit.h"
#include "common/TestSupport.h"
#include "dbe/TTable.h"
#include "platform/gui/TApplication.h"

using TestSupport::ReadBytes;
using TestSupport::TFileSizeLimit;
using TestSupport::TMessageRecorder;
using TestSupport::WriteBytes;

namespace {

const QString Guard = "Noch keine Daten geladen, Speichern nicht möglich!";
const QByteArray Source = "b;2\r\na;1\r\nc;3\r\n";

// A file that the open refuses or fails on. `Prepare` makes it in the
// folder and returns its path; `Message` is part of the error shown.
struct TBadFile {
  const char* Name;
  std::function<QString(const QTemporaryDir& dir)> Prepare;
  QString Message;
  // Set while the open runs (for the faults of the disk).
  std::function<std::unique_ptr<TFileSizeLimit>()> Fault = {};
};

// Many short lines: the work table grows beyond what the file takes.
QByteArray LargeFile() {
  QByteArray bytes;
  for (int i = 0; i < 60000; ++i) bytes += QByteArray::number(i) + ";x;y\r\n";
  return bytes;
}

std::vector<TBadFile> BadFiles() {
  auto bytes = [](const char* name, QByteArray content) {
    return [name, content](const QTemporaryDir& dir) {
      WriteBytes(dir.filePath(name), content);
      return dir.filePath(name);
    };
  };
  return {
      {"NUL byte", bytes("sheet.xlsx", QByteArray("PK\x03\x04\0\0rest", 10)), "NUL-Zeichen"},
      {"empty file", bytes("empty.csv", QByteArray()), "ist leer"},
      {"missing file", [](const QTemporaryDir& dir) { return dir.filePath("gone.csv"); },
       "nicht gefunden"},
      {"folder",
       [](const QTemporaryDir& dir) {
         QDir(dir.path()).mkdir("folder.csv");
         return dir.filePath("folder.csv");
       },
       "ist ein Ordner"},
      {"FIFO",
       [](const QTemporaryDir& dir) {
         const QString path = dir.filePath("pipe.csv");
         EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
         return path;
       },
       "keine gewöhnliche Datei"},
      {"device",
       [](const QTemporaryDir& dir) {
         // The super-user makes a zero device of its own, so that even a
         // faulty Save could never touch the system's.
         const QString own = dir.filePath("zero");
         if (::getuid() == 0 &&
             ::mknod(QFile::encodeName(own).constData(), S_IFCHR | 0666, makedev(1, 5)) == 0)
           return own;
         return QStringLiteral("/dev/zero");
       },
       "keine gewöhnliche Datei"},
      {"larger than memory",
       [](const QTemporaryDir& dir) {
         const QString path = dir.filePath("huge.csv");
         QFile f(path);
         EXPECT_TRUE(f.open(QIODevice::WriteOnly));
         EXPECT_TRUE(f.resize(qint64(1) << 40));  // sparse: takes no room
         return path;
       },
       "1,0 TB zu groß zum Laden"},
      {"work table disk full", bytes("large.csv", LargeFile()),
       "Datenbankfehler: ", [] { return std::make_unique<TFileSizeLimit>(256 * 1024); }},
  };
}

class MainFormOpenFailureTest : public TMainFormFixture {
 protected:
  // Opens `path` through the command with the application's error report;
  // returns the messages shown.
  std::vector<TMessageRequest> OpenFailing(const TBadFile& bad, const QString& path) {
    SetFileDialogHandler([path](const TFileDialogRequest&) { return std::optional(path); });
    TMessageRecorder messages;
    {
      std::unique_ptr<TFileSizeLimit> fault = bad.Fault ? bad.Fault() : nullptr;
      if (fault) {
        EXPECT_TRUE(fault->Active) << "cannot limit the file size";
      }
      RunGuarded([&] { Form->ffnen1Click(); });
    }
    return messages.Shown();
  }
  // A snapshot of the files in the program folder (the bytes of those that
  // fit in memory, the size of the others).
  std::map<QString, QByteArray> Files() {
    std::map<QString, QByteArray> files;
    for (const QFileInfo& file : QDir(Dir.path()).entryInfoList(QDir::Files)) {
      files[file.fileName()] =
          file.size() < (1 << 30) ? ReadBytes(file.filePath()) : QByteArray::number(file.size());
    }
    return files;
  }
};

TEST_F(MainFormOpenFailureTest, ARefusedOrFailedOpenLeavesTheLoadedTableAndItsFile) {
  for (const TBadFile& bad : BadFiles()) {
    SCOPED_TRACE(bad.Name);
    Open("a.csv", Source);
    // An edit, and the order of the first column with its title marked.
    Form->Table1->First();
    Form->Table1->Edit();
    Form->Table1->FieldByName("Feld2").SetAsString("edited");
    Form->Table1->Post();
    Form->DBGrid1TitleClick(1);
    ASSERT_EQ(Form->Table1->IndexName(), "Feld1");
    const QString caption = Form->windowTitle();
    const QString statusText = Form->StatusText();
    const QString path = bad.Prepare(Dir);
    const QByteArray badBytes = QFileInfo(path).isFile() && QFileInfo(path).size() < (1 << 30)
                                    ? ReadBytes(path)
                                    : QByteArray();

    const std::vector<TMessageRequest> shown = OpenFailing(bad, path);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].Text.contains(bad.Message)) << shown[0].Text.toStdString();
    EXPECT_FALSE(shown[0].Text.contains("std::")) << shown[0].Text.toStdString();

    EXPECT_EQ(Form->windowTitle(), caption);
    EXPECT_EQ(Form->FieldCount, 2);
    EXPECT_EQ(Form->OpenDialog1->FileName, Dir.filePath("a.csv"));
    EXPECT_TRUE(Form->Table1->Active());
    EXPECT_EQ(Form->Table1->IndexName(), "Feld1");
    EXPECT_EQ(Form->Table1->RecordCount(), 3);
    EXPECT_EQ(Form->StatusText(), statusText);
    // Only the work table itself is left in its folder.
    EXPECT_EQ(QDir(Form->DatabaseDir).entryList(QDir::Files), QStringList{"database.DB"});

    // Save writes the loaded table, in its order, to the file it came from.
    AnswerDialogs("copy.csv");
    TMessageRecorder messages;
    RunGuarded([&] { Form->Speichern1Click(); });
    RunGuarded([&] { Form->Speichernals1Click(); });
    AnswerDialogs("page.html");
    RunGuarded([&] { Form->HTMLExport1Click(); });
    EXPECT_TRUE(messages.Shown().empty()) << messages.LastText().toStdString();
    const QByteArray saved = "a;1;\r\nb;edited;\r\nc;3;\r\n";
    EXPECT_EQ(File("a.csv"), saved);
    EXPECT_EQ(File("copy.csv"), saved);
    EXPECT_TRUE(File("page.html").contains("<td>b</td><td>edited</td>"));
    if (QFileInfo(path).isFile() && QFileInfo(path).size() < (1 << 30)) {
      EXPECT_EQ(ReadBytes(path), badBytes) << "the refused file is untouched";
    }
    Form->Table1->Close();
    for (const char* name : {"a.csv", "copy.csv", "page.html"}) QFile::remove(Dir.filePath(name));
    if (QFileInfo(path).isDir())
      QDir(path).removeRecursively();
    else if (path.startsWith(Dir.path()))
      QFile::remove(path);
  }
}

TEST_F(MainFormOpenFailureTest, AfterAFailedFirstOpenNothingCanBeSaved) {
  for (const TBadFile& bad : BadFiles()) {
    SCOPED_TRACE(bad.Name);
    auto form = std::make_unique<TMainForm>(Dir.filePath("tabulo"));
    std::swap(form, Form);
    form.reset();
    Form->Delimiter = ";";
    Form->QuoteSetting = "keiner";
    const QString path = bad.Prepare(Dir);
    OpenFailing(bad, path);
    EXPECT_TRUE(Form->OpenDialog1->FileName.isEmpty());
    const std::map<QString, QByteArray> before = Files();
    AnswerDialogs("out.csv");
    for (void (TMainForm::*command)() :
         {&TMainForm::Speichern1Click, &TMainForm::Speichernals1Click,
          &TMainForm::HTMLExport1Click}) {
      TMessageRecorder messages;
      RunGuarded([&] { (Form.get()->*command)(); });
      ASSERT_EQ(messages.Shown().size(), 1u);
      EXPECT_EQ(messages.LastText(), Guard);
    }
    EXPECT_TRUE(Requests.empty()) << "no dialog shown";
    EXPECT_EQ(Files(), before);
    if (QFileInfo(path).isDir())
      QDir(path).removeRecursively();
    else if (path.startsWith(Dir.path()))
      QFile::remove(path);
  }
}

}  // namespace
