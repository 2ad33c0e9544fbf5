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
  std::vector<TEntry> entries(ids.size());
  for (std::size_t i = 0; i < ids.size(); ++i)
    entries[i] = {TGermanCollation::PrimaryPrefix(data + starts[i], starts[i + 1] - starts[i]),
                  static_cast<int>(i)};
  // Rows are in ID order, so comparing rows breaks ties by ID.
  std::sort(entries.begin(), entries.end(), [&](const TEntry& a, const TEntry& b) {
    if (a.Prefix != b.Prefix) return a.Prefix < b.Prefix;
    const std::size_t ra = static_cast<std::size_t>(a.Row), rb = static_cast<std::size_t>(b.Row);
    const int c = TGermanCollation::Compare(data + starts[ra], starts[ra + 1] - starts[ra],
                                            data + starts[rb], starts[rb + 1] - starts[rb]);
    return c != 0 ? c < 0 : a.Row < b.Row;
  });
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
