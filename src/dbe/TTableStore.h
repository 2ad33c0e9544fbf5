#pragma once
// The table file on SQLite: one database per table, holding the table's
// definition in a small catalog and the records' values packed in parts
// (TStoreSchema, TPackedRecord). The store reads and writes records by
// `ID`; the order of an index is the dataset's business (TFieldOrder).
//
// A connection keeps the file locked for as long as it is open, and the
// file is a scratch table: the journal stays in memory and nothing waits
// for the disk.
//
// Its work lies in several files: TTableStore.cpp (opening, record reads
// and writes), TBulkLoad.cpp (the load through a writer thread),
// TParallelScan.cpp (whole-table scans on reader threads).
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "dbe/TSession.h"
#include "dbe/TSqlStatement.h"
#include "dbe/TStoreSchema.h"
#include "dbe/TStoreSizes.h"

struct sqlite3;

// Records of a scan, packed: the IDs, and the values of the chosen fields of
// each record, their lengths and their bytes, each value followed by a NUL.
struct TRecordBatch {
  int Count = 0;
  bool EndsRange = false;  // for the store: the last batch of a range of IDs
  std::vector<int> Ids;
  std::vector<int> Lengths;  // Count rows of one length per field
  std::vector<char> Bytes;

  void Clear() {
    Count = 0;
    EndsRange = false;
    Ids.clear();
    Lengths.clear();
    Bytes.clear();
  }
  // Calls row(index, id, values) for every record; `values` (room for one
  // view per field) receives views into Bytes. A record's values lie back to
  // back there, each followed by a NUL byte (see Joined).
  template <typename TRow>
  void ForEach(int fields, QByteArrayView* values, TRow&& row) const {
    const char* bytes = Bytes.data();
    const int* length = Lengths.data();
    for (int r = 0; r < Count; ++r) {
      for (int k = 0; k < fields; ++k) {
        values[k] = QByteArrayView(bytes, *length);
        bytes += *length++ + 1;
      }
      row(r, Ids[static_cast<std::size_t>(r)], static_cast<const QByteArrayView*>(values));
    }
  }
  // The bytes of a record as ForEach gave its `fields` values: each value
  // followed by a NUL byte.
  static QByteArrayView Joined(const QByteArrayView* values, int fields) {
    if (fields <= 0) return {};
    const QByteArrayView& last = values[fields - 1];
    return QByteArrayView(values[0].data(), last.data() + last.size() + 1 - values[0].data());
  }
};

class TTableStore {
 public:
  // Creates the table file, replacing an existing one with its indexes. The
  // new file is written beside the old one and renamed over it, so a failed
  // creation leaves the old table in place.
  static void Create(const QString& file, const std::vector<TFieldDef>& fields,
                     const std::vector<TIndexDef>& indexes, const TStoreSizes& sizes = {});
  // True while a store of this process has `file` open.
  static bool IsOpen(const QString& file);

  // Opens; throws when missing or invalid.
  explicit TTableStore(const QString& file, const TStoreSizes& sizes = {});
  ~TTableStore();
  TTableStore(const TTableStore&) = delete;
  TTableStore& operator=(const TTableStore&) = delete;

  const QString& File() const { return FilePath; }
  const TStoreSizes& Sizes() const { return SizeSettings; }
  const TStoreSchema& Schema() const { return Catalog; }
  // Field 0 is "ID"; fields 1..N are the string fields in schema order.
  int FieldCount() const { return Catalog.FieldCount(); }
  const QStringList& FieldNames() const { return Catalog.Names; }
  bool Required(int field) const { return Catalog.RequiredFlags[static_cast<std::size_t>(field)]; }
  const std::vector<TStoredIndex>& Indexes() const { return Catalog.Indexes; }

  // Every stored ID in ascending order.
  std::vector<int> ReadIds();
  // Whether `ids` (ascending) may be the stored IDs: the first and the last
  // agree with the table's and there are no more of them than fit between.
  // A cheap check for IDs handed over from the connection that wrote them.
  bool IdsAgree(const std::vector<int>& ids);
  // The record `id` as packed parts (one per part, see TPackedRecord);
  // false when absent.
  bool ReadParts(int id, QByteArray* parts);
  // Records with first <= ID <= last in ID order, at most maxRows of them:
  // their IDs into `ids` and their parts into `parts` (PartCount() per
  // record); returns how many.
  int ReadRange(int first, int last, int* ids, QByteArray* parts, int maxRows);
  // The record `id` as field values (ID as decimal text); false when absent.
  bool ReadRecord(int id, QByteArray* values);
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
  // the call. An exception from `visit` ends the walk and is passed on.
  void VisitRange(int first, int last, const std::vector<int>& fields,
                  const std::function<void(int id, const QByteArrayView* values)>& visit);

  // Stores a new record (fields 1..N of `values`) under the next ID; returns it.
  int Insert(const QByteArray* values);
  // Stores a record under `id`, which must not be in use (a record taken
  // back); the next ID stays above it.
  void InsertAt(int id, const QByteArray* values);
  void Update(int id, const QByteArray* values);
  void Remove(int id);

  // Loading: one transaction and one prepared statement per part table.
  // BulkInsert packs the record into a batch and returns the ID it gets;
  // full batches go to a writer thread that stores them while the caller
  // prepares the next ones, so reading the file and storing it overlap.
  // A failure of the engine ends the load and drops its records (InBulk()
  // turns false); the next BulkInsert or EndBulk throws it. The other
  // operations may be used meanwhile; they wait for the batch in progress.
  void BeginBulk();
  // `values` are fields 1..N in order (count of them); missing ones are
  // stored empty, a value ends before a NUL byte.
  int BulkInsert(const QByteArrayView* values, int count);
  void EndBulk();
  bool InBulk() const { return Bulk; }

 private:
  struct TBatch;
  class TBulkWriter;
  class TScanReader;
  // Consecutive ranges of IDs covering every record, for the scan.
  std::vector<std::pair<int, int>> IdRanges();
  // The smallest and the largest ID; nothing without records.
  std::optional<std::pair<qint64, qint64>> IdBounds();
  // The statement in `slot`, prepared from sql() the first time.
  template <typename TSql>
  TSqlStatement& Prepared(std::unique_ptr<TSqlStatement>& slot, TSql sql) {
    if (!slot) slot = std::make_unique<TSqlStatement>(Db, sql());
    return *slot;
  }
  // The values of `values` (fields 1..N) packed per part.
  void PackParts(const QByteArray* values, std::vector<QByteArray>& parts) const;
  void WriteParts(bool insert, int id, const QByteArray* values);
  void SaveNextId();
  void StoreBatch(const TBatch& batch);  // with DbLock held
  [[noreturn]] void AbortBulk(std::exception_ptr error);

  QString FilePath;
  TStoreSizes SizeSettings;
  sqlite3* Db = nullptr;
  TStoreSchema Catalog;
  int NextId = 1;
  bool Bulk = false;
  bool BulkRowIdsMatch = false;  // SQLite's next rowid is NextId: let it assign
  int BulkFirstId = 0;
  std::unique_ptr<TBatch> Current;
  std::unique_ptr<TBulkWriter> Writer;
  // Serialises the connection between the writer thread and the rest.
  std::mutex DbLock;
  // Per part table.
  struct TPartStatements {
    std::unique_ptr<TSqlStatement> Insert, BulkOne, BulkGroup, Update, Delete, Record, Range;
  };
  std::vector<TPartStatements> PartStatements;
  std::unique_ptr<TSqlStatement> NextIdStatement;
};
