// The bulk load of a table store: records packed into batches on the
// caller's thread, stored by a writer thread in one transaction.
#include <sqlite3.h>

#include <algorithm>
#include <cstring>

#include "dbe/DbeErrors.h"
#include "dbe/TBulkWriter.h"
#include "dbe/TPackedRecord.h"
#include "dbe/TTableStore.h"

// Calling this again during a load does nothing. Under DbLock it prepares each part's insert
// statements, opens the transaction and records BulkFirstId, which AbortBulk uses to restore
// NextId.
void TTableStore::BeginBulk() {
  if (Bulk) return;
  std::lock_guard<std::mutex> lock(DbLock);
  int maxId = 0;
  {
    TSqlStatement query(Db,
                        QStringLiteral("SELECT max(ID) FROM %1").arg(TStoreSchema::PartTable(0)));
    if (query.Step()) maxId = static_cast<int>(query.Int(0));
  }
  // With no deleted records at the end the engine's own next key is NextId,
  // and letting it assign the key saves a lookup per record.
  BulkRowIdsMatch = maxId + 1 == NextId;
  for (int p = 0; p < Catalog.PartCount(); ++p) {
    TPartStatements& statements = PartStatements[static_cast<std::size_t>(p)];
    const QString table = TStoreSchema::PartTable(p);
    Prepared(statements.BulkOne,
             [&] { return QStringLiteral("INSERT INTO %1 VALUES (?, ?)").arg(table); });
    // With BulkRowsPerStatement 4 the group statement has four "(?, ?)" rows. A setting of 1 or
    // less prepares only the single-row statement.
    const int group = std::max(1, SizeSettings.BulkRowsPerStatement);
    if (group > 1)
      Prepared(statements.BulkGroup, [&] {
        QString sql = QStringLiteral("INSERT INTO %1 VALUES (?, ?)").arg(table);
        for (int r = 1; r < group; ++r) sql += QStringLiteral(", (?, ?)");
        return sql;
      });
  }
  ExecSql(Db, "BEGIN");
  BulkFirstId = NextId;
  Bulk = true;
}

// Packs one record into the current batch and returns its ID. Values index 0 belongs to field 1.
// Values beyond FieldCount() - 1 are ignored, and missing ones are simply absent.
int TTableStore::BulkInsert(const QByteArrayView* values, int count) {
  if (!Bulk) throw DbeErrors::NotLoading();
  const int parts = Catalog.PartCount();
  if (!Current) {
    Current = std::make_unique<TBatch>();
    Current->FirstId = NextId;
    Current->Bytes.reserve(static_cast<qsizetype>(SizeSettings.BulkBatchRows) * 16 *
                           static_cast<std::size_t>(FieldCount()));
    Current->Ends.reserve(static_cast<std::size_t>(SizeSettings.BulkBatchRows * parts));
  }
  TBatch& batch = *Current;
  const int fields = std::min(count, FieldCount() - 1);
  // This is an upper bound: every value's bytes plus one terminator each. The trimming below can
  // only shrink it.
  std::size_t needed = static_cast<std::size_t>(std::max(fields, 0));
  for (int k = 0; k < fields; ++k) needed += static_cast<std::size_t>(values[k].size());
  std::size_t used = static_cast<std::size_t>(batch.Bytes.size());
  if (batch.Bytes.capacity() < static_cast<qsizetype>(used + needed))
    batch.Bytes.reserve(2 * static_cast<qsizetype>(used + needed));
  // The buffer is resized before copying, so `base` stays valid for the whole record.
  batch.Bytes.resize(static_cast<qsizetype>(used + needed));
  char* const base = batch.Bytes.data();
  for (int p = 0; p < parts; ++p) {
    const int first = Catalog.FirstField(p) - 1;
    const int last = std::min(fields, first + Catalog.FieldsIn(p));
    const std::size_t start = used;
    for (int k = first; k < last; ++k) {
      const QByteArrayView value = values[k];
      // An empty value may come as a null pointer, which memcpy must not
      // see even for a length of 0.
      if (!value.isEmpty())
        std::memcpy(base + used, value.data(), static_cast<std::size_t>(value.size()));
      used += static_cast<std::size_t>(value.size());
      base[used++] = '\0';
    }
    // Empty values at the end of the part go.
    while (used > start && base[used - 1] == '\0' && (used - 1 == start || base[used - 2] == '\0'))
      --used;
    // Ends holds absolute offsets into Bytes, one per part, row after row. Row r, part p sits at
    // index r * parts + p.
    batch.Ends.push_back(used);
  }
  batch.Bytes.resize(static_cast<qsizetype>(used));
  ++batch.Count;
  const int id = NextId++;
  // A full batch goes to the writer, which is created on first use. If Push fails, Finish rethrows
  // the writer's error through AbortBulk. Only if Finish returns normally is the generic "Laden
  // abgebrochen" raised.
  if (batch.Count >= SizeSettings.BulkBatchRows) {
    if (!Writer) Writer = std::make_unique<TBulkWriter>(*this);
    if (!Writer->Push(std::move(Current))) {
      try {
        Writer->Finish();
      } catch (...) {
        AbortBulk(std::current_exception());
      }
      AbortBulk(
          std::make_exception_ptr(DbeErrors::DatabaseError(QStringLiteral("Laden abgebrochen"))));
    }
  }
  return id;
}

