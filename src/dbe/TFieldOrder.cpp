#include "dbe/TFieldOrder.h"

#include <QByteArray>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "dbe/TGermanCollation.h"
#include "dbe/TTableStore.h"

namespace {

using TGermanCollation::TPrimaryPrefix;

struct TEntry {
  TPrimaryPrefix Prefix;
  int Row;  // rows are numbered in ID order
};

bool PrefixBefore(const TEntry& a, const TEntry& b) {
  if (a.Prefix != b.Prefix) return a.Prefix < b.Prefix;
  return a.Row < b.Row;
}

// A stretch of the column as read: the values back to back. Each chunk owns
// its buffer, so the sorting thread can read a finished chunk while the
// next one is filled.
struct TChunk {
  static constexpr int Rows = 1 << 16;
  std::vector<qsizetype> Starts{0};
  QByteArray Text;
  std::vector<TEntry> Entries;  // sorted by prefix once the sorter is done
};

class TColumn {
 public:
  QByteArrayView Value(int row) const {
    const TChunk& chunk = *Chunks[static_cast<std::size_t>(row / TChunk::Rows)];
    const std::size_t i = static_cast<std::size_t>(row % TChunk::Rows);
    return QByteArrayView(chunk.Text.constData() + chunk.Starts[i],
                          chunk.Starts[i + 1] - chunk.Starts[i]);
  }
  std::vector<std::unique_ptr<TChunk>> Chunks;
};

// Computes the prefixes of finished chunks and sorts them on its own thread.
class TChunkSorter {
 public:
  TChunkSorter(TColumn& column, TTextEncoding encoding)
      : Column(column), Encoding(encoding), Thread([this] { Run(); }) {}
  ~TChunkSorter() { Finish(); }
  TChunkSorter(const TChunkSorter&) = delete;
  TChunkSorter& operator=(const TChunkSorter&) = delete;

  void Push(std::size_t chunk) {
    std::lock_guard<std::mutex> lock(Mutex);
    Pending.push_back(chunk);
    Changed.notify_all();
  }
  void Finish() {
    {
      std::lock_guard<std::mutex> lock(Mutex);
      Finishing = true;
      Changed.notify_all();
    }
    if (Thread.joinable()) Thread.join();
  }

 private:
  void Run() {
    for (;;) {
      std::size_t index;
      {
        std::unique_lock<std::mutex> lock(Mutex);
        Changed.wait(lock, [&] { return !Pending.empty() || Finishing; });
        if (Pending.empty()) return;
        index = Pending.front();
        Pending.pop_front();
      }
      Sort(index);
    }
  }
  void Sort(std::size_t index) {
    TChunk* chunk;
    {
      std::lock_guard<std::mutex> lock(Mutex);  // Chunks may grow meanwhile
      chunk = Column.Chunks[index].get();
    }
    const std::size_t count = chunk->Starts.size() - 1;
    const int base = static_cast<int>(index) * TChunk::Rows;
    chunk->Entries.resize(count);
    const char* text = chunk->Text.constData();
    for (std::size_t i = 0; i < count; ++i)
      chunk->Entries[i] = {TGermanCollation::PrimaryPrefix(Encoding, text + chunk->Starts[i],
                                                           chunk->Starts[i + 1] - chunk->Starts[i]),
                           base + static_cast<int>(i)};
    std::sort(chunk->Entries.begin(), chunk->Entries.end(), PrefixBefore);
  }

 public:
  std::mutex Mutex;  // also guards Column.Chunks while the scan adds to it

 private:
  TColumn& Column;
  TTextEncoding Encoding;
  std::condition_variable Changed;
  std::deque<std::size_t> Pending;
  bool Finishing = false;
  std::thread Thread;  // last: starts once the members above exist
};

// Puts the runs of equal prefixes in [begin, end) into full collation
// order; a run of one repeated value is in order already.
void OrderRuns(const TColumn& column, TEntry* begin, TEntry* end, TTextEncoding encoding) {
  while (begin < end) {
    TEntry* runEnd = begin + 1;
    bool same = true;
    const QByteArrayView first = column.Value(begin->Row);
    while (runEnd < end && runEnd->Prefix == begin->Prefix) {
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
                       TTextEncoding encoding) {
  // The calling thread reads the column in ID order; a second thread sorts
  // each finished chunk by prefix meanwhile.
  TColumn column;
  std::vector<int> ids;
  ids.reserve(expectedCount);
  {
    TChunkSorter sorter(column, encoding);
    TChunk* current = nullptr;
    store.ScanField(field, [&](int id, QByteArrayView value) {
      if (!current || current->Starts.size() > TChunk::Rows) {
        if (current) sorter.Push(column.Chunks.size() - 1);
        std::lock_guard<std::mutex> lock(sorter.Mutex);
        current = column.Chunks.emplace_back(std::make_unique<TChunk>()).get();
        current->Starts.reserve(TChunk::Rows + 1);
        current->Text.reserve(TChunk::Rows * 16);
      }
      ids.push_back(id);
      current->Text.append(value);
      current->Starts.push_back(current->Text.size());
    });
    if (current) sorter.Push(column.Chunks.size() - 1);
    sorter.Finish();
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
  while (middle > begin && middle < end && middle->Prefix == (middle - 1)->Prefix) ++middle;
  if (entries.size() > 100000) {
    std::thread second([&] { OrderRuns(column, middle, end, encoding); });
    OrderRuns(column, begin, middle, encoding);
    second.join();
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
