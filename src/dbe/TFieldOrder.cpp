#include "dbe/TFieldOrder.h"

#include <QByteArray>
#include <algorithm>

#include "dbe/TGermanCollation.h"
#include "dbe/TTableStore.h"

namespace TFieldOrder {

std::vector<int> Build(TTableStore& store, int field, std::size_t expectedCount) {
  // One column in ID order: the IDs, and the values back to back in one buffer.
  std::vector<int> ids;
  std::vector<qsizetype> starts;
  ids.reserve(expectedCount);
  starts.reserve(expectedCount + 1);
  QByteArray text;
  store.ScanField(field, [&](int id, QByteArrayView value) {
    ids.push_back(id);
    starts.push_back(text.size());
    text.append(value);
  });
  starts.push_back(text.size());

  struct TEntry {
    TGermanCollation::TPrimaryPrefix Prefix;
    int Row;
  };
  const char* data = text.constData();
  auto value = [&](int row) {
    const std::size_t r = static_cast<std::size_t>(row);
    return QByteArrayView(data + starts[r], starts[r + 1] - starts[r]);
  };
  std::vector<TEntry> entries(ids.size());
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const QByteArrayView v = value(static_cast<int>(i));
    entries[i] = {TGermanCollation::PrimaryPrefix(v.data(), v.size()), static_cast<int>(i)};
  }
  // First by prefix alone, which only compares integers; rows are in ID
  // order, so comparing rows breaks ties by ID.
  std::sort(entries.begin(), entries.end(), [](const TEntry& a, const TEntry& b) {
    if (a.Prefix != b.Prefix) return a.Prefix < b.Prefix;
    return a.Row < b.Row;
  });
  // Then only runs of equal prefixes whose values differ need the full
  // comparison; a run of one repeated value is in order already.
  for (std::size_t begin = 0; begin < entries.size();) {
    std::size_t end = begin + 1;
    bool same = true;
    const QByteArrayView first = value(entries[begin].Row);
    while (end < entries.size() && entries[end].Prefix == entries[begin].Prefix) {
      same = same && value(entries[end].Row) == first;
      ++end;
    }
    if (!same)
      std::sort(entries.begin() + static_cast<std::ptrdiff_t>(begin),
                entries.begin() + static_cast<std::ptrdiff_t>(end),
                [&](const TEntry& a, const TEntry& b) {
                  const int c = TGermanCollation::Compare(value(a.Row), value(b.Row));
                  return c != 0 ? c < 0 : a.Row < b.Row;
                });
    begin = end;
  }
  std::vector<int> order(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i)
    order[i] = ids[static_cast<std::size_t>(entries[i].Row)];
  return order;
}

bool Before(QByteArrayView valueA, int idA, QByteArrayView valueB, int idB) {
  const int c = TGermanCollation::Compare(valueA, valueB);
  return c != 0 ? c < 0 : idA < idB;
}

}  // namespace TFieldOrder
