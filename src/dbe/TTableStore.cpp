// Opening a table file, and reading and writing single records.
#include "dbe/TTableStore.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include "dbe/DbeErrors.h"
#include "dbe/TBulkWriter.h"
#include "dbe/TPackedRecord.h"
#include "dbe/TSqlStatement.h"
#include "dbe/TStoreConnection.h"

void TTableStore::Create(const QString& file, const std::vector<TFieldDef>& fields,
                         const std::vector<TIndexDef>& indexes, const TStoreSizes& sizes) {
  // A file open in a store of this process is refused, so the rename never replaces a file that a
  // live connection holds.
  if (IsOpen(file)) throw DbeErrors::TableInUse(file);
  const QString fresh = file + ".new";
  // Clears a ".new" file and its leftovers from an earlier attempt that did not finish, so the
  // schema is built on a free path.
  TStoreConnection::RemoveFileAndLeftovers(fresh);
  try {
    TStoreSchema::Create(fresh, fields, indexes, sizes.FieldsPerPart);
  } catch (...) {
    // Until the rename, only the ".new" path has been touched, so dropping it leaves any existing
    // table as it was.
    TStoreConnection::RemoveFileAndLeftovers(fresh);
    throw;
  }
  // The old file's journal is removed before the rename, so the new database never finds a journal
  // that belonged to the old one.
  QFile::remove(file + "-journal");
  // std::rename takes local 8-bit paths, which QFile::encodeName provides. If it fails, the fresh
  // file is removed and the old one stays.
  if (std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(file).constData()) != 0) {
    TStoreConnection::RemoveFileAndLeftovers(fresh);
    throw DbeErrors::DatabaseError(
        QStringLiteral("Tabellendatei kann nicht ersetzt werden: %1").arg(file));
  }
}

bool TTableStore::IsOpen(const QString& file) { return TStoreConnection::IsOpen(file); }

TTableStore::TTableStore(const QString& file, const TStoreSizes& sizes)
    : FilePath(file), SizeSettings(sizes) {
  // The existence check comes first, because opening is done without a create flag and a missing
  // file must be reported as TableNotFound.
  if (!QFileInfo(file).isFile()) throw DbeErrors::TableNotFound(file);
  if (IsOpen(file)) throw DbeErrors::TableInUse(file);
  Db = TStoreConnection::Open(file, SQLITE_OPEN_READWRITE);
  try {
    // One connection owns the file while it is open; a scratch table needs
    // no durability, but a failed statement must still roll back, so the
    // journal stays, in memory.
    ExecSql(Db,
            "PRAGMA locking_mode=EXCLUSIVE; PRAGMA journal_mode=MEMORY; PRAGMA synchronous=OFF; "
            "PRAGMA cache_size=-8192; PRAGMA temp_store=MEMORY;");
    // NextId comes from the stored catalog rather than from the largest ID, and Remove never
    // lowers it.
    Catalog = TStoreSchema::Load(Db, file);
    NextId = Catalog.NextId;
    // Take the exclusive lock now, not at the first write, so that no other
    // connection can read a table that is about to change.
    ExecSql(Db, "BEGIN EXCLUSIVE; COMMIT;");
  } catch (...) {
    // A constructor that throws gets no destructor call, so the handle has to be closed here.
    sqlite3_close(Db);
    Db = nullptr;
    throw;
  }
  // Gives one statement slot per part table, indexed by part number. Prepared fills each slot on
  // first use.
  PartStatements.resize(static_cast<std::size_t>(Catalog.PartCount()));
  // Registration comes last, so a failed open leaves IsOpen false for this file.
  TStoreConnection::Register(file);
}

TTableStore::~TTableStore() {
  // A pending bulk load is finished before the connection goes. Its errors are swallowed because a
  // destructor must not throw.
  if (Bulk) {
    try {
      EndBulk();
    } catch (...) {
    }
  }
  // The writer and every statement are dropped before sqlite3_close, which does not close a
  // connection that still has unfinalized statements.
  Writer.reset();
  PartStatements.clear();
  NextIdStatement.reset();
  sqlite3_close(Db);
  // Unregistering after the close keeps IsOpen true until the handle is really gone.
  TStoreConnection::Unregister(FilePath);
}

std::vector<int> TTableStore::ReadIds() {
  std::lock_guard<std::mutex> lock(DbLock);
  std::vector<int> ids;
  // Part table 0 is enough, because every part table holds the same IDs.
  const QString table = TStoreSchema::PartTable(0);
  // The largest ID bounds the count and, unlike counting, costs no walk
  // over the table.
  TSqlStatement query(Db, QStringLiteral("SELECT max(ID) FROM %1").arg(table));
  // With IDs 1, 2 and 5 stored, the maximum 5 reserves room for 5 entries and 3 are filled. A
  // negative maximum is clamped to 0, so nothing is reserved.
  if (query.Step()) ids.reserve(static_cast<std::size_t>(std::max<qint64>(query.Int(0), 0)));
  TSqlStatement all(Db, QStringLiteral("SELECT ID FROM %1").arg(table));
  while (all.Step()) ids.push_back(static_cast<int>(all.Int(0)));
  return ids;
}

