#include "dbe/TFieldOrder.h"

#include <QByteArray>
#include <algorithm>
#include <limits>
#include <memory>
#include <mutex>

#include "dbe/DbeErrors.h"
#include "dbe/TGermanCollation.h"
#include "dbe/TTableStore.h"
#include "dbe/TWorker.h"

namespace {

using TGermanCollation::TPrimaryPrefix;

// Sixteen bytes: the first twelve collation units of the value and its
// row. Ten million of them are a large share of a sort's memory; values
// that agree in twelve units are told apart by their text.
struct TEntry {
  quint64 High;
  quint32 Low;
  int Row;  // rows are numbered in ID order
};

inline bool SamePrefix(const TEntry& a, const TEntry& b) {
  return a.High == b.High && a.Low == b.Low;
}

bool PrefixBefore(const TEntry& a, const TEntry& b) {
  if (a.High != b.High) return a.High < b.High;
  if (a.Low != b.Low) return a.Low < b.Low;
  return a.Row < b.Row;
}

// A stretch of the column as read: the values back to back. Each chunk owns
// its buffer, so the sorting thread can read a finished chunk while the
// next one is filled.
struct TChunk {
  std::vector<quint32> Starts{0};
  QByteArray Text;
  std::vector<TEntry> Entries;  // sorted by prefix once the sorter is done
};

class TColumn {
 public:
  explicit TColumn(int chunkRows) : ChunkRows(chunkRows) {}
  QByteArrayView Value(int row) const {
    const TChunk& chunk = *Chunks[static_cast<std::size_t>(row / ChunkRows)];
    const std::size_t i = static_cast<std::size_t>(row % ChunkRows);
    return QByteArrayView(chunk.Text.constData() + chunk.Starts[i],
                          chunk.Starts[i + 1] - chunk.Starts[i]);
  }
  const int ChunkRows;
  std::vector<std::unique_ptr<TChunk>> Chunks;
};

// Computes the prefixes of a finished chunk and sorts them.
void SortChunk(TChunk& chunk, int base, TTextEncoding encoding) {
  const std::size_t count = chunk.Starts.size() - 1;
  chunk.Entries.resize(count);
  const char* text = chunk.Text.constData();
  for (std::size_t i = 0; i < count; ++i) {
    const TPrimaryPrefix prefix = TGermanCollation::PrimaryPrefix(
        encoding, text + chunk.Starts[i], chunk.Starts[i + 1] - chunk.Starts[i]);
    chunk.Entries[i] = {prefix.High, static_cast<quint32>(prefix.Low >> 32),
                        base + static_cast<int>(i)};
  }
  std::sort(chunk.Entries.begin(), chunk.Entries.end(), PrefixBefore);
}

// Puts the runs of equal prefixes in [begin, end) into full collation
// order; a run of one repeated value is in order already.
void OrderRuns(const TColumn& column, TEntry* begin, TEntry* end, TTextEncoding encoding) {
  while (begin < end) {
    TEntry* runEnd = begin + 1;
    bool same = true;
    const QByteArrayView first = column.Value(begin->Row);
    while (runEnd < end && SamePrefix(*runEnd, *begin)) {
      same = same && column.Value(runEnd->Row) == first;
      ++runEnd;
    }
    if (!same)
      std::sort(begin, runEnd, [&](const TEntry& a, const TEntry& b) {
        const int c = TGermanCollation::Compare(encoding, column.Value(a.Row), column.Value(b.Row));
        return c != 0 ? c < 0 : a.Row < b.Row;
      });
    begin = runEnd;
  }
}

}  // namespace

