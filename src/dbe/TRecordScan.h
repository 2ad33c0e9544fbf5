#pragma once
// Whole-table walks for the exports: every record in the order of the
// current index, read with one sequential pass over the table instead of a
// lookup per record.
//
// In ID order the records come straight from that pass. A field order is
// a permutation of the IDs; the pass then deals the records into parts of
// neighbouring positions (parts that do not fit the memory allowance wait
// in a scratch file beside the table), and each part is put in order and
// visited in turn. Memory stays at about one part, whatever the table's
// size.
#include <QByteArrayView>
#include <functional>
#include <vector>

class TTableStore;

namespace TRecordScan {

// What one part of a field order may hold in memory.
constexpr qint64 DefaultPartBytes = 16 << 20;

// `visit(position, values)` for every record of `order` (IDs; ascending
// when `idOrder`), in that order; `values` are the fields `fields` of the
// record, valid during the call. A failing scratch file throws ETabuloError.
using TVisit = std::function<void(int position, const QByteArrayView* values)>;
void Run(TTableStore& store, const std::vector<int>& order, bool idOrder,
         const std::vector<int>& fields, const TVisit& visit, qint64 partBytes = DefaultPartBytes);

}  // namespace TRecordScan
