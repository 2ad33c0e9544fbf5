// Whole-table scans of a table store: ranges of IDs read on reader threads,
// through the store's connection and, where the machine has the cores, a
// second one, and handed to the caller in ID order.
#include <sqlite3.h>

#include <QByteArray>
#include <algorithm>
#include <thread>

#include "dbe/TPackedRecord.h"
#include "dbe/TStoreConnection.h"
#include "dbe/TTableStore.h"
#include "dbe/TWorker.h"

namespace {

// What a scan reads: the part tables it needs and, for each chosen field,
// where its value lies.
struct TScanPlan {
  std::vector<int> Parts;  // part numbers read
  struct TSource {
    int Part = -1;  // index into Parts; -1 = the ID
    int Slot = 0;
  };
  std::vector<TSource> Sources;  // one per chosen field
  std::vector<int> SlotsUsed;    // per read part: how many split to split
  bool WantsId = false;          // a chosen field is the ID

  TScanPlan(const TStoreSchema& schema, const std::vector<int>& fields) {
    for (int field : fields) {
      TSource source;
      if (field > 0) {
        const int part = schema.PartOf(field);
        auto it = std::find(Parts.begin(), Parts.end(), part);
        if (it == Parts.end()) {
          Parts.push_back(part);
          SlotsUsed.push_back(0);
          it = Parts.end() - 1;
        }
        source.Part = static_cast<int>(it - Parts.begin());
        source.Slot = schema.SlotOf(field);
        int& used = SlotsUsed[static_cast<std::size_t>(source.Part)];
        used = std::max(used, source.Slot + 1);
      }
      WantsId = WantsId || source.Part < 0;
      Sources.push_back(source);
    }
    // The IDs come from the first part table when no field needs one.
    if (Parts.empty()) {
      Parts.push_back(0);
      SlotsUsed.push_back(0);
    }
  }
};

// The records of one range of IDs, read from every part table a plan needs
// in step, each record's parts split into their values.
class TRangeRows {
 public:
  TRangeRows(sqlite3* db, const TScanPlan& plan) : Split(plan.Parts.size()) {
    for (int part : plan.Parts)
      Queries.emplace_back(db, QStringLiteral("SELECT ID, Data FROM %1 WHERE ID BETWEEN ?1 AND ?2")
                                   .arg(TStoreSchema::PartTable(part)));
    for (std::size_t i = 0; i < Split.size(); ++i)
      Split[i].resize(static_cast<std::size_t>(plan.SlotsUsed[i]));
  }
  void Start(int first, int last) {
    for (TSqlStatement& query : Queries) {
      query.BindInt(1, first);
      query.BindInt(2, last);
    }
  }
  // Steps to the next record; after the last, false with the statements
  // reset for the next range.
  bool Next() {
    bool row = true;
    for (TSqlStatement& query : Queries) row = query.Step() && row;
    if (!row) {
      for (TSqlStatement& query : Queries) query.Reset();
      return false;
    }
    for (std::size_t i = 0; i < Queries.size(); ++i) {
      TPackedRecord::TReader reader(Queries[i].TextView(1));
      for (QByteArrayView& slot : Split[i]) slot = reader.Take();
    }
    return true;
  }
  int Id() const { return static_cast<int>(Queries[0].Int(0)); }
  // The value of a chosen field that is not the ID; valid until Next().
  QByteArrayView Value(const TScanPlan::TSource& source) const {
    return Split[static_cast<std::size_t>(source.Part)][static_cast<std::size_t>(source.Slot)];
  }

 private:
  std::vector<TSqlStatement> Queries;
  std::vector<std::vector<QByteArrayView>> Split;
};

void AppendValue(TRecordBatch& batch, QByteArrayView value) {
  batch.Lengths.push_back(static_cast<int>(value.size()));
  batch.Bytes.insert(batch.Bytes.end(), value.begin(), value.end());
  batch.Bytes.push_back('\0');
}

}  // namespace

// Reads ID ranges on a worker of its own, through its own statements (one
// per part read), into batches that the caller takes in order; the last
// batch of a range says so. A few batches circulate, so the reader stays
// only that far ahead and its memory is small and allocated once.
class TTableStore::TScanReader {
 public:
  // `lock`, when given, is held while a batch is filled (the store's own
  // connection, which the caller may use between batches).
  TScanReader(sqlite3* db, const TScanPlan& plan, std::mutex* lock,
              std::vector<std::pair<int, int>> ranges, std::size_t batchBytes)
      : Plan(plan), Lock(lock), Ranges(std::move(ranges)), BatchBytes(batchBytes), Rows(db, plan) {
    for (TRecordBatch& batch : Batches) Free.Push(&batch);
    Worker = std::make_unique<TWorker>([this](std::stop_token stop) { Run(stop); },
                                       [this] { Full.Close(); });
  }
  ~TScanReader() { Worker.reset(); }
  TScanReader(const TScanReader&) = delete;
  TScanReader& operator=(const TScanReader&) = delete;

