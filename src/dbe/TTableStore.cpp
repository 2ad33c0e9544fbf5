#include "dbe/TTableStore.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <thread>

#include "dbe/DbeErrors.h"
#include "dbe/EngineErrors.h"
#include "dbe/TSqlStatement.h"

namespace {

// Files opened by stores of this process.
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

// Where a scan's statement puts the records: the batch being filled.
struct TBatchSlot {
  TRecordBatch* Batch = nullptr;
};
const char* const BatchSlotType = "TabuloBatchSlot";

// SQL function CollectRecord(slot, id, value, ...): appends the record to
// the batch in the slot (bound as a pointer). Taking all values of a record
// in one call is far cheaper than asking the engine for each of them.
void CollectRecord(sqlite3_context* context, int argc, sqlite3_value** argv) {
  auto* slot = static_cast<TBatchSlot*>(sqlite3_value_pointer(argv[0], BatchSlotType));
  if (!slot || !slot->Batch || argc < 2) {
    sqlite3_result_error(context, "CollectRecord: no batch", -1);
    return;
  }
  TRecordBatch& batch = *slot->Batch;
  try {
    batch.Ids.push_back(static_cast<int>(sqlite3_value_int64(argv[1])));
    for (int k = 2; k < argc; ++k) {
      // As stored: asked for as text, the engine would first make a
      // terminated copy.
      const auto* data = static_cast<const char*>(sqlite3_value_blob(argv[k]));
      const int size = sqlite3_value_bytes(argv[k]);
      batch.Lengths.push_back(size);
      batch.Bytes.insert(batch.Bytes.end(), data, data + size);
    }
    ++batch.Count;
  } catch (const std::bad_alloc&) {
    sqlite3_result_error_nomem(context);
  }
}

// Where VisitRecord hands the records: the visitor and room for the views.
struct TVisitSlot {
  const std::function<void(int id, const QByteArrayView* values)>* Visit = nullptr;
  std::vector<QByteArrayView> Values;
  std::exception_ptr Error;
};
const char* const VisitSlotType = "TabuloVisitSlot";

// SQL function VisitRecord(slot, id, value, ...): calls the slot's visitor
// with views of the values as the engine holds them.
void VisitRecord(sqlite3_context* context, int argc, sqlite3_value** argv) {
  auto* slot = static_cast<TVisitSlot*>(sqlite3_value_pointer(argv[0], VisitSlotType));
  if (!slot || !slot->Visit || argc < 2 ||
      slot->Values.size() < static_cast<std::size_t>(argc - 2)) {
    sqlite3_result_error(context, "VisitRecord: no visitor", -1);
    return;
  }
  for (int k = 2; k < argc; ++k)
    slot->Values[static_cast<std::size_t>(k - 2)] = QByteArrayView(
        static_cast<const char*>(sqlite3_value_blob(argv[k])), sqlite3_value_bytes(argv[k]));
  try {
    (*slot->Visit)(static_cast<int>(sqlite3_value_int64(argv[1])), slot->Values.data());
  } catch (...) {
    slot->Error = std::current_exception();
    sqlite3_result_error(context, "VisitRecord: stopped", -1);
  }
}

sqlite3* OpenConnection(const QString& file, int flags) {
  InitializeEngine();
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &db, flags | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  if (rc == SQLITE_OK)
    rc = sqlite3_create_function_v2(db, "CollectRecord", -1, SQLITE_UTF8 | SQLITE_DIRECTONLY,
                                    nullptr, CollectRecord, nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK)
    rc = sqlite3_create_function_v2(db, "VisitRecord", -1, SQLITE_UTF8 | SQLITE_DIRECTONLY, nullptr,
                                    VisitRecord, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    const QString message = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    const int code = db ? sqlite3_extended_errcode(db) : rc;
    sqlite3_close(db);
    throw EngineErrors::FromCode(code, message);
  }
  return db;
}

// The value up to its first NUL byte.
QByteArrayView CutAtNul(QByteArrayView value) {
  if (value.isEmpty()) return value;
  const void* nul = std::memchr(value.data(), 0, static_cast<size_t>(value.size()));
  return nul ? value.first(static_cast<const char*>(nul) - value.data()) : value;
}

void RemoveFileAndLeftovers(const QString& file) {
  QFile::remove(file + "-journal");
  QFile::remove(file + "-wal");
  QFile::remove(file + "-shm");
  QFile::remove(file);
}

struct TClosingConnection {
  sqlite3* Db;
  ~TClosingConnection() { sqlite3_close(Db); }
};

QString FieldColumn(const QString& name) { return QuoteIdentifier(name); }

}  // namespace

