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

// Packed to 20 bytes: ten million of them are a large share of a sort's memory.
// Every other entry's prefix then sits at an address that is no multiple of
// 8, so the prefix is kept as two plain words, read by value: an object of
// the 8-byte aligned prefix type must never live (or be referred to) there.
#pragma pack(push, 4)
struct TEntry {
  TEntry() = default;
  TEntry(const TPrimaryPrefix& prefix, int row) : High(prefix.High), Low(prefix.Low), Row(row) {}
  TPrimaryPrefix Prefix() const { return {High, Low}; }
  quint64 High = 0;
  quint64 Low = 0;
  int Row = 0;  // rows are numbered in ID order
};
#pragma pack(pop)

bool PrefixBefore(const TEntry& a, const TEntry& b) {
  if (a.Prefix() != b.Prefix()) return a.Prefix() < b.Prefix();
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
  for (std::size_t i = 0; i < count; ++i)
    chunk.Entries[i] = {TGermanCollation::PrimaryPrefix(encoding, text + chunk.Starts[i],
                                                        chunk.Starts[i + 1] - chunk.Starts[i]),
                        base + static_cast<int>(i)};
  std::sort(chunk.Entries.begin(), chunk.Entries.end(), PrefixBefore);
}

// Puts the runs of equal prefixes in [begin, end) into full collation
// order; a run of one repeated value is in order already.
void OrderRuns(const TColumn& column, TEntry* begin, TEntry* end, TTextEncoding encoding) {
  while (begin < end) {
    TEntry* runEnd = begin + 1;
    bool same = true;
    const QByteArrayView first = column.Value(begin->Row);
    while (runEnd < end && runEnd->Prefix() == begin->Prefix()) {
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
  std::vector<int> ids;
  ids.reserve(expectedCount);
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
    int rows = 0;
    auto hand = [&] {
      if (current && !jobs.Push({current, rows - static_cast<int>(current->Starts.size() - 1)}))
        sorter.Join();  // the sorter failed: its error
    };
    store.ScanField(field, [&](int id, QByteArrayView value) {
      if (!current || current->Starts.size() > static_cast<std::size_t>(chunkRows)) {
        hand();
        current = column.Chunks.emplace_back(std::make_unique<TChunk>()).get();
        current->Starts.reserve(static_cast<std::size_t>(chunkRows) + 1);
      }
      ids.push_back(id);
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

  // Merge the sorted chunks pairwise into one sequence.
  std::vector<TEntry> entries;
  entries.reserve(ids.size());
  std::vector<std::size_t> bounds{0};
  for (const auto& chunk : column.Chunks) {
    entries.insert(entries.end(), chunk->Entries.begin(), chunk->Entries.end());
    std::vector<TEntry>().swap(chunk->Entries);
    bounds.push_back(entries.size());
  }
  while (bounds.size() > 2) {
    std::vector<std::size_t> merged{0};
    for (std::size_t i = 2; i < bounds.size(); i += 2) {
      std::inplace_merge(entries.begin() + static_cast<std::ptrdiff_t>(bounds[i - 2]),
                         entries.begin() + static_cast<std::ptrdiff_t>(bounds[i - 1]),
                         entries.begin() + static_cast<std::ptrdiff_t>(bounds[i]), PrefixBefore);
      merged.push_back(bounds[i]);
    }
    if (bounds.size() % 2 == 0) merged.push_back(bounds.back());
    bounds.swap(merged);
  }

  // Runs of equal prefixes, in two halves split at a run boundary.
  TEntry* begin = entries.data();
  TEntry* end = begin + entries.size();
  TEntry* middle = begin + entries.size() / 2;
  while (middle > begin && middle < end && middle->Prefix() == (middle - 1)->Prefix()) ++middle;
  if (entries.size() > static_cast<std::size_t>(std::max(1, sizes.OrderParallelFrom))) {
    RunBeside([&] { OrderRuns(column, middle, end, encoding); },
              [&] { OrderRuns(column, begin, middle, encoding); });
  } else {
    OrderRuns(column, begin, end, encoding);
  }

  std::vector<int> order(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i)
    order[i] = ids[static_cast<std::size_t>(entries[i].Row)];
  return order;
}

bool Before(QByteArrayView valueA, int idA, QByteArrayView valueB, int idB,
            TTextEncoding encoding) {
  const int c = TGermanCollation::Compare(encoding, valueA, valueB);
  return c != 0 ? c < 0 : idA < idB;
}

}  // namespace TFieldOrder
