#include "dbe/TStoreConnection.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include "dbe/DbeErrors.h"
#include "dbe/EngineErrors.h"
#include "dbe/TSqlStatement.h"

namespace {

QSet<QString>& OpenFiles() {
  static QSet<QString> files;
  return files;
}

QString CanonicalKey(const QString& file) {
  const QFileInfo info(file);
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

void InitializeEngine() {
  // Counting the engine's memory costs a lock per allocation and nothing
  // here reads the figures. This must precede the engine's initialisation
  // and is ignored when something else initialised it first.
  static const bool done = [] {
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    sqlite3_initialize();
    return true;
  }();
  (void)done;
}

}  // namespace

namespace TStoreConnection {

sqlite3* Open(const QString& file, int flags) {
  InitializeEngine();
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &db,
                                 flags | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    const QString message = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    const int code = db ? sqlite3_extended_errcode(db) : rc;
    sqlite3_close(db);
    throw EngineErrors::FromCode(code, message);
  }
  return db;
}

bool IsOpen(const QString& file) { return OpenFiles().contains(CanonicalKey(file)); }
void Register(const QString& file) { OpenFiles().insert(CanonicalKey(file)); }
void Unregister(const QString& file) { OpenFiles().remove(CanonicalKey(file)); }

void RemoveFileAndLeftovers(const QString& file) {
  QFile::remove(file + "-journal");
  QFile::remove(file + "-wal");
  QFile::remove(file + "-shm");
  QFile::remove(file);
}

TClosing::~TClosing() { sqlite3_close(Db); }

}  // namespace TStoreConnection

THelperConnection::THelperConnection(sqlite3* db, const QString& file) : Db(db) {
  if (!sqlite3_get_autocommit(Db)) return;
  try {
    // The exclusive lock goes with the next read in the normal mode.
    ExecSql(Db, "PRAGMA locking_mode=NORMAL; SELECT Value FROM TabuloTable LIMIT 1;");
    Released = true;
    Helper = TStoreConnection::Open(file, SQLITE_OPEN_READONLY);
    ExecSql(Helper, "PRAGMA cache_size=-8192;");
  } catch (...) {
    Close();
  }
}

THelperConnection::~THelperConnection() { Close(); }

void THelperConnection::Close() {
  sqlite3_close(Helper);
  Helper = nullptr;
  if (!Released) return;
  Released = false;
  // Should another program hold a shared lock just now, the store's next
  // write takes the exclusive lock instead.
  sqlite3_exec(Db, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;", nullptr, nullptr,
               nullptr);
}
