// The session: aliases, creating and replacing table files, and the lock
// that keeps a second running program away from the work table.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include "DbeTestSupport.h"
#include "common/TestSupport.h"
#include "table/WorkTable.h"

using namespace DbeTest;

namespace {

// Alias names are matched ignoring case: the upper-case lookup finds the alias added in lower
// case. AliasParams returns the path and driver under the keys PATH and DEFAULT DRIVER.
TEST(Session, Aliases) {
  TSession session;
  session.DeleteAlias("aliasnone");  // no error when missing
  session.AddStandardAlias("aliasdatabase", "/x/database/", "PARADOX");
  EXPECT_TRUE(session.IsAlias("ALIASDATABASE"));
  const QMap<QString, QString> params = session.AliasParams("aliasdatabase");
  EXPECT_EQ(params.value("PATH"), "/x/database/");
  EXPECT_EQ(params.value("DEFAULT DRIVER"), "PARADOX");
  // A second alias of the same name is refused, even with a different path, and the first alias is
  // left in place.
  EXPECT_EQ(ErrorOf([&] { session.AddStandardAlias("aliasdatabase", "/y/", "PARADOX"); }),
            "Alias existiert bereits: aliasdatabase");
  session.DeleteAlias("aliasdatabase");
  EXPECT_FALSE(session.IsAlias("aliasdatabase"));
}

// CreateTable(path, n) here yields the ID field plus n data fields: with 1, FieldCount is 2.
// Creating over an existing table empties it and drops the indexes of fields that no longer exist.
TEST(Session, CreateTableReplacesTheTableWithItsIndexes) {
  QTemporaryDir dir;
  const QString path = dir.filePath("database");
  CreateTable(path + ".DB", 3);  // the name may carry the extension
  TTable table;
  table.SetTableName(path);
  table.Open();
  AppendRows(table, {{"a", "b", "c"}});
  table.Close();
  // Without the extension this names the same file as before, so the three-field table is
  // replaced.
  CreateTable(path, 1);
  table.Open();
  EXPECT_EQ(table.FieldCount(), 2);
  EXPECT_EQ(table.RecordCount(), 0);
  EXPECT_EQ(ErrorOf([&] { table.SetIndexName("Feld2"); }), "Index nicht gefunden: Feld2");
  table.SetIndexName("Feld1");
  // Only the table file remains beside it.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"database.DB"});
}

// Creating into a missing directory surfaces as a "Datenbankfehler: " error. A table file open in
// this process can be neither recreated nor opened a second time, and the error names the file
// with ".DB". An index over an unknown field is refused by name.
TEST(Session, CreateTableFailures) {
  QTemporaryDir dir;
  EXPECT_TRUE(ErrorOf([&] {
                CreateTable(dir.filePath("missing/database"), 1);
              }).startsWith("Datenbankfehler: "));
  const QString path = dir.filePath("database");
  CreateTable(path, 1);
  TTable table;
  table.SetTableName(path);
  table.Open();
  EXPECT_EQ(ErrorOf([&] { CreateTable(path, 2); }),
            "Tabelle ist bereits geöffnet: " + path + ".DB");
  EXPECT_EQ(table.FieldCount(), 2);  // the open table is untouched
  TTable second;
  second.SetTableName(path);
  EXPECT_EQ(ErrorOf([&] { second.Open(); }), "Tabelle ist bereits geöffnet: " + path + ".DB");
  // A definition holding only a string field is rejected as invalid.
  EXPECT_TRUE(ErrorOf([&] {
                TSession::Default().CreateTable(path + "2",
                                                {{"Feld1", TFieldType::ftString, 9, false}}, {});
              }).startsWith("Ungültige Tabellendefinition"));
  EXPECT_EQ(ErrorOf([&] {
              TSession::Default().CreateTable(path + "2", {{"ID", TFieldType::ftAutoInc, 0, false}},
                                              {{"X", "Feld9", 0}});
            }),
            "Feld 'Feld9' nicht gefunden");
}

TEST(Session, NotATableFile) {
  QTemporaryDir dir;
  TestSupport::WriteBytes(dir.filePath("junk.DB"), "no database at all");
  TTable table;
  table.SetTableName(dir.filePath("junk"));
  EXPECT_FALSE(ErrorOf([&] { table.Open(); }) == "<none>");
  EXPECT_FALSE(table.Active());
}

// SetNetFileDir places a lock file named LockFileName() in the directory. A second session pointed
// at a locked directory throws, remembers NetDirInUseByOther, and is also refused when creating
// tables.
TEST(Session, SecondSessionOnTheSameDirectoryIsRefused) {
  QTemporaryDir dir;
  TSession first, second;
  first.SetNetFileDir(dir.path());
  EXPECT_TRUE(QFile::exists(QDir(dir.path()).filePath(TSession::LockFileName())));
  EXPECT_EQ(ErrorOf([&] { second.SetNetFileDir(dir.path()); }),
            "Die Arbeitstabelle wird von einem anderen laufenden Tabulo benutzt.");
  EXPECT_TRUE(second.NetDirInUseByOther());
  EXPECT_FALSE(first.NetDirInUseByOther());
  EXPECT_EQ(ErrorOf([&] {
              second.CreateTable(dir.filePath("t"), {{"ID", TFieldType::ftAutoInc, 0, false}}, {});
            }),
            "Die Arbeitstabelle wird von einem anderen laufenden Tabulo benutzt.");
  first.SetNetFileDir(dir.path());  // the same directory again: kept
  QTemporaryDir other;
  // Moving the first session to another directory releases its lock on the old one, so the second
  // session can now take it.
  first.SetNetFileDir(other.path());  // moving on frees the first directory
  second.SetNetFileDir(dir.path());
  EXPECT_FALSE(second.NetDirInUseByOther());
  const QString missing = dir.filePath("missing");
  // A directory where no lock file can be made throws with the full lock-file path, and does not
  // mark the session as blocked by another program.
  EXPECT_EQ(ErrorOf([&] { first.SetNetFileDir(missing); }),
            "Sperrdatei konnte nicht angelegt werden: " + missing + "/" + TSession::LockFileName());
  EXPECT_FALSE(first.NetDirInUseByOther());
}

// A second running program, started as its own process.
class LockHolder {
 public:
  // Runs the helper program DBE_LOCK_HOLDER as a separate process on programDir, adding "create"
  // when asked. The tests read its progress from its output lines, such as "locked", "open" and
  // "refused: …".
  explicit LockHolder(const QString& programDir, bool create = false) {
    Process.start(DBE_LOCK_HOLDER,
                  create ? QStringList{programDir, "create"} : QStringList{programDir});
  }
  // Closes the helper's input, then waits up to 10 seconds for it to end, killing it otherwise, so
  // no helper outlives its test.
  ~LockHolder() {
    Process.closeWriteChannel();
    if (!Process.waitForFinished(10000)) Process.kill();
  }
  // Ends it the hard way, as a crash would, leaving its lock file behind.
  void Crash() {
    // Killing skips any orderly shutdown; the test afterwards finds the lock file still on disk.
    Process.kill();
    Process.waitForFinished(10000);
  }
  // Waits in 10-second steps until a whole line is buffered. If a wait times out or the process
  // ends, it returns whatever is there, possibly empty. A silent helper then fails the ASSERT
  // instead of hanging the test.
  QString ReadLine() {
    while (!Process.canReadLine() && Process.waitForReadyRead(10000)) {
    }
    return QString::fromUtf8(Process.readLine()).trimmed();
  }