// Records packed for the writer: the values of all rows back to back.
struct TTableStore::TBatch {
  static constexpr int Rows = 4096;
  int FirstId = 0;
  int Count = 0;
  QByteArray Bytes;
  std::vector<int> Lengths;  // Count rows of N lengths
};

// Stores batches on its own thread, in the order they were pushed. At most
// two batches wait, so memory stays small when the engine is the slower side.
class TTableStore::TBulkWriter {
 public:
  explicit TBulkWriter(TTableStore& store) : Store(store), Thread([this] { Run(); }) {}
  ~TBulkWriter() { Finish(); }
  TBulkWriter(const TBulkWriter&) = delete;
  TBulkWriter& operator=(const TBulkWriter&) = delete;

  void Push(std::unique_ptr<TBatch> batch) {
    std::unique_lock<std::mutex> lock(Mutex);
    Changed.wait(lock, [&] { return Queue.size() < 2 || Error; });
    if (Error) return;  // the load is over; the caller learns it next
    Queue.push_back(std::move(batch));
    Changed.notify_all();
  }
  // Waits until every pushed batch is stored or the writer failed.
  void Finish() {
    {
      std::lock_guard<std::mutex> lock(Mutex);
      Finishing = true;
      Changed.notify_all();
    }
    if (Thread.joinable()) Thread.join();
  }
  std::exception_ptr Failure() {
    std::lock_guard<std::mutex> lock(Mutex);
    return Error;
  }

 private:
  void Run() {
    for (;;) {
      std::unique_ptr<TBatch> batch;
      {
        std::unique_lock<std::mutex> lock(Mutex);
        Changed.wait(lock, [&] { return !Queue.empty() || Finishing; });
        if (Queue.empty()) return;
        batch = std::move(Queue.front());
        Queue.pop_front();
        Changed.notify_all();
        if (Error) continue;
      }
      try {
        std::lock_guard<std::mutex> db(Store.DbLock);
        Store.StoreBatch(*batch);
      } catch (...) {
        std::lock_guard<std::mutex> lock(Mutex);
        Error = std::current_exception();
        Changed.notify_all();
      }
    }
  }

  TTableStore& Store;
  std::mutex Mutex;
  std::condition_variable Changed;
  std::deque<std::unique_ptr<TBatch>> Queue;
  bool Finishing = false;
  std::exception_ptr Error;
  std::thread Thread;  // last: starts once the members above exist
};

// Reads ID ranges of a scan on a thread of its own, through its own
// statement, into batches that the caller takes in order; the last batch of
// a range says so. A few batches circulate, so the reader stays only that
// far ahead and its memory is small and allocated once.
class TTableStore::TScanReader {
 public:
  // `query` collects the records whose ID lies between its parameters 1
  // and 2 into the batch slot bound as parameter 3; `lock`, when given, is
  // held while the query runs (the store's own connection, which the caller
  // may use between batches).
  TScanReader(TSqlStatement& query, std::mutex* lock, std::vector<std::pair<int, int>> ranges)
      : Query(query), Lock(lock), Ranges(std::move(ranges)) {
    for (TRecordBatch& batch : Batches) Free.push_back(&batch);
    Thread = std::thread([this] { Run(); });
  }
  ~TScanReader() {
    {
      std::lock_guard<std::mutex> lock(Mutex);
      Stop = true;
      Changed.notify_all();
    }
    Thread.join();
  }
  TScanReader(const TScanReader&) = delete;
  TScanReader& operator=(const TScanReader&) = delete;

  // The next batch in order, or nullptr after the last (or throws the
  // reader's error). The caller gives it back with Release().
  TRecordBatch* Next() {
    std::unique_lock<std::mutex> lock(Mutex);
    Changed.wait(lock, [&] { return !Full.empty() || Done; });
    if (!Full.empty()) {
      TRecordBatch* batch = Full.front();
      Full.pop_front();
      return batch;
    }
    if (Error) std::rethrow_exception(Error);
    return nullptr;
  }
  void Release(TRecordBatch* batch) {
    std::lock_guard<std::mutex> lock(Mutex);
    Free.push_back(batch);
    Changed.notify_all();
  }

 private:
  static constexpr std::size_t MaxBytes = 1 << 20;

