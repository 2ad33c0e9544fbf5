#pragma once
// How a record's values lie in the table file. The string fields are kept in
// parts of up to FieldsPerPart consecutive fields; each part is one BLOB:
// the part's values in field order, each followed by a NUL byte (a stored
// value never holds a NUL: it ends before the first one). Empty values at
// the end of a part may be left out; a missing value reads as empty.
//
// So a record costs the engine one value per part instead of one column per
// field, there is no limit on the number of fields, and reading one field
// touches only its part.
#include <QByteArray>
#include <QByteArrayView>
#include <cstring>

namespace TPackedRecord {

// The value up to its first NUL byte.
inline QByteArrayView CutAtNul(QByteArrayView value) {
  if (value.isEmpty()) return value;
  const void* nul = std::memchr(value.data(), 0, static_cast<size_t>(value.size()));
  return nul ? value.first(static_cast<const char*>(nul) - value.data()) : value;
}

// Walks the values of one packed part in field order.
class TReader {
 public:
  explicit TReader(QByteArrayView part) : Next(part.data()), End(part.data() + part.size()) {}
  // The next value (empty once the part is used up).
  QByteArrayView Take() {
    if (Next >= End) return {};
    const char* start = Next;
    const void* nul = std::memchr(start, 0, static_cast<size_t>(End - start));
    const char* stop = nul ? static_cast<const char*>(nul) : End;
    Next = stop + 1;
    return QByteArrayView(start, stop - start);
  }
  void Skip(int count) {
    for (; count > 0 && Next < End; --count) {
      const void* nul = std::memchr(Next, 0, static_cast<size_t>(End - Next));
      Next = nul ? static_cast<const char*>(nul) + 1 : End;
    }
  }

 private:
  const char* Next;
  const char* End;
};

// Value `slot` (0-based) of a packed part.
inline QByteArrayView ValueAt(QByteArrayView part, int slot) {
  TReader reader(part);
  reader.Skip(slot);
  return reader.Take();
}

// Appends the values as a packed part to `out`, without the empty values
// at the end; each value is cut at a NUL byte.
template <typename TValues>
void Append(QByteArray& out, const TValues& values, int count) {
  int used = count;
  while (used > 0 && values[used - 1].isEmpty()) --used;
  for (int k = 0; k < used; ++k) {
    const QByteArrayView value = CutAtNul(QByteArrayView(values[k]));
    out.append(value.data(), value.size());
    out.append('\0');
  }
}

}  // namespace TPackedRecord
