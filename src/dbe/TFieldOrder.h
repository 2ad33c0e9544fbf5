#pragma once
// The order of a field index, built in memory when the index is first used:
// the IDs of all records sorted by the field's value in German dictionary
// order (TGermanCollation), equal values in ID order. Building reads one
// column of the table once and sorts mostly on integer prefixes, which is
// far quicker than having the engine build and maintain a collated index.
#include <QByteArrayView>
#include <vector>

class TTableStore;

namespace TFieldOrder {

std::vector<int> Build(TTableStore& store, int field, std::size_t expectedCount);

// True when the record (valueA, idA) comes before (valueB, idB).
bool Before(QByteArrayView valueA, int idA, QByteArrayView valueB, int idB);

}  // namespace TFieldOrder