  void Run() {
    try {
      for (const auto& [first, last] : Ranges) {
        bool started = false;
        for (bool more = true; more;) {
          TRecordBatch* batch = nullptr;
          {
            std::unique_lock<std::mutex> lock(Mutex);
            Changed.wait(lock, [&] { return !Free.empty() || Stop; });
            if (Stop) return;
            batch = Free.front();
            Free.pop_front();
          }
          batch->Clear();
          Slot.Batch = batch;
          {
            std::unique_lock<std::mutex> db;
            if (Lock) db = std::unique_lock<std::mutex>(*Lock);
            if (!started) {
              Query.BindInt(1, first);
              Query.BindInt(2, last);
              Query.BindPointer(3, &Slot, BatchSlotType);
              started = true;
            }
            // Each step collects one record (see CollectRecord).
            while (batch->Bytes.size() < MaxBytes) {
              if (!Query.Step()) {
                Query.Reset();
                more = false;
                break;
              }
            }
          }
          batch->EndsRange = !more;
          std::lock_guard<std::mutex> lock(Mutex);
          Full.push_back(batch);
          Changed.notify_all();
        }
      }
    } catch (...) {
      std::lock_guard<std::mutex> lock(Mutex);
      Error = std::current_exception();
    }
    std::lock_guard<std::mutex> lock(Mutex);
    Done = true;
    Changed.notify_all();
  }

  TSqlStatement& Query;
  std::mutex* Lock;
  const std::vector<std::pair<int, int>> Ranges;
  TBatchSlot Slot;
  TRecordBatch Batches[4];
  std::mutex Mutex;
  std::condition_variable Changed;
  std::deque<TRecordBatch*> Free, Full;
  bool Stop = false;
  bool Done = false;
  std::exception_ptr Error;
  std::thread Thread;  // last: starts once the members above exist
};

// A second connection that reads beside the store's own one. That one
// keeps the file locked exclusively (see the constructor of the store); for
// as long as the helper lives it holds shared locks only, so that both can
// read side by side, and then it takes the exclusive lock back. Meanwhile
// nothing may write. Without an idle store connection (a transaction is
// open) or when the engine refuses, there is no helper.
class TTableStore::THelperConnection {
 public:
  // With the store's lock held.
  THelperConnection(sqlite3* db, const QString& file) : Db(db) {
    if (!sqlite3_get_autocommit(Db)) return;
    try {
      // The exclusive lock goes with the next read in the normal mode.
      ExecSql(Db, "PRAGMA locking_mode=NORMAL; SELECT Value FROM TabuloTable LIMIT 1;");
      Released = true;
      Helper = OpenConnection(file, SQLITE_OPEN_READONLY);
      ExecSql(Helper, "PRAGMA cache_size=-8192;");
    } catch (...) {
      Close();
    }
  }
  // With the store's lock held, after the helper's statements are gone.
  ~THelperConnection() { Close(); }
  THelperConnection(const THelperConnection&) = delete;
  THelperConnection& operator=(const THelperConnection&) = delete;

  sqlite3* Get() const { return Helper; }

 private:
  void Close() {
    sqlite3_close(Helper);
    Helper = nullptr;
    if (!Released) return;
    Released = false;
    // Should another program hold a shared lock just now, the store's next
    // write takes the exclusive lock instead.
    sqlite3_exec(Db, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;", nullptr, nullptr,
                 nullptr);
  }

  sqlite3* Db;
  sqlite3* Helper = nullptr;
  bool Released = false;
};

