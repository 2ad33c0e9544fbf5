#include "dbe/TRecordScan.h"

#include <fcntl.h>

#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "dbe/DbeErrors.h"
#include "dbe/TTableStore.h"
#include "dbe/TWorker.h"

namespace {

// Parts waiting on disk: written one after the other, read back by place.
class TScratchFile {
 public:
  explicit TScratchFile(const QString& folder) : File(folder + QStringLiteral("/scan-XXXXXX.tmp")) {
    if (!File.open()) throw DbeErrors::ScratchFileFailed(File.fileTemplate());
  }
  // Appends the bytes; returns where they start.
  qint64 Write(const std::vector<char>& bytes) {
    const qint64 at = End;
    const auto size = static_cast<qint64>(bytes.size());
    if (File.write(bytes.data(), size) != size) throw DbeErrors::ScratchFileFailed(File.fileName());
    End += size;
    return at;
  }
  void Read(qint64 at, char* into, qint64 size) {
    if (!File.seek(at) || File.read(into, size) != size)
      throw DbeErrors::ScratchFileFailed(File.fileName());
  }
  // Bytes read back for the last time: the system may drop them instead
  // of putting them on the disk (where it cannot, they just wait there).
  void Discard(qint64 at, qint64 size) {
#ifdef FALLOC_FL_PUNCH_HOLE
    ::fallocate(File.handle(), FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, at, size);
#else
    Q_UNUSED(at);
    Q_UNUSED(size);
#endif
  }