namespace TFieldOrder {

std::vector<int> Build(TTableStore& store, int field, std::size_t expectedCount,
                       TTextEncoding encoding, const TStoreSizes& sizes) {
  // The calling thread reads the column in ID order; a worker sorts each
  // finished chunk by prefix meanwhile.
  const int chunkRows = std::max(1, sizes.OrderChunkRows);
  TColumn column(chunkRows);
  // The ID of each row; kept only once the IDs stop being 1, 2, 3, ...
  // (records were deleted), which they are after a load.
  std::vector<int> ids;
  bool dense = true;
  int rows = 0;
  {
    struct TJob {
      TChunk* Chunk;
      int Base;
    };
    TBoundedQueue<TJob> jobs(4);
    TWorker sorter(
        [&jobs, encoding](std::stop_token stop) {
          while (std::optional<TJob> job = jobs.Pop(stop))
            SortChunk(*job->Chunk, job->Base, encoding);
        },
        [&jobs] { jobs.Close(); });
    TChunk* current = nullptr;
    auto hand = [&] {
      if (current && !jobs.Push({current, rows - static_cast<int>(current->Starts.size() - 1)}))
        sorter.Join();  // the sorter failed: its error
    };
    store.ScanField(field, [&](int id, QByteArrayView value) {
      if (!current || current->Starts.size() > static_cast<std::size_t>(chunkRows)) {
        // A chunk takes about as much text as the one before: reserved so,
        // its buffer does not grow by doubling past what it needs.
        const qsizetype previous = current ? current->Text.size() : 0;
        hand();
        current = column.Chunks.emplace_back(std::make_unique<TChunk>()).get();
        current->Starts.reserve(static_cast<std::size_t>(chunkRows) + 1);
        current->Text.reserve(previous > 0 ? previous + previous / 8
                                           : static_cast<qsizetype>(chunkRows) * 16);
      }
      if (dense && id != rows + 1) {
        dense = false;
        ids.reserve(expectedCount);
        for (int row = 0; row < rows; ++row) ids.push_back(row + 1);
      }
      if (!dense) ids.push_back(id);
      if (current->Text.size() + value.size() > std::numeric_limits<quint32>::max())
        throw DbeErrors::DatabaseError(QStringLiteral("Spalte zu groß zum Sortieren"));
      current->Text.append(value);
      current->Starts.push_back(static_cast<quint32>(current->Text.size()));
      ++rows;
    });
    hand();
    jobs.Close();
    sorter.Join();
  }

  // The sorted chunks are merged through a heap straight into the order;
  // each run of equal prefixes is put in full collation order on the way.
  // No second copy of the entries is made.
  std::vector<int> order;
  order.reserve(static_cast<std::size_t>(rows));
  std::vector<std::size_t> next(column.Chunks.size(), 0);
  std::vector<std::size_t> heap;
  const auto heapLater = [&](std::size_t a, std::size_t b) {
    return PrefixBefore(column.Chunks[b]->Entries[next[b]], column.Chunks[a]->Entries[next[a]]);
  };
  for (std::size_t c = 0; c < column.Chunks.size(); ++c)
    if (!column.Chunks[c]->Entries.empty()) heap.push_back(c);
  std::make_heap(heap.begin(), heap.end(), heapLater);
  std::vector<TEntry> run;
  const auto flush = [&] {
    OrderRuns(column, run.data(), run.data() + run.size(), encoding);
    for (const TEntry& entry : run)
      order.push_back(dense ? entry.Row + 1 : ids[static_cast<std::size_t>(entry.Row)]);
    run.clear();
  };
  while (!heap.empty()) {
    std::pop_heap(heap.begin(), heap.end(), heapLater);
    const std::size_t c = heap.back();
    std::vector<TEntry>& entries = column.Chunks[c]->Entries;
    const TEntry entry = entries[next[c]];
    if (!run.empty() && !SamePrefix(run.front(), entry)) flush();
    run.push_back(entry);
    if (++next[c] < entries.size()) {
      std::push_heap(heap.begin(), heap.end(), heapLater);
    } else {
      heap.pop_back();
      std::vector<TEntry>().swap(entries);
    }
  }
  flush();
  return order;
}

bool Before(QByteArrayView valueA, int idA, QByteArrayView valueB, int idB,
            TTextEncoding encoding) {
  const int c = TGermanCollation::Compare(encoding, valueA, valueB);
  return c != 0 ? c < 0 : idA < idB;
}

}  // namespace TFieldOrder