void TTableStore::Create(const QString& file, const std::vector<TFieldDef>& fields,
                         const std::vector<TIndexDef>& indexes) {
  // The dataset needs the auto-increment key first, then string fields.
  if (fields.empty() || fields[0].Type != TFieldType::ftAutoInc)
    throw DbeErrors::BadDefinition(QStringLiteral("das erste Feld muss ein Zählerfeld sein"));
  QStringList names;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const TFieldDef& f = fields[i];
    if (i > 0 && f.Type != TFieldType::ftString)
      throw DbeErrors::BadDefinition(QStringLiteral("Feld '%1' ist kein Textfeld").arg(f.Name));
    if (f.Name.isEmpty() || names.contains(f.Name, Qt::CaseInsensitive))
      throw DbeErrors::BadDefinition(QStringLiteral("Feldname '%1'").arg(f.Name));
    names << f.Name;
  }
  QStringList indexNames, indexFields;
  for (const TIndexDef& index : indexes) {
    if (index.Name.isEmpty() || indexNames.contains(index.Name, Qt::CaseInsensitive))
      throw DbeErrors::BadDefinition(QStringLiteral("Indexname '%1'").arg(index.Name));
    qsizetype field = -1;
    for (qsizetype i = 0; i < names.size(); ++i)
      if (names[i].compare(index.Fields, Qt::CaseInsensitive) == 0) field = i;
    if (field < 0) throw DbeErrors::FieldNotFound(index.Fields);
    indexNames << index.Name;
    indexFields << names[field];
  }
  if (IsOpen(file)) throw DbeErrors::TableInUse(file);

  const QString fresh = file + ".new";
  RemoveFileAndLeftovers(fresh);
  try {
    TClosingConnection connection{
        OpenConnection(fresh, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)};
    sqlite3* db = connection.Db;
    ExecSql(db, "PRAGMA page_size=4096; PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;");
    QString columns = FieldColumn(names[0]) + " INTEGER PRIMARY KEY";
    for (qsizetype i = 1; i < names.size(); ++i) columns += ", " + FieldColumn(names[i]) + " TEXT";
    ExecSql(db, "BEGIN");
    ExecSql(db, QStringLiteral("CREATE TABLE Records (%1)").arg(columns));
    ExecSql(db,
            "CREATE TABLE TabuloFields (Position INTEGER PRIMARY KEY, Name TEXT NOT NULL, "
            "Type INTEGER NOT NULL, Size INTEGER NOT NULL, Required INTEGER NOT NULL);"
            "CREATE TABLE TabuloIndexes (Position INTEGER PRIMARY KEY, Name TEXT NOT NULL, "
            "Fields TEXT NOT NULL, Options INTEGER NOT NULL);"
            "CREATE TABLE TabuloTable (Key TEXT PRIMARY KEY, Value);"
            "INSERT INTO TabuloTable VALUES ('NextId', 1);");
    TSqlStatement addField(db, "INSERT INTO TabuloFields VALUES (?, ?, ?, ?, ?)");
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const QByteArray name = names[static_cast<qsizetype>(i)].toUtf8();
      addField.BindInt(1, static_cast<qint64>(i));
      addField.BindText(2, name);
      addField.BindInt(3, static_cast<int>(fields[i].Type));
      addField.BindInt(4, fields[i].Size);
      addField.BindInt(5, fields[i].Required ? 1 : 0);
      addField.Run();
    }
    TSqlStatement addIndex(db, "INSERT INTO TabuloIndexes VALUES (?, ?, ?, ?)");
    for (qsizetype i = 0; i < indexNames.size(); ++i) {
      const QByteArray name = indexNames[i].toUtf8();
      const QByteArray field = indexFields[i].toUtf8();
      addIndex.BindInt(1, i);
      addIndex.BindText(2, name);
      addIndex.BindText(3, field);
      addIndex.BindInt(4, indexes[static_cast<std::size_t>(i)].Options);
      addIndex.Run();
    }
    ExecSql(db, "COMMIT");
  } catch (...) {
    RemoveFileAndLeftovers(fresh);
    throw;
  }
  QFile::remove(file + "-journal");
  if (std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(file).constData()) != 0) {
    RemoveFileAndLeftovers(fresh);
    throw DbeErrors::DatabaseError(
        QStringLiteral("Tabellendatei kann nicht ersetzt werden: %1").arg(file));
  }
}

bool TTableStore::IsOpen(const QString& file) { return OpenFiles().contains(CanonicalKey(file)); }

