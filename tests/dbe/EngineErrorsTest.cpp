// The engine's failures reach the user as German sentences; the engine's
// own text only follows in parentheses.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "dbe/TSqlStatement.h"
#include "platform/core/TabuloError.h"

namespace {

// Holds one SQLite handle for the length of a case, and the destructor closes it even when the
// provoked failure throws. The flags default to read-write-create, so the read-only case can pass
// SQLITE_OPEN_READONLY.
struct TConnection {
  explicit TConnection(const QString& file,
                       int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) {
    Rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &Db, flags, nullptr);
  }
  ~TConnection() { sqlite3_close(Db); }
  sqlite3* Db = nullptr;
  int Rc = SQLITE_OK;
};

// Its no-error text can never match an expected message, since every expected text starts with
// "Datenbankfehler:".
QString ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const ETabuloError& e) {
    return e.message();
  }
  return QStringLiteral("(no error)");
}

// One kind of failure. Provoke must throw an ETabuloError whose message is the German sentence
// followed by the engine's text in parentheses.
struct TCase {
  const char* Name;
  // Provokes the failure on a connection to a file in `dir`.
  std::function<void(const QTemporaryDir& dir)> Provoke;
  QString German;
  QString Engine;
};

TEST(EngineErrors, EachKindOfFailureReadsInGerman) {
  const std::vector<TCase> cases = {
      {"full",
       [](const QTemporaryDir& dir) {
         TConnection c(dir.filePath("full.db"));
         // A 1024-byte page size with at most 3 pages cannot hold a 100000-byte blob, so the
         // insert fails as a full database.
         ExecSql(c.Db, "PRAGMA page_size=1024; CREATE TABLE t(v); PRAGMA max_page_count=3;");
         TSqlStatement insert(c.Db, "INSERT INTO t VALUES (zeroblob(100000))");
         insert.Run();
       },
       "Auf dem Datenträger der Arbeitstabelle ist nicht genug Platz frei.",
       "database or disk is full"},
      {"unknown function",
       [](const QTemporaryDir& dir) {
         TConnection c(dir.filePath("fn.db"));
         ExecSql(c.Db, "SELECT NoSuchFunction(1)");
       },
       "Die Arbeitstabelle kann den Vorgang nicht ausführen.", "no such function: NoSuchFunction"},
      {"not a database",
       [](const QTemporaryDir& dir) {
         // 4096 bytes of 'x' lack the SQLite header; the error appears when the statement is
         // prepared, which is when the file is first read.
         QFile f(dir.filePath("garbage.db"));
         f.open(QIODevice::WriteOnly);
         f.write(QByteArray(4096, 'x'));
         f.close();
         TConnection c(dir.filePath("garbage.db"));
         TSqlStatement(c.Db, "SELECT * FROM sqlite_master");
       },
       "Die Arbeitstabelle ist beschädigt.", "file is not a database"},
      {"read-only",
       [](const QTemporaryDir& dir) {
         {
           // The inner scope closes the writing connection before the read-only one opens.
           TConnection w(dir.filePath("ro.db"));
           ExecSql(w.Db, "CREATE TABLE t(v)");
         }
         TConnection c(dir.filePath("ro.db"), SQLITE_OPEN_READONLY);
         ExecSql(c.Db, "INSERT INTO t VALUES (1)");
       },
       "Die Arbeitstabelle ist schreibgeschützt.", "attempt to write a readonly database"},
  };
  for (const TCase& c : cases) {
    // Each case gets its own empty directory, so no file is shared between cases.
    QTemporaryDir dir;
    EXPECT_EQ(ErrorOf([&] { c.Provoke(dir); }),
              "Datenbankfehler: " + c.German + " (" + c.Engine + ")")
        << c.Name;
  }
}

}  // namespace
