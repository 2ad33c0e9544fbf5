#pragma once
// A prepared SQLite statement that finalizes itself, with the few binding and
// reading helpers the table store needs. Failures throw ETabuloError with the
// engine's own message.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

class TSqlStatement {
 public:
  TSqlStatement() = default;
  TSqlStatement(sqlite3* db, const QString& sql);
  ~TSqlStatement();
  TSqlStatement(TSqlStatement&& other) noexcept;
  TSqlStatement& operator=(TSqlStatement&& other) noexcept;
  TSqlStatement(const TSqlStatement&) = delete;
  TSqlStatement& operator=(const TSqlStatement&) = delete;

  bool Valid() const { return Stmt != nullptr; }
  void BindInt(int index, qint64 value);
  void BindNull(int index);
  // Binds a pointer for an SQL function of ours that asks for `type`.
  void BindPointer(int index, void* pointer, const char* type);
  // Binds the bytes as text without copying; they must outlive Step().
  void BindText(int index, QByteArrayView bytes);
  // The same for a BLOB.
  void BindBlob(int index, QByteArrayView bytes);
  bool Step();  // true while a row is available
  void Run();   // steps to the end, then resets
  void Reset();
  qint64 Int(int column) const;
  QByteArray Text(int column) const;
  // The bytes of a text column without a copy; valid until the next Step().
  QByteArrayView TextView(int column) const;

 private:
  void Check(int rc) const;
  sqlite3* Db = nullptr;
  sqlite3_stmt* Stmt = nullptr;
};

// Runs statements without results; throws on failure.
void ExecSql(sqlite3* db, const QString& sql);
// Quotes an identifier for SQL.
QString QuoteIdentifier(const QString& name);
// Throws the connection's last error.
[[noreturn]] void ThrowSqlError(sqlite3* db);