TTableStore::TTableStore(const QString& file) : FilePath(file) {
  if (!QFileInfo(file).isFile()) throw DbeErrors::TableNotFound(file);
  if (IsOpen(file)) throw DbeErrors::TableInUse(file);
  Db = OpenConnection(file, SQLITE_OPEN_READWRITE);
  try {
    // One connection owns the file while it is open; a scratch table needs
    // no durability, but a failed statement must still roll back, so the
    // journal stays, in memory.
    ExecSql(Db,
            "PRAGMA locking_mode=EXCLUSIVE; PRAGMA journal_mode=MEMORY; PRAGMA synchronous=OFF; "
            "PRAGMA cache_size=-8192; PRAGMA temp_store=MEMORY;");
    std::vector<int> types;
    {
      TSqlStatement fieldsQuery(Db,
                                "SELECT Name, Type, Required FROM TabuloFields ORDER BY Position");
      while (fieldsQuery.Step()) {
        Names << QString::fromUtf8(fieldsQuery.Text(0));
        types.push_back(static_cast<int>(fieldsQuery.Int(1)));
        RequiredFlags.push_back(fieldsQuery.Int(2) != 0);
      }
    }
    if (Names.isEmpty() || types[0] != static_cast<int>(TFieldType::ftAutoInc))
      throw DbeErrors::NotATable(file);
    {
      TSqlStatement indexQuery(Db,
                               "SELECT Name, Fields, Options FROM TabuloIndexes ORDER BY Position");
      while (indexQuery.Step()) {
        TStoredIndex index;
        index.Name = QString::fromUtf8(indexQuery.Text(0));
        index.Field = static_cast<int>(Names.indexOf(QString::fromUtf8(indexQuery.Text(1))));
        index.Options = static_cast<int>(indexQuery.Int(2));
        if (index.Field < 0) throw DbeErrors::NotATable(file);
        IndexList.push_back(index);
      }
    }
    {
      TSqlStatement nextQuery(Db, "SELECT Value FROM TabuloTable WHERE Key = 'NextId'");
      if (!nextQuery.Step()) throw DbeErrors::NotATable(file);
      NextId = static_cast<int>(nextQuery.Int(0));
    }
    // Check that the records table has the catalog's columns.
    QString columns;
    for (const QString& name : Names)
      columns += (columns.isEmpty() ? "" : ", ") + FieldColumn(name);
    TSqlStatement probe(Db, QStringLiteral("SELECT %1 FROM Records LIMIT 0").arg(columns));
    // Take the exclusive lock now, not at the first write, so that no other
    // connection can read a table that is about to change.
    ExecSql(Db, "BEGIN EXCLUSIVE; COMMIT;");
  } catch (...) {
    sqlite3_close(Db);
    Db = nullptr;
    throw;
  }
  ValueStatements.resize(Names.size());
  OpenFiles().insert(CanonicalKey(file));
}

TTableStore::~TTableStore() {
  if (Bulk) {
    try {
      EndBulk();
    } catch (...) {
    }
  }
  Writer.reset();
  InsertStatement.reset();
  BulkStatement.reset();
  BulkGroupStatement.reset();
  UpdateStatement.reset();
  DeleteStatement.reset();
  RecordStatement.reset();
  RangeStatement.reset();
  NextIdStatement.reset();
  VisitStatement.reset();
  ValueStatements.clear();
  sqlite3_close(Db);
  OpenFiles().remove(CanonicalKey(FilePath));
}

void TTableStore::BindValues(TSqlStatement& statement, int first, const QByteArray* values) {
  for (int k = 1; k < FieldCount(); ++k) statement.BindText(first + k - 1, values[k]);
}

std::vector<int> TTableStore::ReadIds() {
  std::lock_guard<std::mutex> lock(DbLock);
  std::vector<int> ids;
  TSqlStatement query(Db, "SELECT count(*) FROM Records");
  if (query.Step()) ids.reserve(static_cast<std::size_t>(query.Int(0)));
  TSqlStatement all(Db, QStringLiteral("SELECT %1 FROM Records").arg(FieldColumn(Names[0])));
  while (all.Step()) ids.push_back(static_cast<int>(all.Int(0)));
  return ids;
}

namespace {
QString SelectAll(const QStringList& names) {
  QString columns;
  for (const QString& name : names)
    columns += (columns.isEmpty() ? "" : ", ") + QuoteIdentifier(name);
  return QStringLiteral("SELECT %1 FROM Records").arg(columns);
}
}  // namespace

bool TTableStore::ReadRecord(int id, QByteArray* values) {
  std::lock_guard<std::mutex> lock(DbLock);
  TSqlStatement& query = Prepared(RecordStatement, [&] {
    return SelectAll(Names) + QStringLiteral(" WHERE %1 = ?").arg(FieldColumn(Names[0]));
  });
  query.BindInt(1, id);
  const bool found = query.Step();
  if (found)
    for (int k = 0; k < FieldCount(); ++k) values[k] = query.Text(k);
  query.Reset();
  return found;
}

int TTableStore::ReadRange(int first, int last, QByteArray* rows, int maxRows) {
  std::lock_guard<std::mutex> lock(DbLock);
  TSqlStatement& query = Prepared(RangeStatement, [&] {
    return SelectAll(Names) +
           QStringLiteral(" WHERE %1 BETWEEN ? AND ?").arg(FieldColumn(Names[0]));
  });
  query.BindInt(1, first);
  query.BindInt(2, last);
  const int fields = FieldCount();
  int count = 0;
  try {
    for (; count < maxRows && query.Step(); ++count, rows += fields)
      for (int k = 0; k < fields; ++k) rows[k] = query.Text(k);
  } catch (...) {
    query.Reset();
    throw;
  }
  query.Reset();
  return count;
}