// With table bounds 3 and 10, {3, 7, 10} agrees (3 IDs fit within 8), while 9 IDs from 3 to 10 do
// not. The check relies on `ids` being ascending, and an empty table agrees only with an empty
// list.
bool TTableStore::IdsAgree(const std::vector<int>& ids) {
  std::lock_guard<std::mutex> lock(DbLock);
  const std::optional<std::pair<qint64, qint64>> bounds = IdBounds();
  if (!bounds) return ids.empty();
  const auto [first, last] = *bounds;
  return !ids.empty() && ids.front() == first && ids.back() == last &&
         static_cast<qint64>(ids.size()) <= last - first + 1;
}

// `parts` needs room for PartCount() entries. The function stops at the first part without the ID,
// leaving earlier entries filled.
bool TTableStore::ReadParts(int id, QByteArray* parts) {
  std::lock_guard<std::mutex> lock(DbLock);
  for (int p = 0; p < Catalog.PartCount(); ++p) {
    TSqlStatement& query = Prepared(PartStatements[static_cast<std::size_t>(p)].Record, [&] {
      return QStringLiteral("SELECT Data FROM %1 WHERE ID = ?").arg(TStoreSchema::PartTable(p));
    });
    query.BindInt(1, id);
    const bool found = query.Step();
    // The view points into SQLite's row buffer, which is valid only until the statement is stepped
    // again or reset, so the bytes are copied.
    if (found) parts[p] = query.TextView(0).toByteArray();
    // The reset comes before the early return, so the cached statement can be bound again on the
    // next call.
    query.Reset();
    if (!found) return false;
  }
  return true;
}

// `ids` needs room for maxRows entries and `parts` for maxRows * PartCount(). Part p of row r
// lands at r * PartCount() + p; with 3 parts, row 2 part 1 goes to index 7.
int TTableStore::ReadRange(int first, int last, int* ids, QByteArray* parts, int maxRows) {
  std::lock_guard<std::mutex> lock(DbLock);
  const int partCount = Catalog.PartCount();
  int count = 0;
  for (int p = 0; p < partCount; ++p) {
    TSqlStatement& query = Prepared(PartStatements[static_cast<std::size_t>(p)].Range, [&] {
      return QStringLiteral("SELECT ID, Data FROM %1 WHERE ID BETWEEN ? AND ?")
          .arg(TStoreSchema::PartTable(p));
    });
    query.BindInt(1, first);
    query.BindInt(2, last);
    int rows = 0;
    try {
      // Every part table holds the same IDs.
      for (; rows < maxRows && query.Step(); ++rows) {
        if (p == 0) ids[rows] = static_cast<int>(query.Int(0));
        parts[static_cast<std::size_t>(rows) * static_cast<std::size_t>(partCount) +
              static_cast<std::size_t>(p)] = query.TextView(1).toByteArray();
      }
    } catch (...) {
      // The statement is reset before rethrowing, so the cached statement stays usable.
      query.Reset();
      throw;
    }
    query.Reset();
    // The count and the IDs are taken from part 0 only.
    if (p == 0) count = rows;
  }
  return count;
}

bool TTableStore::ReadRecord(int id, QByteArray* values) {
  std::vector<QByteArray> parts(static_cast<std::size_t>(Catalog.PartCount()));
  // ReadParts takes DbLock itself, so no lock is held here. `values` needs room for FieldCount()
  // entries.
  if (!ReadParts(id, parts.data())) return false;
  values[0] = QByteArray::number(id);
  for (int p = 0; p < Catalog.PartCount(); ++p) {
    TPackedRecord::TReader reader(parts[static_cast<std::size_t>(p)]);
    // Values go in by field number. If FirstField(1) were 4 with FieldsIn(1) 2, part 1 would fill
    // values[4] and values[5].
    const int first = Catalog.FirstField(p);
    for (int k = 0; k < Catalog.FieldsIn(p); ++k) values[first + k] = reader.Take().toByteArray();
  }
  return true;
}

QByteArray TTableStore::ReadValue(int id, int field) {
  // The ID needs no database access; id 42 gives "42".
  if (field == 0) return QByteArray::number(id);
  std::lock_guard<std::mutex> lock(DbLock);
  const int p = Catalog.PartOf(field);
  TSqlStatement& query = Prepared(PartStatements[static_cast<std::size_t>(p)].Record, [&] {
    return QStringLiteral("SELECT Data FROM %1 WHERE ID = ?").arg(TStoreSchema::PartTable(p));
  });
  query.BindInt(1, id);
  QByteArray value;
  // A missing record gives an empty array, the same as an empty value.
  if (query.Step())
    value = TPackedRecord::ValueAt(query.TextView(0), Catalog.SlotOf(field)).toByteArray();
  query.Reset();
  return value;
}

