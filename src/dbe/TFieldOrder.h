#pragma once
// The order of a field index, built in memory when the index is first used:
// the IDs of all records sorted by the field's value in German dictionary
// order (TGermanCollation), equal values in ID order. Building reads one
// column of the table once and sorts mostly on integer prefixes, which is
// far quicker than having the engine build and maintain a collated index.
#include <QByteArrayView>
#include <vector>

#include "dbe/TStoreSizes.h"
#include "platform/core/TextEncoding.h"

class TTableStore;

namespace TFieldOrder {

// `encoding` is the text of the values: its characters are sorted.
std::vector<int> Build(TTableStore& store, int field, std::size_t expectedCount,
                       TTextEncoding encoding = TTextEncoding::Windows1252,
                       const TStoreSizes& sizes = {});

// True when the record (valueA, idA) comes before (valueB, idB).
bool Before(QByteArrayView valueA, int idA, QByteArrayView valueB, int idB,
            TTextEncoding encoding = TTextEncoding::Windows1252);

}  // namespace TFieldOrder