QByteArray TTableStore::ReadValue(int id, int field) {
  std::lock_guard<std::mutex> lock(DbLock);
  TSqlStatement& query = Prepared(ValueStatements[static_cast<std::size_t>(field)], [&] {
    return QStringLiteral("SELECT %1 FROM Records WHERE %2 = ?")
        .arg(FieldColumn(Names[field]), FieldColumn(Names[0]));
  });
  query.BindInt(1, id);
  QByteArray value;
  if (query.Step()) value = query.Text(0);
  query.Reset();
  return value;
}

void TTableStore::ScanField(int field,
                            const std::function<void(int id, QByteArrayView value)>& visit) {
  std::lock_guard<std::mutex> lock(DbLock);
  TSqlStatement query(Db, QStringLiteral("SELECT %1, %2 FROM Records")
                              .arg(FieldColumn(Names[0]), FieldColumn(Names[field])));
  while (query.Step()) visit(static_cast<int>(query.Int(0)), query.TextView(1));
}

void TTableStore::ScanRecords(const std::vector<int>& fields,
                              const std::function<void(const TRecordBatch& batch)>& consume) {
  QString columns = FieldColumn(Names[0]);
  for (int field : fields) columns += ", " + FieldColumn(Names[field]);
  const QString sql =
      QStringLiteral(
          "SELECT CollectRecord(?3, %1) FROM Records WHERE %2 BETWEEN ?1 AND ?2 ORDER BY %2")
          .arg(columns, FieldColumn(Names[0]));

  // The records go in ID ranges; with a helper connection, the store's
  // connection and the helper read every other range, each on a thread.
  std::vector<std::pair<int, int>> ranges;
  std::unique_ptr<TSqlStatement> ownQuery, helperQuery;
  std::unique_ptr<THelperConnection> helper;
  std::vector<std::unique_ptr<TScanReader>> readers;
  auto finish = [&] {
    readers.clear();
    std::lock_guard<std::mutex> lock(DbLock);
    helperQuery.reset();
    helper.reset();
    ownQuery.reset();
  };
  try {
    {
      std::lock_guard<std::mutex> lock(DbLock);
      ranges = IdRanges();
      if (ranges.empty()) return;
      ownQuery = std::make_unique<TSqlStatement>(Db, sql);
      if (ranges.size() > 1 && std::thread::hardware_concurrency() > 1) {
        helper = std::make_unique<THelperConnection>(Db, FilePath);
        try {
          if (helper->Get()) helperQuery = std::make_unique<TSqlStatement>(helper->Get(), sql);
        } catch (...) {
          helper.reset();
        }
      }
    }
    const std::size_t readerCount = helperQuery ? 2 : 1;
    for (std::size_t r = 0; r < readerCount; ++r) {
      std::vector<std::pair<int, int>> own;
      for (std::size_t k = r; k < ranges.size(); k += readerCount) own.push_back(ranges[k]);
      readers.push_back(r == 0 ? std::make_unique<TScanReader>(*ownQuery, &DbLock, own)
                               : std::make_unique<TScanReader>(*helperQuery, nullptr, own));
    }
    for (std::size_t k = 0; k < ranges.size(); ++k) {
      TScanReader& reader = *readers[k % readerCount];
      while (TRecordBatch* batch = reader.Next()) {
        consume(*batch);
        const bool endsRange = batch->EndsRange;
        reader.Release(batch);
        if (endsRange) break;
      }
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

std::vector<std::pair<int, int>> TTableStore::IdRanges() {
  TSqlStatement bounds(
      Db, QStringLiteral("SELECT min(%1), max(%1) FROM Records").arg(FieldColumn(Names[0])));
  std::vector<std::pair<int, int>> ranges;
  if (!bounds.Step()) return ranges;
  const qint64 first = bounds.Int(0), last = bounds.Int(1);
  if (last <= 0) return ranges;  // no records: IDs start at 1
  for (qint64 from = first; from <= last; from += ScanRangeIds)
    ranges.emplace_back(static_cast<int>(from),
                        static_cast<int>(std::min(from + ScanRangeIds - 1, last)));
  return ranges;
}

QString TTableStore::InsertSql(int rows) const {
  QString row = QStringLiteral("(?");
  for (int k = 1; k < FieldCount(); ++k) row += QStringLiteral(", ?");
  row += QLatin1Char(')');
  QStringList all;
  for (int r = 0; r < rows; ++r) all << row;
  return QStringLiteral("INSERT INTO Records VALUES ") + all.join(QStringLiteral(", "));
}

void TTableStore::SaveNextId() {
  TSqlStatement& update = Prepared(NextIdStatement, [] {
    return QStringLiteral("UPDATE TabuloTable SET Value = ? WHERE Key = 'NextId'");
  });
  update.BindInt(1, NextId);
  update.Run();
}

int TTableStore::Insert(const QByteArray* values) {
  std::lock_guard<std::mutex> lock(DbLock);
  TSqlStatement& insert = Prepared(InsertStatement, [&] { return InsertSql(); });
  const int id = NextId;
  ExecSql(Db, "BEGIN");
  try {
    insert.BindInt(1, id);
    BindValues(insert, 2, values);
    insert.Run();
    ++NextId;
    SaveNextId();
    ExecSql(Db, "COMMIT");
  } catch (...) {
    NextId = id;
    insert.Reset();
    sqlite3_exec(Db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  insert.Reset();
  return id;
}

void TTableStore::InsertAt(int id, const QByteArray* values) {
  std::lock_guard<std::mutex> lock(DbLock);
  TSqlStatement& insert = Prepared(InsertStatement, [&] { return InsertSql(); });
  const int nextId = NextId;
  ExecSql(Db, "BEGIN");
  try {
    insert.BindInt(1, id);
    BindValues(insert, 2, values);
    insert.Run();
    if (id >= NextId) {
      NextId = id + 1;
      SaveNextId();
    }
    ExecSql(Db, "COMMIT");
  } catch (...) {
    NextId = nextId;
    insert.Reset();
    sqlite3_exec(Db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  insert.Reset();
}

void TTableStore::VisitRange(
    int first, int last, const std::vector<int>& fields,
    const std::function<void(int id, const QByteArrayView* values)>& visit) {
  std::lock_guard<std::mutex> lock(DbLock);
  // One call per record takes all its values at once (far cheaper than a
  // column each), as long as the engine takes that many arguments.
  constexpr std::size_t MaxArguments = 120;
  const bool oneCall = fields.size() + 2 <= MaxArguments;
  if (!VisitStatement || VisitFields != fields) {
    VisitStatement.reset();
    QString columns = FieldColumn(Names[0]);
    for (int field : fields) columns += ", " + FieldColumn(Names[field]);
    const QString where = QStringLiteral(" FROM Records WHERE %1 BETWEEN ?1 AND ?2 ORDER BY %1")
                              .arg(FieldColumn(Names[0]));
    VisitStatement = std::make_unique<TSqlStatement>(
        Db, oneCall ? QStringLiteral("SELECT VisitRecord(?3, %1)").arg(columns) + where
                    : QStringLiteral("SELECT %1").arg(columns) + where);
    VisitFields = fields;
  }
  TSqlStatement& query = *VisitStatement;
  TVisitSlot slot;
  slot.Visit = &visit;
  slot.Values.resize(fields.size() + 1);
  query.BindInt(1, first);
  query.BindInt(2, last);
  try {
    if (oneCall) {
      query.BindPointer(3, &slot, VisitSlotType);
      while (query.Step()) {
      }
    } else {
      while (query.Step()) {
        for (std::size_t k = 0; k < fields.size(); ++k)
          slot.Values[k] = query.TextView(static_cast<int>(k) + 1);
        visit(static_cast<int>(query.Int(0)), slot.Values.data());
      }
    }
  } catch (...) {
    query.Reset();
    if (slot.Error) std::rethrow_exception(slot.Error);
    throw;
  }
  query.Reset();
}

void TTableStore::Update(int id, const QByteArray* values) {
  std::lock_guard<std::mutex> lock(DbLock);
  if (FieldCount() <= 1) return;
  TSqlStatement& update = Prepared(UpdateStatement, [&] {
    QString assignments;
    for (int k = 1; k < FieldCount(); ++k)
      assignments += (k > 1 ? ", " : "") + FieldColumn(Names[k]) + " = ?";
    return QStringLiteral("UPDATE Records SET %1 WHERE %2 = ?")
        .arg(assignments, FieldColumn(Names[0]));
  });
  BindValues(update, 1, values);
  update.BindInt(FieldCount(), id);
  try {
    update.Run();
  } catch (...) {
    update.Reset();
    throw;
  }
  update.Reset();
}

void TTableStore::Remove(int id) {
  std::lock_guard<std::mutex> lock(DbLock);
  TSqlStatement& remove = Prepared(DeleteStatement, [&] {
    return QStringLiteral("DELETE FROM Records WHERE %1 = ?").arg(FieldColumn(Names[0]));
  });
  remove.BindInt(1, id);
  remove.Run();
  remove.Reset();
}

void TTableStore::BeginBulk() {
  if (Bulk) return;
  std::lock_guard<std::mutex> lock(DbLock);
  int maxId = 0;
  {
    TSqlStatement query(Db,
                        QStringLiteral("SELECT max(%1) FROM Records").arg(FieldColumn(Names[0])));
    if (query.Step()) maxId = static_cast<int>(query.Int(0));
  }
  // With no deleted records at the end the engine's own next key is NextId,
  // and letting it assign the key saves a lookup per record.
  BulkRowIdsMatch = maxId + 1 == NextId;
  Prepared(BulkStatement, [&] { return InsertSql(); });
  ExecSql(Db, "BEGIN");
  BulkFirstId = NextId;
  Bulk = true;
}

int TTableStore::BulkInsert(const std::vector<QByteArray>& values) {
  if (!Bulk) throw DbeErrors::NotLoading();
  if (Writer) {
    if (std::exception_ptr error = Writer->Failure()) AbortBulk(error);
  }
  const std::size_t fields = static_cast<std::size_t>(FieldCount() - 1);
  if (!Current) {
    Current = std::make_unique<TBatch>();
    Current->FirstId = NextId;
    Current->Bytes.reserve(TBatch::Rows * 16 * static_cast<qsizetype>(fields + 1));
    Current->Lengths.reserve(TBatch::Rows * fields);
  }
  TBatch& batch = *Current;
  for (std::size_t k = 0; k < fields; ++k) {
    if (k < values.size()) {
      const QByteArrayView value = CutAtNul(values[k]);
      batch.Lengths.push_back(static_cast<int>(value.size()));
      batch.Bytes.append(value.data(), value.size());
    } else {
      batch.Lengths.push_back(0);
    }
  }
  ++batch.Count;
  const int id = NextId++;
  if (batch.Count == TBatch::Rows) {
    if (!Writer) Writer = std::make_unique<TBulkWriter>(*this);
    Writer->Push(std::move(Current));
  }
  return id;
}

void TTableStore::StoreBatch(const TBatch& batch) {
  // Several rows per statement save much of the engine's work per step.
  const int fields = FieldCount() - 1;
  const int group = std::clamp(32000 / (fields + 1), 1, 32);
  if (!BulkGroupStatement && group > 1)
    BulkGroupStatement = std::make_unique<TSqlStatement>(Db, InsertSql(group));
  const char* bytes = batch.Bytes.constData();
  const int* length = batch.Lengths.data();
  for (int row = 0; row < batch.Count;) {
    const int rows = batch.Count - row >= group ? group : 1;
    TSqlStatement& insert = rows > 1 ? *BulkGroupStatement : *BulkStatement;
    for (int r = 0; r < rows; ++r, ++row) {
      const int first = r * (fields + 1) + 1;
      if (BulkRowIdsMatch)
        insert.BindNull(first);
      else
        insert.BindInt(first, batch.FirstId + row);
      for (int k = 0; k < fields; ++k) {
        insert.BindText(first + 1 + k, QByteArrayView(bytes, *length));
        bytes += *length++;
      }
    }
    insert.Run();
  }
  if (BulkRowIdsMatch && batch.Count > 0 &&
      sqlite3_last_insert_rowid(Db) != batch.FirstId + batch.Count - 1)
    throw DbeErrors::DatabaseError(QStringLiteral("unerwartete Datensatznummer"));
}

void TTableStore::AbortBulk(std::exception_ptr error) {
  Writer.reset();
  Current.reset();
  {
    std::lock_guard<std::mutex> lock(DbLock);
    if (BulkStatement) BulkStatement->Reset();
    if (BulkGroupStatement) BulkGroupStatement->Reset();
    if (!sqlite3_get_autocommit(Db)) sqlite3_exec(Db, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  NextId = BulkFirstId;
  Bulk = false;
  std::rethrow_exception(error);
}

void TTableStore::EndBulk() {
  if (!Bulk) return;
  try {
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
      Writer->Finish();
      std::exception_ptr error = Writer->Failure();
      Writer.reset();
      if (error) std::rethrow_exception(error);
    }
    std::lock_guard<std::mutex> lock(DbLock);
    BulkStatement->Reset();
    if (BulkGroupStatement) BulkGroupStatement->Reset();
    SaveNextId();
    ExecSql(Db, "COMMIT");
  } catch (...) {
    AbortBulk(std::current_exception());
  }
  Bulk = false;
}