  // The next batch in order, or nullptr after the last (or throws the
  // reader's error). The caller gives it back with Release().
  TRecordBatch* Next() {
    if (std::optional<TRecordBatch*> batch = Full.Pop()) return *batch;
    Worker->Join();
    return nullptr;
  }
  void Release(TRecordBatch* batch) { Free.Push(batch); }

 private:
  void Run(std::stop_token stop) {
    for (const auto& [first, last] : Ranges) {
      Rows.Start(first, last);
      for (bool more = true; more;) {
        std::optional<TRecordBatch*> next = Free.Pop(stop);
        if (!next) return;
        TRecordBatch& batch = **next;
        batch.Clear();
        {
          std::unique_lock<std::mutex> db;
          if (Lock) db = std::unique_lock<std::mutex>(*Lock);
          while (batch.Bytes.size() < BatchBytes) {
            if (!Rows.Next()) {
              more = false;
              break;
            }
            const int id = Rows.Id();
            batch.Ids.push_back(id);
            for (const TScanPlan::TSource& source : Plan.Sources) {
              if (source.Part < 0)
                AppendValue(batch, QByteArray::number(id));
              else
                AppendValue(batch, Rows.Value(source));
            }
            ++batch.Count;
          }
        }
        batch.EndsRange = !more;
        if (!Full.Push(&batch, stop)) return;
      }
    }
  }

  const TScanPlan& Plan;
  std::mutex* Lock;
  const std::vector<std::pair<int, int>> Ranges;
  const std::size_t BatchBytes;
  TRangeRows Rows;
  TRecordBatch Batches[4];
  TBoundedQueue<TRecordBatch*> Free{4};
  TBoundedQueue<TRecordBatch*> Full{4};
  std::unique_ptr<TWorker> Worker;
};

std::optional<std::pair<qint64, qint64>> TTableStore::IdBounds() {
  TSqlStatement bounds(Db, TStoreSchema::IdBoundsQuery());
  if (!bounds.Step()) return std::nullopt;
  const qint64 first = bounds.Int(0), last = bounds.Int(1);
  if (last <= 0) return std::nullopt;  // no records: IDs start at 1
  return std::make_pair(first, last);
}

std::vector<std::pair<int, int>> TTableStore::IdRanges() {
  std::vector<std::pair<int, int>> ranges;
  const std::optional<std::pair<qint64, qint64>> bounds = IdBounds();
  if (!bounds) return ranges;
  const auto [first, last] = *bounds;
  const qint64 step = std::max(1, SizeSettings.ScanRangeIds);
  for (qint64 from = first; from <= last; from += step)
    ranges.emplace_back(static_cast<int>(from), static_cast<int>(std::min(from + step - 1, last)));
  return ranges;
}

void TTableStore::ScanRecords(const std::vector<int>& fields,
                              const std::function<void(const TRecordBatch& batch)>& consume) {
  const TScanPlan plan(Catalog, fields);
  // The records go in ID ranges; with a helper connection, the store's
  // connection and the helper read every other range, each on a thread.
  std::vector<std::pair<int, int>> ranges;
  std::unique_ptr<THelperConnection> helper;
  std::vector<std::unique_ptr<TScanReader>> readers;
  auto finish = [&] {
    readers.clear();
    std::lock_guard<std::mutex> lock(DbLock);
    helper.reset();
  };
  try {
    std::size_t readerCount = 1;
    {
      std::lock_guard<std::mutex> lock(DbLock);
      ranges = IdRanges();
      if (ranges.empty()) return;
      if (ranges.size() > 1 && std::thread::hardware_concurrency() > 1) {
        helper = std::make_unique<THelperConnection>(Db, FilePath);
        if (helper->Get()) readerCount = 2;
      }
    }
    for (std::size_t r = 0; r < readerCount; ++r) {
      std::vector<std::pair<int, int>> own;
      for (std::size_t k = r; k < ranges.size(); k += readerCount) own.push_back(ranges[k]);
      if (r == 0) {
        std::lock_guard<std::mutex> lock(DbLock);
        readers.push_back(
            std::make_unique<TScanReader>(Db, plan, &DbLock, own, SizeSettings.ScanBatchBytes));
      } else {
        readers.push_back(std::make_unique<TScanReader>(helper->Get(), plan, nullptr, own,
                                                        SizeSettings.ScanBatchBytes));
      }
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

void TTableStore::VisitRange(
    int first, int last, const std::vector<int>& fields,
    const std::function<void(int id, const QByteArrayView* values)>& visit) {
  const TScanPlan plan(Catalog, fields);
  std::lock_guard<std::mutex> lock(DbLock);
  TRangeRows rows(Db, plan);
  rows.Start(first, last);
  std::vector<QByteArrayView> values(fields.size() + 1);
  QByteArray idText;
  while (rows.Next()) {
    const int id = rows.Id();
    // The ID as text only when it is asked for.
    if (plan.WantsId) idText = QByteArray::number(id);
    for (std::size_t k = 0; k < plan.Sources.size(); ++k) {
      const TScanPlan::TSource& source = plan.Sources[k];
      values[k] = source.Part < 0 ? QByteArrayView(idText) : rows.Value(source);
    }
    visit(id, values.data());
  }
}