// Callers hold DbLock. Each part's rows go in groups, with the remainder inserted one at a time:
// for Count 10 and group 4 that is 4, 4, 1, 1.
void TTableStore::StoreBatch(const TBatch& batch) {
  const int parts = Catalog.PartCount();
  const int group = std::max(1, SizeSettings.BulkRowsPerStatement);
  for (int p = 0; p < parts; ++p) {
    TPartStatements& statements = PartStatements[static_cast<std::size_t>(p)];
    for (int row = 0; row < batch.Count;) {
      const int rows = group > 1 && batch.Count - row >= group ? group : 1;
      TSqlStatement& insert = rows > 1 ? *statements.BulkGroup : *statements.BulkOne;
      for (int r = 0; r < rows; ++r, ++row) {
        const std::size_t at = static_cast<std::size_t>(row) * static_cast<std::size_t>(parts) +
                               static_cast<std::size_t>(p);
        const std::size_t begin = at == 0 ? 0 : batch.Ends[at - 1];
        // Binding NULL lets the engine pick the key. The check after each part confirms that the
        // last key it picked equals FirstId + Count - 1.
        if (BulkRowIdsMatch)
          insert.BindNull(2 * r + 1);
        else
          insert.BindInt(2 * r + 1, batch.FirstId + row);
        insert.BindBlob(2 * r + 2, QByteArrayView(batch.Bytes.constData() + begin,
                                                  static_cast<qsizetype>(batch.Ends[at] - begin)));
      }
      insert.Run();
    }
    if (BulkRowIdsMatch && batch.Count > 0 &&
        sqlite3_last_insert_rowid(Db) != batch.FirstId + batch.Count - 1)
      throw DbeErrors::DatabaseError(QStringLiteral("unerwartete Datensatznummer"));
  }
}

// Never returns. It drops the writer and any pending batch, resets the statements, rolls back only
// if a transaction is open, restores NextId and rethrows `error`.
void TTableStore::AbortBulk(std::exception_ptr error) {
  Writer.reset();
  Current.reset();
  {
    std::lock_guard<std::mutex> lock(DbLock);
    for (TPartStatements& statements : PartStatements) {
      if (statements.BulkOne) statements.BulkOne->Reset();
      if (statements.BulkGroup) statements.BulkGroup->Reset();
    }
    if (!sqlite3_get_autocommit(Db)) sqlite3_exec(Db, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  NextId = BulkFirstId;
  Bulk = false;
  std::rethrow_exception(error);
}

void TTableStore::EndBulk() {
  if (!Bulk) return;
  try {
    // The last partial batch goes to the writer if one exists. Otherwise it is stored directly
    // under DbLock.
    if (Current && Current->Count > 0) {
      if (Writer) {
        Writer->Push(std::move(Current));
      } else {
        std::lock_guard<std::mutex> lock(DbLock);
        StoreBatch(*Current);
      }
    }
    Current.reset();
    if (Writer) {
      // The writer is moved out first, so AbortBulk finds Writer empty if Finish throws.
      std::unique_ptr<TBulkWriter> writer = std::move(Writer);
      writer->Finish();
    }
    // The statements are reset before SaveNextId and COMMIT. Any failure rolls back through
    // AbortBulk, so Bulk is cleared here only on success.
    std::lock_guard<std::mutex> lock(DbLock);
    for (TPartStatements& statements : PartStatements) {
      if (statements.BulkOne) statements.BulkOne->Reset();
      if (statements.BulkGroup) statements.BulkGroup->Reset();
    }
    SaveNextId();
    ExecSql(Db, "COMMIT");
  } catch (...) {
    AbortBulk(std::current_exception());
  }
  Bulk = false;
}