 private:
  QTemporaryFile File;
  qint64 End = 0;
};

// A record in a part: its slot in the part and the length of what
// follows (four bytes each), then its values, each ended by a NUL byte (a
// stored value holds none).
constexpr std::size_t RecordHead = 8;

// A part while the table is read: what has not gone to the scratch file
// yet, and where its pieces there are.
struct TPart {
  std::vector<char> Pending;
  std::vector<std::pair<qint64, qint64>> Spilled;
};

template <typename T>
T Get(const char* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

template <typename T>
void Put(char* at, T value) {
  std::memcpy(at, &value, sizeof value);
}

void InIdOrder(TTableStore& store, const std::vector<int>& fields,
               const TRecordScan::TVisit& visit) {
  const int width = static_cast<int>(fields.size());
  std::vector<QByteArrayView> values(fields.size() + 1);
  int position = 0;
  store.ScanRecords(fields, [&](const TRecordBatch& batch) {
    batch.ForEach(width, values.data(),
                  [&](int, int, const QByteArrayView* row) { visit(position++, row); });
  });
}

// Three threads share the work: the table's reader, this thread dealing
// the records into parts, and a worker that writes the full pieces of the
// parts to the scratch file; then the worker reads each part back and puts
// it in order while this thread visits the one before.
void InFieldOrder(TTableStore& store, const std::vector<int>& order, const std::vector<int>& fields,
                  const TRecordScan::TVisit& visit, qint64 partBytes) {
  const int count = static_cast<int>(order.size());
  if (count == 0) return;
  const int maxId = *std::max_element(order.begin(), order.end());
  std::vector<int> positionOf(static_cast<std::size_t>(maxId) + 1, -1);
  for (int p = 0; p < count; ++p)
    positionOf[static_cast<std::size_t>(order[static_cast<std::size_t>(p)])] = p;

  // The parts are sized by the table file, which is close enough to what
  // the records take here.
  const int width = static_cast<int>(fields.size());
  const QFileInfo table(store.File());
  const qint64 recordBytes = table.size() / count + static_cast<qint64>(RecordHead) + width;
  const int partRows =
      static_cast<int>(std::clamp<qint64>(partBytes / std::max<qint64>(recordBytes, 1), 1, count));
  const int partCount = (count + partRows - 1) / partRows;
  // A part goes to the scratch file in pieces; all parts together hold
  // about one part's allowance while they wait.
  const auto spillBytes = static_cast<std::size_t>(partBytes / std::max(partCount, 16));
  std::vector<TPart> parts(static_cast<std::size_t>(partCount));
  std::unique_ptr<TScratchFile> scratch;
  if (partCount > 1) scratch = std::make_unique<TScratchFile>(table.absolutePath());

  {
    struct TPiece {
      int Part;
      std::vector<char> Bytes;
    };
    TBoundedQueue<TPiece> pieces(4);
    std::unique_ptr<TWorker> writer;
    if (scratch)
      writer = std::make_unique<TWorker>(
          [&](std::stop_token stop) {
            while (std::optional<TPiece> piece = pieces.Pop(stop))
              parts[static_cast<std::size_t>(piece->Part)].Spilled.emplace_back(
                  scratch->Write(piece->Bytes), static_cast<qint64>(piece->Bytes.size()));
          },
          [&] { pieces.Close(); });
    std::vector<QByteArrayView> values(fields.size() + 1);
    store.ScanRecords(fields, [&](const TRecordBatch& batch) {
      batch.ForEach(width, values.data(), [&](int, int id, const QByteArrayView* row) {
        if (id < 0 || id > maxId) return;
        const int position = positionOf[static_cast<std::size_t>(id)];
        if (position < 0) return;
        const int k = position / partRows;
        std::vector<char>& pending = parts[static_cast<std::size_t>(k)].Pending;
        const QByteArrayView record = TRecordBatch::Joined(row, width);
        const std::size_t start = pending.size();
        pending.resize(start + RecordHead + static_cast<std::size_t>(record.size()));
        char* at = pending.data() + start;
        Put(at, static_cast<qint32>(position % partRows));
        Put(at + 4, static_cast<qint32>(record.size()));
        if (!record.isEmpty())
          std::memcpy(at + RecordHead, record.data(), static_cast<std::size_t>(record.size()));
        if (writer && pending.size() >= spillBytes) {
          if (!pieces.Push({k, std::move(pending)})) writer->Join();  // its error
          pending = std::vector<char>();
          pending.reserve(spillBytes + spillBytes / 4);
        }
      });
    });
    pieces.Close();
    if (writer) writer->Join();
  }
  std::vector<int>().swap(positionOf);

  // Part k back from the scratch file and its pending bytes, in order: a
  // batch of its records whose IDs are their positions.
  const auto load = [&](int k) {
    TPart& part = parts[static_cast<std::size_t>(k)];
    std::vector<char> bytes;
    if (part.Spilled.empty()) {
      bytes.swap(part.Pending);
    } else {
      qint64 total = static_cast<qint64>(part.Pending.size());
      for (const auto& spill : part.Spilled) total += spill.second;
      bytes.resize(static_cast<std::size_t>(total));
      std::size_t used = 0;
      for (const auto& [at, size] : part.Spilled) {
        scratch->Read(at, bytes.data() + used, size);
        scratch->Discard(at, size);
        used += static_cast<std::size_t>(size);
      }
      std::copy(part.Pending.begin(), part.Pending.end(),
                bytes.begin() + static_cast<std::ptrdiff_t>(used));
      std::vector<char>().swap(part.Pending);
    }
    const int first = k * partRows;
    const int rows = std::min(partRows, count - first);
    std::vector<qint64> recordAt(static_cast<std::size_t>(rows), -1);
    for (std::size_t at = 0; at < bytes.size();) {
      recordAt[static_cast<std::size_t>(Get<qint32>(bytes.data() + at))] = static_cast<qint64>(at);
      at += RecordHead + static_cast<std::size_t>(Get<qint32>(bytes.data() + at + 4));
    }
    auto batch = std::make_unique<TRecordBatch>();
    batch->Bytes.reserve(bytes.size());
    batch->Lengths.reserve(static_cast<std::size_t>(rows) * static_cast<std::size_t>(width));
    batch->Ids.reserve(static_cast<std::size_t>(rows));
    for (int slot = 0; slot < rows; ++slot) {
      const qint64 at = recordAt[static_cast<std::size_t>(slot)];
      if (at < 0) continue;
      const char* value = bytes.data() + at + RecordHead;
      const char* const end = value + Get<qint32>(bytes.data() + at + 4);
      batch->Bytes.insert(batch->Bytes.end(), value, end);
      for (int f = 0; f < width; ++f) {
        const auto* nul =
            static_cast<const char*>(std::memchr(value, 0, static_cast<std::size_t>(end - value)));
        batch->Lengths.push_back(static_cast<int>(nul - value));
        value = nul + 1;
      }
      batch->Ids.push_back(first + slot);
      ++batch->Count;
    }
    return batch;
  };

  TBoundedQueue<std::unique_ptr<TRecordBatch>> ready(1);
  TWorker loader(
      [&](std::stop_token stop) {
        for (int k = 0; k < partCount; ++k)
          if (!ready.Push(load(k), stop)) return;
      },
      [&] { ready.Close(); });
  std::vector<QByteArrayView> values(fields.size() + 1);
  while (std::optional<std::unique_ptr<TRecordBatch>> batch = ready.Pop())
    (*batch)->ForEach(width, values.data(),
                      [&](int, int position, const QByteArrayView* row) { visit(position, row); });
  loader.Join();
}

}  // namespace

void TRecordScan::Run(TTableStore& store, const std::vector<int>& order, bool idOrder,
                      const std::vector<int>& fields, const TVisit& visit, qint64 partBytes) {
  if (idOrder)
    InIdOrder(store, fields, visit);
  else
    InFieldOrder(store, order, fields, visit, partBytes);
}
