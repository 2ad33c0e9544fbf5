#include "dbe/TRecordScan.h"

#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "dbe/DbeErrors.h"
#include "dbe/TTableStore.h"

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

 private:
  QTemporaryFile File;
  qint64 End = 0;
};

// The records of one part: for each, its slot in the part and then the
// length and bytes of each value.
struct TPart {
  std::vector<char> Pending;
  std::vector<std::pair<qint64, qint64>> Spilled;  // where and how much in the scratch file
};

template <typename T>
void Put(std::vector<char>& out, const T& value) {
  const auto* bytes = reinterpret_cast<const char*>(&value);
  out.insert(out.end(), bytes, bytes + sizeof value);
}

template <typename T>
T Get(const char* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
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

void InFieldOrder(TTableStore& store, const std::vector<int>& order, const std::vector<int>& fields,
                  const TRecordScan::TVisit& visit, qint64 partBytes) {
  const int count = static_cast<int>(order.size());
  if (count == 0) return;
  const int maxId = *std::max_element(order.begin(), order.end());
  std::vector<int> positionOf(static_cast<std::size_t>(maxId) + 1, -1);
  for (int p = 0; p < count; ++p)
    positionOf[static_cast<std::size_t>(order[static_cast<std::size_t>(p)])] = p;

  // The parts are sized by the table file, which is close enough to what
  // the records take packed here.
  const int width = static_cast<int>(fields.size());
  const QFileInfo table(store.File());
  const qint64 recordBytes = table.size() / count + 4 * (width + 1);
  const int partRows =
      static_cast<int>(std::clamp<qint64>(partBytes / std::max<qint64>(recordBytes, 1), 1, count));
  const int partCount = (count + partRows - 1) / partRows;
  // A part goes to the scratch file in pieces; all parts together hold
  // about one part's allowance while they wait.
  const auto spillBytes = static_cast<std::size_t>(partBytes / std::max(partCount, 16));
  std::vector<TPart> parts(static_cast<std::size_t>(partCount));
  std::unique_ptr<TScratchFile> scratch;
  if (partCount > 1) {
    scratch = std::make_unique<TScratchFile>(table.absolutePath());
    for (TPart& part : parts)
      part.Pending.reserve(spillBytes + 4 * static_cast<std::size_t>(width + 1));
  }

  std::vector<QByteArrayView> values(fields.size() + 1);
  store.ScanRecords(fields, [&](const TRecordBatch& batch) {
    batch.ForEach(width, values.data(), [&](int, int id, const QByteArrayView* row) {
      if (id < 0 || id > maxId) return;
      const int position = positionOf[static_cast<std::size_t>(id)];
      if (position < 0) return;
      TPart& part = parts[static_cast<std::size_t>(position / partRows)];
      Put(part.Pending, static_cast<qint32>(position % partRows));
      for (int k = 0; k < width; ++k) {
        Put(part.Pending, static_cast<qint32>(row[k].size()));
        part.Pending.insert(part.Pending.end(), row[k].begin(), row[k].end());
      }
      if (scratch && part.Pending.size() >= spillBytes) {
        part.Spilled.emplace_back(scratch->Write(part.Pending),
                                  static_cast<qint64>(part.Pending.size()));
        part.Pending.clear();
      }
    });
  });
  std::vector<int>().swap(positionOf);

  std::vector<char> bytes;
  std::vector<qint64> recordAt;  // where each slot's record starts in `bytes`; -1: none
  for (int k = 0; k < partCount; ++k) {
    TPart& part = parts[static_cast<std::size_t>(k)];
    if (part.Spilled.empty()) {
      bytes.swap(part.Pending);
    } else {
      bytes.clear();
      for (const auto& [at, size] : part.Spilled) {
        const std::size_t used = bytes.size();
        bytes.resize(used + static_cast<std::size_t>(size));
        scratch->Read(at, bytes.data() + used, size);
      }
      bytes.insert(bytes.end(), part.Pending.begin(), part.Pending.end());
    }
    std::vector<char>().swap(part.Pending);

    const int first = k * partRows;
    const int rows = std::min(partRows, count - first);
    recordAt.assign(static_cast<std::size_t>(rows), -1);
    for (std::size_t at = 0; at < bytes.size();) {
      recordAt[static_cast<std::size_t>(Get<qint32>(bytes.data() + at))] = static_cast<qint64>(at);
      at += 4;
      for (int f = 0; f < width; ++f)
        at += 4 + static_cast<std::size_t>(Get<qint32>(bytes.data() + at));
    }
    for (int r = 0; r < rows; ++r) {
      qint64 at = recordAt[static_cast<std::size_t>(r)];
      if (at < 0) continue;
      at += 4;
      for (int f = 0; f < width; ++f) {
        const qint32 length = Get<qint32>(bytes.data() + at);
        values[static_cast<std::size_t>(f)] = QByteArrayView(bytes.data() + at + 4, length);
        at += 4 + length;
      }
      visit(first + r, values.data());
    }
  }
}

}  // namespace

void TRecordScan::Run(TTableStore& store, const std::vector<int>& order, bool idOrder,
                      const std::vector<int>& fields, const TVisit& visit, qint64 partBytes) {
  if (idOrder)
    InIdOrder(store, fields, visit);
  else
    InFieldOrder(store, order, fields, visit, partBytes);
}