void TTableStore::ScanField(int field,
                            const std::function<void(int id, QByteArrayView value)>& visit) {
  // DbLock is held while `visit` runs, and std::mutex is not recursive, so `visit` must not call
  // store methods that lock it.
  std::lock_guard<std::mutex> lock(DbLock);
  const int p = field == 0 ? 0 : Catalog.PartOf(field);
  const int slot = field == 0 ? 0 : Catalog.SlotOf(field);
  TSqlStatement query(Db,
                      QStringLiteral("SELECT ID, Data FROM %1").arg(TStoreSchema::PartTable(p)));
  // Kept outside the loop, so the view handed to `visit` stays valid for the whole call.
  QByteArray idText;
  while (query.Step()) {
    const int id = static_cast<int>(query.Int(0));
    if (field == 0) {
      idText = QByteArray::number(id);
      visit(id, idText);
    } else {
      visit(id, TPackedRecord::ValueAt(query.TextView(1), slot));
    }
  }
}

void TTableStore::PackParts(const QByteArray* values, std::vector<QByteArray>& parts) const {
  // Each part starts empty, so bytes from an earlier use of `parts` are never carried over.
  parts.assign(static_cast<std::size_t>(Catalog.PartCount()), QByteArray());
  for (int p = 0; p < Catalog.PartCount(); ++p)
    TPackedRecord::Append(parts[static_cast<std::size_t>(p)], values + Catalog.FirstField(p),
                          Catalog.FieldsIn(p));
}

// The caller holds DbLock and has a transaction open, so the stored NextId commits or rolls back
// together with the record.
void TTableStore::SaveNextId() {
  TSqlStatement& update = Prepared(NextIdStatement, [] {
    return QStringLiteral("UPDATE TabuloTable SET Value = ? WHERE Key = 'NextId'");
  });
  update.BindInt(1, NextId);
  update.Run();
}

// Writes every part of the record in one transaction.
void TTableStore::WriteParts(bool insert, int id, const QByteArray* values) {
  std::vector<QByteArray> parts;
  // Packing happens before BEGIN, so a packing failure leaves no open transaction.
  PackParts(values, parts);
  ExecSql(Db, "BEGIN");
  // Points at the statement whose Run is in progress, so a failure resets only that one; the
  // others have already finished.
  TSqlStatement* running = nullptr;
  try {
    for (int p = 0; p < Catalog.PartCount(); ++p) {
      const QString table = TStoreSchema::PartTable(p);
      TPartStatements& statements = PartStatements[static_cast<std::size_t>(p)];
      TSqlStatement& statement =
          insert
              ? Prepared(statements.Insert,
                         [&] { return QStringLiteral("INSERT INTO %1 VALUES (?, ?)").arg(table); })
              : Prepared(statements.Update, [&] {
                  return QStringLiteral("UPDATE %1 SET Data = ? WHERE ID = ?").arg(table);
                });
      running = &statement;
      const QByteArray& part = parts[static_cast<std::size_t>(p)];
      // The two statements take their parameters in opposite order: INSERT binds (ID, Data) and
      // UPDATE binds (Data, ID).
      if (insert) {
        statement.BindInt(1, id);
        statement.BindBlob(2, part);
      } else {
        statement.BindBlob(1, part);
        statement.BindInt(2, id);
      }
      statement.Run();
      running = nullptr;
    }
    if (insert) SaveNextId();
    ExecSql(Db, "COMMIT");
  } catch (...) {
    if (running) running->Reset();
    // The raw call ignores its own result, so a failing ROLLBACK cannot replace the error being
    // rethrown.
    sqlite3_exec(Db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

void TTableStore::InsertAt(int id, const QByteArray* values) {
  std::lock_guard<std::mutex> lock(DbLock);
  const int nextId = NextId;
  try {
    // NextId rises only when `id` reaches it: with NextId 10, id 12 makes it 13 and id 5 leaves it
    // at 10.
    if (id >= NextId) NextId = id + 1;
    WriteParts(true, id, values);
  } catch (...) {
    // WriteParts has rolled back the stored counter, so the counter in memory is restored to
    // match.
    NextId = nextId;
    throw;
  }
}

int TTableStore::Insert(const QByteArray* values) {
  std::lock_guard<std::mutex> lock(DbLock);
  // With NextId 7, the record gets 7 and NextId becomes 8. A failure sets it back to 7.
  const int id = NextId++;
  try {
    WriteParts(true, id, values);
  } catch (...) {
    NextId = id;
    throw;
  }
  return id;
}

void TTableStore::Update(int id, const QByteArray* values) {
  std::lock_guard<std::mutex> lock(DbLock);
  // NextId is neither read nor changed on this path.
  WriteParts(false, id, values);
}

void TTableStore::Remove(int id) {
  std::lock_guard<std::mutex> lock(DbLock);
  // The record is deleted from every part table in one transaction, so a failure leaves all of its
  // parts in place.
  ExecSql(Db, "BEGIN");
  try {
    for (int p = 0; p < Catalog.PartCount(); ++p) {
      TSqlStatement& remove = Prepared(PartStatements[static_cast<std::size_t>(p)].Delete, [&] {
        return QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(TStoreSchema::PartTable(p));
      });
      remove.BindInt(1, id);
      remove.Run();
    }
    ExecSql(Db, "COMMIT");
  } catch (...) {
    sqlite3_exec(Db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}
