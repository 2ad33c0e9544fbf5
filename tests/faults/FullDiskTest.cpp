// Writers and the open command on a real full file system: nothing written
// may count unless every byte reached the disk; the old file stays whole,
// nothing is left behind, and the message names the file and the reason.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <memory>

#include "app/TMainForm.h"
#include "common/TestSupport.h"
#include "dbe/TTable.h"
#include "export/TByteWriter.h"
#include "faults/FaultSupport.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/TabuloError.h"
#include "platform/gui/FileDialogs.h"
#include "platform/gui/TApplication.h"
#include "settings/TOptionsForm.h"

using Faults::FilesIn;
using Faults::TSmallDisk;
using TestSupport::TMessageRecorder;
using TestSupport::WriteBytes;

namespace {

// Written before each attempt. The folder is later compared against exactly these bytes, so a
// partial overwrite or a rename would show up as a changed file.
const QByteArray OldContent = "the old content, which must survive\r\n";
// The reason every failed write must end with, after the part that names the file.
const QString DiskFull = "Auf dem Datenträger ist nicht genug Platz frei.";
// Free room is set in whole pages. The test below leaves one page less than a size needs.
constexpr qint64 Page = 4096;

// Messages show paths with native separators, so the expected texts convert the same way.
QString Native(const QString& path) { return QDir::toNativeSeparators(path); }

TEST(FullDisk, TheAtomicWriterAtEverySize) {
  QTemporaryDir dir;
  // An 8 MiB disk. The largest size, 5 << 20, fits once the filler is removed, so the write that
  // has room can succeed.
  TSmallDisk disk(dir.filePath("disk"), 8 << 20);
  ASSERT_TRUE(disk.Mounted()) << disk.Error().toStdString();
  const QString target = disk.FilePath("out.csv");
  const qint64 sizes[] = {1,     2,     100,    1000,   4095,          4096,   4097,
                          10000, 65536, 262143, 262144, (1 << 20) + 3, 5 << 20};
  for (const qint64 size : sizes) {
    // Rounds up to whole pages. For example, size 4097 gives 2 pages, so the short room is 4096:
    // every byte fits but the last. Size 1 gives 1 page, so both rooms are 0.
    const qint64 pages = (size + Page - 1) / Page;
    for (const qint64 room : {qint64(0), (pages - 1) * Page}) {
      SCOPED_TRACE(QStringLiteral("%1 bytes into %2 free").arg(size).arg(room).toStdString());
      // The order matters. The old content is written while the disk has room, and only then is
      // the disk filled.
      disk.Unfill();
      WriteBytes(target, OldContent);
      disk.LeaveFree(room);
      // If the filler could not bring free space down to the room, the case would not test a full
      // disk, so it stops here.
      ASSERT_LE(disk.Free(), room) << "cannot fill the disk";
      QString message;
      try {
        // If nothing is thrown, message stays empty and the check below fails.
        WriteFileAtomically(target, QByteArray(size, 'n'));
      } catch (const ETabuloError& e) {
        message = e.message();
      }
      EXPECT_EQ(message,
                "Die Datei " + Native(target) + " kann nicht geschrieben werden. " + DiskFull);
      // FilesIn maps names to contents. Only out.csv with the old bytes may be there: no temporary
      // file and no new content.
      EXPECT_EQ(FilesIn(disk.FilePath(".")),
                (std::map<QString, QByteArray>{{"out.csv", OldContent}}));
    }
    // With room the same write goes through: the disk was the only reason.
    disk.Unfill();
    // This is outside any try, so an exception here fails the test.
    WriteFileAtomically(target, QByteArray(size, 'n'));
    EXPECT_EQ(TestSupport::ReadBytes(target), QByteArray(size, 'n'));
  }
}

// An export of many chunks, written on their own thread: the disk fills up
// after some of them reached it; the caller gets the disk's reason and
// stops soon, and the old file stays.
TEST(FullDisk, AnExportOfManyChunksStopsAtTheFullDisk) {
  QTemporaryDir dir;
  TSmallDisk disk(dir.filePath("disk"), 64 << 20);
  ASSERT_TRUE(disk.Mounted()) << disk.Error().toStdString();
  const QString target = disk.FilePath("out.html");
  constexpr qsizetype Chunk = TByteWriter::ChunkSize;
  const QByteArray line = "<tr><td>value</td></tr>\r\n";
  // About twelve chunks of output, rounded down to whole 25-byte lines.
  const qsizetype lines = 12 * Chunk / line.size();
  using TWriteThread = TByteWriter::TWriteThread;
  // Three cases: the writer's own thread with no room, the same with room for two chunks and three
  // pages, and the caller's thread with that room.
  for (const auto& [threadKind, room] : {std::pair{TWriteThread::Own, qint64(0)},
                                         {TWriteThread::Own, 2 * Chunk + 3 * Page},
                                         {TWriteThread::Caller, 2 * Chunk + 3 * Page}}) {
    const TWriteThread thread = threadKind;  // a lambda may not capture a binding
    SCOPED_TRACE(room);
    disk.Unfill();
    WriteBytes(target, OldContent);
    disk.LeaveFree(room);
    QString message;
    // Declared outside the lambda so that the count of appended lines survives the exception.
    qsizetype taken = 0;
    try {
      WriteFileAtomically(target, [&](QIODevice& device) {
        TByteWriter writer(device, thread);
        for (; taken < lines; ++taken) writer.Append(line);
        writer.Flush();
      });
    } catch (const ETabuloError& e) {
      message = e.message();
    }
    EXPECT_EQ(message,
              "Die Datei " + Native(target) + " kann nicht geschrieben werden. " + DiskFull);
    // Appending must stop soon after the disk fills. With room 0, fewer than 2 + ChunkCount
    // chunks' worth of lines may have been taken.
    EXPECT_LT(taken * line.size(), (room / Chunk + 2 + TByteWriter::ChunkCount) * Chunk);
    EXPECT_EQ(FilesIn(disk.FilePath(".")),
              (std::map<QString, QByteArray>{{"out.html", OldContent}}));
  }
  // With room the same export goes through.
  disk.Unfill();
  WriteFileAtomically(target, [&](QIODevice& device) {
    // This uses the constructor without a thread argument.
    TByteWriter writer(device);
    for (qsizetype i = 0; i < lines; ++i) writer.Append(line);
    writer.Flush();
  });
  EXPECT_TRUE(TestSupport::ReadBytes(target) == line.repeated(lines));
}

// A file whose Save gives about `size` bytes: lines "nnnnnnnn;" of one field.
QByteArray SourceOfSize(qint64 size) {
  // Adds 11-byte lines while the total stays within size. For example, 300 gives 27 lines (297
  // bytes), and any size under 11 still gives one line.
  QByteArray text;
  const QByteArray line = "nnnnnnnn;\r\n";
  while (text.size() + line.size() <= std::max<qint64>(size, line.size())) text += line;
  return text;
}

TEST(FullDisk, SaveSaveAsHtmlAndSettingsKeepEveryFile) {
  for (const qint64 size : {qint64(300), qint64(10000), qint64(2 << 20)}) {
    SCOPED_TRACE(size);
    QTemporaryDir program;
    // The database folder is on the ordinary disk, so only the files under test sit on the small
    // one.
    QDir(program.path()).mkpath("database");
    TSmallDisk disk(program.filePath("disk"), 16 << 20);
    ASSERT_TRUE(disk.Mounted()) << disk.Error().toStdString();
    // The opened file, the earlier Save as and export, and a settings file
    // with lines of other programs, all on the small disk.
    WriteBytes(disk.FilePath("data.csv"), SourceOfSize(size));
    WriteBytes(disk.FilePath("copy.csv"), OldContent);
    WriteBytes(disk.FilePath("page.html"), OldContent);
    // The file includes a section of another program, so the settings file too holds content the
    // settings command would not write back as it is.
    WriteBytes(disk.FilePath("Tabulo.ini"),
               "[Other]\r\nKeep=1\r\n[Settings]\r\nDelimiter2=0\r\nFelddelimiter=0\r\n");

    TMainForm form(program.filePath("tabulo"));
    form.Delimiter = ";";
    form.QuoteSetting = "keiner";
    TOptionsForm options;
    options.Bind(disk.FilePath("Tabulo.ini"), [](const TDocumentSettings&) {});
    options.LoadSettings();
    QString answer = disk.FilePath("data.csv");
    // The handler reads answer by reference, so assigning answer later redirects every following
    // dialog.
    SetFileDialogHandler([&](const TFileDialogRequest&) { return std::optional(answer); });
    form.ffnen1Click();
    // One record is expected per newline byte of the source.
    ASSERT_EQ(form.Table1->RecordCount(), SourceOfSize(size).count('\n'));
    // Every file differs from what the commands would write.
    form.Table1->First();
    form.Table1->Edit();
    form.Table1->FieldByName("Feld1").SetAsString("edited");
    // After this edit, each command has content to write that differs from its target.
    form.Table1->Post();

    // The disk fills only after the open, which needed room for reading.
    disk.LeaveFree(0);
    const std::map<QString, QByteArray> before = FilesIn(disk.FilePath("."));
    struct TCommand {
      const char* Name;
      QString Target;
      std::function<void()> Run;
    };
    const TCommand commands[] = {
        {"Save", disk.FilePath("data.csv"), [&] { form.Speichern1Click(); }},
        {"Save as", disk.FilePath("copy.csv"), [&] { form.Speichernals1Click(); }},
        {"HTML export", disk.FilePath("page.html"), [&] { form.HTMLExport1Click(); }},
        {"settings", disk.FilePath("Tabulo.ini"), [&] { options.BitBtn1Click(); }},
    };
    for (const TCommand& command : commands) {
      SCOPED_TRACE(command.Name);
      // Set before each run so that Save as and the export are given their own target in the
      // dialog.
      answer = command.Target;
      TMessageRecorder messages;
      RunGuarded(command.Run);
      ASSERT_EQ(messages.Shown().size(), 1u);
      EXPECT_EQ(messages.LastText(), "Die Datei " + Native(command.Target) +
                                         " kann nicht geschrieben werden. " + DiskFull);
      // Each command is compared with the snapshot taken before the first one, so a leftover from
      // any earlier command would fail every later check.
      EXPECT_EQ(FilesIn(disk.FilePath(".")), before);
    }
    // The handler captures answer, which ends with this iteration, so it is removed here.
    SetFileDialogHandler({});
    form.Table1->Close();
  }
}

// Many short lines: the work table takes more room than the file.
QByteArray ShortLines(int count) {
  QByteArray text;
  // Each line is the index followed by ";x;y\r\n". Twelve bytes a line is reserved up front.
  text.reserve(count * 12);
  for (int i = 0; i < count; ++i) text += QByteArray::number(i) + ";x;y\r\n";
  return text;
}

TEST(FullDisk, AnOpenThatFillsTheWorkTableDiskChangesNothing) {
  QTemporaryDir program;
  // Here the small disk is the database folder, where the work table lives, while the CSV files
  // stay on the ordinary disk.
  TSmallDisk disk(program.filePath("database"), 8 << 20);
  ASSERT_TRUE(disk.Mounted()) << disk.Error().toStdString();
  const QByteArray large = ShortLines(1'800'000);  // about 22 MB
  WriteBytes(program.filePath("large.csv"), large);
  WriteBytes(program.filePath("a.csv"), "b;2\r\na;1\r\nc;3\r\n");

  TMainForm form(program.filePath("tabulo"));
  form.Delimiter = ";";
  form.QuoteSetting = "keiner";
  QString answer = program.filePath("a.csv");
  SetFileDialogHandler([&](const TFileDialogRequest&) { return std::optional(answer); });
  form.ffnen1Click();
  form.Table1->First();
  form.Table1->Edit();
  form.Table1->FieldByName("Feld2").SetAsString("edited");
  form.Table1->Post();
  // Sorts by the first column. The index check and the row order in the saved text below depend on
  // this.
  form.DBGrid1TitleClick(1);
  const QString caption = form.windowTitle();

  // About 22 MB of lines does not fit into the work table on the 8 MiB disk.
  answer = program.filePath("large.csv");
  {
    TMessageRecorder messages;
    RunGuarded([&] { form.ffnen1Click(); });
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_TRUE(messages.LastText().startsWith(
        "Datenbankfehler: Auf dem Datenträger der Arbeitstabelle ist nicht genug Platz frei."))
        << messages.LastText().toStdString();
  }
  // After the failed open, the state of a.csv must be unchanged: caption, field count, sort index,
  // records and dialog file name. The database folder may hold only database.DB.
  EXPECT_EQ(form.windowTitle(), caption);
  EXPECT_EQ(form.FieldCount, 2);
  EXPECT_EQ(form.Table1->IndexName(), "Feld1");
  EXPECT_EQ(form.Table1->RecordCount(), 3);
  EXPECT_EQ(form.OpenDialog1->FileName, program.filePath("a.csv"));
  EXPECT_EQ(QDir(program.filePath("database")).entryList(QDir::Files), QStringList{"database.DB"});

  TMessageRecorder messages;
  // Save goes to a.csv because the dialog file name still points there.
  RunGuarded([&] { form.Speichern1Click(); });
  answer = program.filePath("copy.csv");
  RunGuarded([&] { form.Speichernals1Click(); });
  answer = program.filePath("page.html");
  RunGuarded([&] { form.HTMLExport1Click(); });
  EXPECT_TRUE(messages.Shown().empty()) << messages.LastText().toStdString();
  // The rows are in Feld1 order from the title click, with the edit kept and a delimiter after the
  // last field.
  const QByteArray saved = "a;1;\r\nb;edited;\r\nc;3;\r\n";
  EXPECT_EQ(TestSupport::ReadBytes(program.filePath("a.csv")), saved);
  EXPECT_EQ(TestSupport::ReadBytes(program.filePath("copy.csv")), saved);
  EXPECT_TRUE(TestSupport::ReadBytes(program.filePath("page.html")).contains("<td>edited</td>"));
  EXPECT_EQ(TestSupport::ReadBytes(program.filePath("large.csv")), large);
  SetFileDialogHandler({});
  form.Table1->Close();
}

TEST(FullDisk, AFailedFirstOpenLeavesNothingToSave) {
  QTemporaryDir program;
  // The same layout as above, but no file has been opened before the large one.
  TSmallDisk disk(program.filePath("database"), 8 << 20);
  ASSERT_TRUE(disk.Mounted()) << disk.Error().toStdString();
  const QByteArray large = ShortLines(1'800'000);
  WriteBytes(program.filePath("large.csv"), large);

  TMainForm form(program.filePath("tabulo"));
  form.Delimiter = ";";
  form.QuoteSetting = "keiner";
  bool asked = false;
  QString answer = program.filePath("large.csv");
  SetFileDialogHandler([&](const TFileDialogRequest&) { return std::optional(answer); });
  {
    TMessageRecorder messages;
    RunGuarded([&] { form.ffnen1Click(); });
    ASSERT_EQ(messages.Shown().size(), 1u);
  }
  // From here on, any dialog that a command opens sets asked.
  SetFileDialogHandler([&](const TFileDialogRequest&) {
    asked = true;
    return std::optional(program.filePath("large.csv"));
  });
  const auto before = FilesIn(program.path());
  // Each of the three writing commands is called through a member function pointer.
  for (void (TMainForm::*command)() : {&TMainForm::Speichern1Click, &TMainForm::Speichernals1Click,
                                       &TMainForm::HTMLExport1Click}) {
    TMessageRecorder messages;
    RunGuarded([&] { (form.*command)(); });
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.LastText(), "Noch keine Daten geladen, Speichern nicht möglich!");
  }
  // The commands must refuse before any file dialog is shown.
  EXPECT_FALSE(asked);
  EXPECT_EQ(FilesIn(program.path()), before);
  SetFileDialogHandler({});
}

}  // namespace
