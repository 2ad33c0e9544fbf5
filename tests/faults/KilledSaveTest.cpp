// A Save over a large file killed at any moment (kill -9): afterwards the
// file is the old one whole or the new one complete, never a mix, and
// nothing else is left in its folder.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>

#include "app/TMainForm.h"
#include "common/TestSupport.h"
#include "dbe/TTable.h"
#include "faults/FaultSupport.h"
#include "platform/gui/FileDialogs.h"

// The killed program: opens `file`, changes the first value, says
// "saving", saves over the file and says "saved".
int RunSaveChild(const QString& programDir, const QString& file) {
  TMainForm form(programDir + "/tabulo");
  form.Delimiter = ";";
  form.QuoteSetting = "keiner";
  SetFileDialogHandler([&](const TFileDialogRequest&) { return std::optional(file); });
  form.ffnen1Click();
  form.Table1->First();
  form.Table1->Edit();
  form.Table1->FieldByName("Feld1").SetAsString("edited");
  form.Table1->Post();
  std::fputs("saving\n", stdout);
  std::fflush(stdout);
  form.Speichern1Click();
  std::fputs("saved\n", stdout);
  std::fflush(stdout);
  form.Table1->Close();
  return 0;
}

namespace {

QByteArray LargeSource() {
  QByteArray text;
  const QByteArray line = "a value;another value;a third value;and one more;12345;67890\r\n";
  while (text.size() < (48 << 20)) text += line;
  return text;
}

struct TChild {
  QProcess Process;
  explicit TChild(const QString& programDir, const QString& file) {
    // Started in its own folder: the current one may be a disk that an
    // earlier case has unmounted.
    Process.setWorkingDirectory(programDir);
    Process.start(QCoreApplication::applicationFilePath(), {"--save-child", programDir, file});
  }
  // Waits for the line; false on timeout or end.
  bool WaitFor(const QByteArray& line, int ms = 120000) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
      if (Process.canReadLine()) {
        if (Process.readLine().trimmed() == line) return true;
        continue;
      }
      if (Process.state() == QProcess::NotRunning) return false;
      Process.waitForReadyRead(50);
    }
    return false;
  }
};

TEST(KilledSave, TheFileIsOldOrNewAndNothingIsLeft) {
  QTemporaryDir program;
  QTemporaryDir data;
  const QString file = data.filePath("large.csv");
  const QByteArray old = LargeSource();
  TestSupport::WriteBytes(file, old);

  // One Save to its end: the new content, and how long the Save takes.
  QByteArray saved;
  qint64 saveMs = 0;
  {
    TChild child(program.path(), file);
    ASSERT_TRUE(child.WaitFor("saving")) << child.Process.errorString().toStdString() << " "
                                         << child.Process.readAllStandardError().toStdString();
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(child.WaitFor("saved"));
    saveMs = timer.elapsed();
    child.Process.waitForFinished();
    saved = TestSupport::ReadBytes(file);
    ASSERT_NE(saved, old);
    ASSERT_TRUE(saved.startsWith("edited;"));
  }

  int oldKept = 0, newComplete = 0;
  constexpr int Kills = 12;
  for (int i = 0; i < Kills; ++i) {
    TestSupport::WriteBytes(file, old);
    TChild child(program.path(), file);
    ASSERT_TRUE(child.WaitFor("saving"));
    // From the start of the Save to past its end.
    QThread::msleep(static_cast<unsigned long>(saveMs * i / (Kills - 2)));
    child.Process.kill();
    child.Process.waitForFinished();
    const QByteArray after = TestSupport::ReadBytes(file);
    if (after == old)
      ++oldKept;
    else if (after == saved)
      ++newComplete;
    else
      ADD_FAILURE() << "kill " << i << ": a mix of " << after.size() << " bytes";
    EXPECT_EQ(QDir(data.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{"large.csv"})
        << "kill " << i;
  }
  std::printf("Save of %lld MB takes %lld ms; %d kills kept the old file, %d found the new one\n",
              static_cast<long long>(old.size() >> 20), static_cast<long long>(saveMs), oldKept,
              newComplete);
  // Kills that landed in the middle of the Save, and the old file survived.
  EXPECT_GT(oldKept, 0);
}

}  // namespace
