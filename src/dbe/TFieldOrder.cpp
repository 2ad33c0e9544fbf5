#include "dbe/TFieldOrder.h"

#include <QByteArray>
#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>

#include "dbe/DbeErrors.h"
#include "dbe/TGermanCollation.h"
#include "dbe/TTableStore.h"
#include "dbe/TWorker.h"

namespace {

using TGermanCollation::TPrimaryPrefix;

// A row with the first twelve collation units of its value. Sorting uses
// these; values that agree in twelve units are told apart by their text.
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
  // Once the sorter is done, the values lie in prefix order and Rows holds
  // the row of each. Entries (sixteen bytes a row) live only while a chunk
  // is sorted: the merge reads each chunk front to back and works out the
  // prefix of its next value again, which for ten million rows keeps 120 MB
  // fewer in memory than keeping the entries would.
  std::vector<int> Rows;

  std::size_t Count() const { return Starts.size() - 1; }
  QByteArrayView Value(std::size_t i) const {
    return QByteArrayView(Text.constData() + Starts[i], Starts[i + 1] - Starts[i]);
  }
};

TEntry EntryOf(QByteArrayView value, int row, TTextEncoding encoding) {
  const TPrimaryPrefix prefix =
      TGermanCollation::PrimaryPrefix(encoding, value.data(), value.size());
  return {prefix.High, static_cast<quint32>(prefix.Low >> 32), row};
}

// Puts a finished chunk's values in prefix order; `base` is its first row.
void SortChunk(TChunk& chunk, int base, TTextEncoding encoding) {
  const std::size_t count = chunk.Count();
  std::vector<TEntry> entries(count);
  for (std::size_t i = 0; i < count; ++i)
    entries[i] = EntryOf(chunk.Value(i), base + static_cast<int>(i), encoding);
  std::sort(entries.begin(), entries.end(), PrefixBefore);
  QByteArray text(chunk.Text.size(), Qt::Uninitialized);
  std::vector<quint32> starts;
  starts.reserve(count + 1);
  starts.push_back(0);
  chunk.Rows.resize(count);
  char* to = text.data();
  for (std::size_t i = 0; i < count; ++i) {
    const int row = entries[i].Row;
    const QByteArrayView value = chunk.Value(static_cast<std::size_t>(row - base));
    if (!value.isEmpty()) std::memcpy(to, value.data(), static_cast<std::size_t>(value.size()));
    to += value.size();
    starts.push_back(static_cast<quint32>(to - text.constData()));
    chunk.Rows[i] = row;
  }
  chunk.Text = std::move(text);
  chunk.Starts = std::move(starts);
}

// A row met in the merge, with its value.
struct TMerged {
  TEntry Entry;
  QByteArrayView Value;
};

// Puts the runs of equal prefixes in [begin, end) into full collation
// order; a run of one repeated value is in order already.
void OrderRuns(TMerged* begin, TMerged* end, TTextEncoding encoding) {
  while (begin < end) {
    TMerged* runEnd = begin + 1;
    bool same = true;
    while (runEnd < end && SamePrefix(runEnd->Entry, begin->Entry)) {
      same = same && runEnd->Value == begin->Value;
      ++runEnd;
    }
    if (!same)
      std::sort(begin, runEnd, [&](const TMerged& a, const TMerged& b) {
        const int c = TGermanCollation::Compare(encoding, a.Value, b.Value);
        return c != 0 ? c < 0 : a.Entry.Row < b.Entry.Row;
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
  std::vector<std::unique_ptr<TChunk>> chunks;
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
        current = chunks.emplace_back(std::make_unique<TChunk>()).get();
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
  // The heap holds each chunk's next value with its prefix.
  std::vector<int> order;
  order.reserve(static_cast<std::size_t>(rows));
  std::vector<std::size_t> next(chunks.size(), 0);
  std::vector<TMerged> heads(chunks.size());
  std::vector<std::size_t> heap;
  const auto heapLater = [&](std::size_t a, std::size_t b) {
    return PrefixBefore(heads[b].Entry, heads[a].Entry);
  };
  const auto takeHead = [&](std::size_t c) {
    const TChunk& chunk = *chunks[c];
    const QByteArrayView value = chunk.Value(next[c]);
    heads[c] = {EntryOf(value, chunk.Rows[next[c]], encoding), value};
  };
  for (std::size_t c = 0; c < chunks.size(); ++c) {
    if (chunks[c]->Count() == 0) continue;
    takeHead(c);
    heap.push_back(c);
  }
  std::make_heap(heap.begin(), heap.end(), heapLater);
  std::vector<TMerged> run;
  const auto flush = [&] {
    OrderRuns(run.data(), run.data() + run.size(), encoding);
    for (const TMerged& merged : run)
      order.push_back(dense ? merged.Entry.Row + 1
                            : ids[static_cast<std::size_t>(merged.Entry.Row)]);
    run.clear();
  };
  while (!heap.empty()) {
    std::pop_heap(heap.begin(), heap.end(), heapLater);
    const std::size_t c = heap.back();
    if (!run.empty() && !SamePrefix(run.front().Entry, heads[c].Entry)) flush();
    run.push_back(heads[c]);
    if (++next[c] < chunks[c]->Count()) {
      takeHead(c);
      std::push_heap(heap.begin(), heap.end(), heapLater);
    } else {
      // Its text may still be in the run; its rows are done with.
      heap.pop_back();
      std::vector<int>().swap(chunks[c]->Rows);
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
