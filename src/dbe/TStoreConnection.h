#pragma once
// Connections to table files and the registry of the files this process
// has open (a table file is used by one store at a time).
#include <QString>

struct sqlite3;

namespace TStoreConnection {

// Opens `file` with SQLite's open `flags`; throws ETabuloError when the
// engine refuses.
sqlite3* Open(const QString& file, int flags);

// The open-file registry, keyed by the canonical path.
bool IsOpen(const QString& file);
void Register(const QString& file);
void Unregister(const QString& file);

// Removes the file with the engine's journal files beside it.
void RemoveFileAndLeftovers(const QString& file);

// Closes the connection when it goes out of scope.
struct TClosing {
  sqlite3* Db;
  ~TClosing();
};

}  // namespace TStoreConnection

// A second connection that reads beside the store's own one. That one
// keeps the file locked exclusively; for as long as the helper lives it
// holds shared locks only, so that both can read side by side, and then it
// takes the exclusive lock back. Meanwhile nothing may write. Without an
// idle store connection (a transaction is open) or when the engine
// refuses, there is no helper (Get() is null).
class THelperConnection {
 public:
  // With the store's lock held.
  THelperConnection(sqlite3* db, const QString& file);
  // With the store's lock held, after the helper's statements are gone.
  ~THelperConnection();
  THelperConnection(const THelperConnection&) = delete;
  THelperConnection& operator=(const THelperConnection&) = delete;

  sqlite3* Get() const { return Helper; }

 private:
  void Close();
  sqlite3* Db;
  sqlite3* Helper = nullptr;
  bool Released = false;
};