 private:
  QProcess Process;
};

// The helper holds the lock and keeps the work table database.DB open. This process is refused at
// every step: setting the directory, opening the work table, and creating it anew. Emptying the
// database directory leaves the other program's table file in place.
TEST(Session, AnotherRunningProgramKeepsItsWorkTable) {
  QTemporaryDir programDir;
  QDir(programDir.path()).mkdir("database");
  const QString databaseDir = programDir.filePath("database") + "/";
  LockHolder holder(programDir.path(), true);
  ASSERT_EQ(holder.ReadLine(), "locked");
  ASSERT_EQ(holder.ReadLine(), "open");
  const QString tableFile = databaseDir + "database.DB";
  ASSERT_TRUE(QFile::exists(tableFile));

  // This process plays the second Tabulo started on the same directory.
  TSession& session = TSession::Default();
  EXPECT_EQ(ErrorOf([&] { session.SetNetFileDir(programDir.path()); }),
            "Die Arbeitstabelle wird von einem anderen laufenden Tabulo benutzt.");
  EmptyDatabaseDirectory(databaseDir);
  EXPECT_TRUE(QFile::exists(tableFile));
  TTable table;
  EXPECT_EQ(ErrorOf([&] { OpenWorkTable(table, databaseDir, "database"); }),
            "Die Arbeitstabelle wird von einem anderen laufenden Tabulo benutzt.");
  {
    // Collects the messages shown while it lives. CreateWorkTable reports its failure through a
    // message as well as its false result.
    TestSupport::TMessageRecorder messages;
    EXPECT_FALSE(CreateWorkTable("database", 1, databaseDir));
    EXPECT_EQ(messages.LastText(), "Datenbank konnte nicht erstellt werden!");
  }
  EXPECT_TRUE(QFile::exists(tableFile));

  // Leave the shared session usable for the other tests.
  session.SetNetFileDir(QString());
  EXPECT_FALSE(session.NetDirInUseByOther());
}

// A lock file left by a killed process does not block: a new session takes the directory over and
// is not marked as blocked by another program.
TEST(Session, LockOfACrashedProgramIsTakenOver) {
  QTemporaryDir programDir;
  LockHolder holder(programDir.path());
  ASSERT_EQ(holder.ReadLine(), "locked");
  holder.Crash();
  ASSERT_TRUE(QFile::exists(QDir(programDir.path()).filePath(TSession::LockFileName())));
  TSession session;
  session.SetNetFileDir(programDir.path());
  EXPECT_FALSE(session.NetDirInUseByOther());
}

// The reverse of the test above: while this process holds the lock, the helper reports that it was
// refused, with the same message.
TEST(Session, AnotherProgramIsRefusedWhileThisOneRuns) {
  QTemporaryDir programDir;
  TSession mine;
  mine.SetNetFileDir(programDir.path());
  LockHolder holder(programDir.path());
  EXPECT_EQ(holder.ReadLine(),
            "refused: Die Arbeitstabelle wird von einem anderen laufenden Tabulo benutzt.");
}

}  // namespace
