#include "dbe/TSqlStatement.h"

#include <sqlite3.h>

#include <utility>

#include "dbe/EngineErrors.h"

void ThrowSqlError(sqlite3* db) { throw EngineErrors::FromConnection(db); }

TSqlStatement::TSqlStatement(sqlite3* db, const QString& sql) : Db(db) {
  const QByteArray text = sql.toUtf8();
  if (sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &Stmt, nullptr) !=
      SQLITE_OK) {
    sqlite3_finalize(Stmt);
    Stmt = nullptr;
    ThrowSqlError(db);
  }
}

TSqlStatement::~TSqlStatement() { sqlite3_finalize(Stmt); }

TSqlStatement::TSqlStatement(TSqlStatement&& other) noexcept
    : Db(std::exchange(other.Db, nullptr)), Stmt(std::exchange(other.Stmt, nullptr)) {}

TSqlStatement& TSqlStatement::operator=(TSqlStatement&& other) noexcept {
  if (this != &other) {
    sqlite3_finalize(Stmt);
    Db = std::exchange(other.Db, nullptr);
    Stmt = std::exchange(other.Stmt, nullptr);
  }
  return *this;
}

void TSqlStatement::Check(int rc) const {
  if (rc != SQLITE_OK) ThrowSqlError(Db);
}

void TSqlStatement::BindInt(int index, qint64 value) {
  Check(sqlite3_bind_int64(Stmt, index, value));
}

void TSqlStatement::BindNull(int index) { Check(sqlite3_bind_null(Stmt, index)); }

void TSqlStatement::BindPointer(int index, void* pointer, const char* type) {
  Check(sqlite3_bind_pointer(Stmt, index, pointer, type, nullptr));
}

void TSqlStatement::BindText(int index, QByteArrayView bytes) {
  // A null pointer would bind NULL; an empty value is stored as ''.
  static const char empty = 0;
  Check(sqlite3_bind_text(Stmt, index, bytes.isEmpty() ? &empty : bytes.data(),
                          static_cast<int>(bytes.size()), SQLITE_STATIC));
}

void TSqlStatement::BindBlob(int index, QByteArrayView bytes) {
  // A null pointer would bind NULL; an empty value is stored as a BLOB of
  // length 0.
  static const char empty = 0;
  Check(sqlite3_bind_blob(Stmt, index, bytes.isEmpty() ? &empty : bytes.data(),
                          static_cast<int>(bytes.size()), SQLITE_STATIC));
}

bool TSqlStatement::Step() {
  const int rc = sqlite3_step(Stmt);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  sqlite3_reset(Stmt);
  ThrowSqlError(Db);
}

void TSqlStatement::Run() {
  while (Step()) {
  }
  sqlite3_reset(Stmt);
}

void TSqlStatement::Reset() {
  sqlite3_reset(Stmt);
  sqlite3_clear_bindings(Stmt);
}

qint64 TSqlStatement::Int(int column) const { return sqlite3_column_int64(Stmt, column); }

QByteArray TSqlStatement::Text(int column) const { return TextView(column).toByteArray(); }

QByteArrayView TSqlStatement::TextView(int column) const {
  // The stored bytes as they are: asked for as text, the engine would first
  // make a terminated copy of each value read from a page. The connection is
  // used by one thread at a time (see TTableStore), so the value may be read
  // directly.
  sqlite3_value* value = sqlite3_column_value(Stmt, column);
  const auto* data = static_cast<const char*>(sqlite3_value_blob(value));
  return QByteArrayView(data, sqlite3_value_bytes(value));
}

void ExecSql(sqlite3* db, const QString& sql) {
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
  if (rc != SQLITE_OK) {
    const QString message = QString::fromUtf8(error ? error : sqlite3_errmsg(db));
    sqlite3_free(error);
    throw EngineErrors::FromCode(sqlite3_extended_errcode(db), message);
  }
}

QString QuoteIdentifier(const QString& name) {
  QString quoted = name;
  quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}
