#pragma once
// The table file on SQLite: one database per table, holding the records in
// the table `Records` (`ID` as the integer key, one text column per string
// field) and the table's definition in a small catalog (fields, indexes and
// the next `ID`). The store reads and writes records by `ID`; the order of
// an index is the dataset's business (TFieldOrder).
//
// A connection keeps the file locked for as long as it is open, and the
// file is a scratch table: the journal stays in memory and nothing waits
// for the disk.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "dbe/TSession.h"
#include "dbe/TSqlStatement.h"

struct sqlite3;

// Records of a scan, packed: the IDs, and the values of the chosen fields of
// each record, their lengths and their bytes back to back.
struct TRecordBatch {
  int Count = 0;
  bool EndsRange = false;  // for the store: the last batch of a range of IDs
  std::vector<int> Ids;
  std::vector<int> Lengths;  // Count rows of one length per field
  std::vector<char> Bytes;

  void Clear() {
    Count = 0;
    Ids.clear();
    Lengths.clear();
    Bytes.clear();
  }
  // Calls row(index, id, values) for every record; `values` (room for one
  // view per field) receives views into Bytes.
  template <typename TRow>
  void ForEach(int fields, QByteArrayView* values, TRow&& row) const {
    const char* bytes = Bytes.data();
    const int* length = Lengths.data();
    for (int r = 0; r < Count; ++r) {
      for (int k = 0; k < fields; ++k) {
        values[k] = QByteArrayView(bytes, *length);
        bytes += *length++;
      }
      row(r, Ids[static_cast<std::size_t>(r)], static_cast<const QByteArrayView*>(values));
    }
  }
};

struct TStoredIndex {
  QString Name;
  int Field = 0;  // field number; 0 = ID
  int Options = 0;
};

class TTableStore {
 public:
  // Creates the table file, replacing an existing one with its indexes. The
  // new file is written beside the old one and renamed over it, so a failed
  // creation leaves the old table in place.
  static void Create(const QString& file, const std::vector<TFieldDef>& fields,
                     const std::vector<TIndexDef>& indexes);
  // True while a store of this process has `file` open.
  static bool IsOpen(const QString& file);

  explicit TTableStore(const QString& file);  // opens; throws when missing or invalid
  ~TTableStore();
  TTableStore(const TTableStore&) = delete;
  TTableStore& operator=(const TTableStore&) = delete;

  const QString& File() const { return FilePath; }
  // Field 0 is "ID"; fields 1..N are the string fields in schema order.
  int FieldCount() const { return static_cast<int>(Names.size()); }
  const QStringList& FieldNames() const { return Names; }
  bool Required(int field) const { return RequiredFlags[field]; }
  const std::vector<TStoredIndex>& Indexes() const { return IndexList; }

  // Every stored ID in ascending order.
  std::vector<int> ReadIds();
  // The record `id` as field values (ID as decimal text); false when absent.
  bool ReadRecord(int id, QByteArray* values);
  // Records with first <= ID <= last in ID order, at most maxRows of them,
  // into `rows` (fields 0..N of each row after each other); returns how many.
  int ReadRange(int first, int last, QByteArray* rows, int maxRows);
  QByteArray ReadValue(int id, int field);
  // Every (ID, value) of one field in ID order; the view is valid during the call.
  void ScanField(int field, const std::function<void(int id, QByteArrayView value)>& visit);
  // Every record in ID order with the values of `fields`, handed to `consume`
  // in batches on the calling thread. The engine reads ahead on threads of
  // its own (two connections, where the machine has the cores), so that
  // reading and consuming overlap. `consume` may read through the store but
  // must not change anything. An exception from `consume` ends the scan and
  // is passed on.
  void ScanRecords(const std::vector<int>& fields,
                   const std::function<void(const TRecordBatch& batch)>& consume);

  // The records with first <= ID <= last in ID order, each handed to
  // `visit` with its ID and the values of `fields` as views valid during
  // the call, straight from the engine (no copy). An exception from
  // `visit` ends the walk and is passed on.
  void VisitRange(int first, int last, const std::vector<int>& fields,
                  const std::function<void(int id, const QByteArrayView* values)>& visit);

  // Stores a new record (fields 1..N of `values`) under the next ID; returns it.
  int Insert(const QByteArray* values);
  // Stores a record under `id`, which must not be in use (a record taken
  // back); the next ID stays above it.
  void InsertAt(int id, const QByteArray* values);
  void Update(int id, const QByteArray* values);
  void Remove(int id);

  // Loading: one transaction and one prepared statement for all records.
  // BulkInsert packs the record into a batch and returns the ID it gets;
  // full batches go to a writer thread that stores them while the caller
  // prepares the next ones, so reading the file and storing it overlap.
  // A failure of the engine ends the load and drops its records (InBulk()
  // turns false); the next BulkInsert or EndBulk throws it. The other
  // operations may be used meanwhile; they wait for the batch in progress.
  void BeginBulk();
  // `values` are fields 1..N in order; missing ones are stored empty, a
  // value ends before a NUL byte.
  int BulkInsert(const std::vector<QByteArray>& values);
  void EndBulk();
  bool InBulk() const { return Bulk; }

 private:
  struct TBatch;
  class TBulkWriter;
  class TScanReader;
  class THelperConnection;
  static constexpr int ScanRangeIds = 4096;
  // Consecutive ranges of IDs covering every record, for the scan.
  std::vector<std::pair<int, int>> IdRanges();
  // The statement in `slot`, prepared from sql() the first time.
  template <typename TSql>
  TSqlStatement& Prepared(std::unique_ptr<TSqlStatement>& slot, TSql sql) {
    if (!slot) slot = std::make_unique<TSqlStatement>(Db, sql());
    return *slot;
  }
  void BindValues(TSqlStatement& statement, int first, const QByteArray* values);
  void SaveNextId();
  QString InsertSql(int rows = 1) const;
  void StoreBatch(const TBatch& batch);  // with DbLock held
  [[noreturn]] void AbortBulk(std::exception_ptr error);

  QString FilePath;
  sqlite3* Db = nullptr;
  QStringList Names;
  std::vector<bool> RequiredFlags;
  std::vector<TStoredIndex> IndexList;
  int NextId = 1;
  bool Bulk = false;
  bool BulkRowIdsMatch = false;  // SQLite's next rowid is NextId: let it assign
  int BulkFirstId = 0;
  std::unique_ptr<TBatch> Current;
  std::unique_ptr<TBulkWriter> Writer;
  // Serialises the connection between the writer thread and the rest.
  std::mutex DbLock;
  std::unique_ptr<TSqlStatement> InsertStatement, BulkStatement, BulkGroupStatement,
      UpdateStatement, DeleteStatement, RecordStatement, RangeStatement, NextIdStatement,
      VisitStatement;
  std::vector<int> VisitFields;  // the fields VisitStatement was prepared for
  std::vector<std::unique_ptr<TSqlStatement>> ValueStatements;
};
