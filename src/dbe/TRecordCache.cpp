/*
 * Serves records by position from cached blocks of 64 neighbouring positions: Row finds or makes
 * the block, Fill reads its records from the store, and TRow reads values out of the block's
 * packed parts via the schema. A shared clock stamps each use for eviction, and each block's byte
 * estimate counts against a budget.
 */
#include "dbe/TRecordCache.h"

#include <algorithm>
#include <utility>

#include "dbe/TPackedRecord.h"
#include "dbe/TTableStore.h"

// Field 0 lies in no part; a value left out at a part's end reads as empty.
QByteArray TRecordCache::TRow::Value(int field) const {
  if (field == 0) return QByteArray::number(Id);
  return TPackedRecord::ValueAt(Parts[Schema->PartOf(field)], Schema->SlotOf(field)).toByteArray();
}

void TRecordCache::TRow::AllValues(std::vector<QByteArray>& values) const {
  values.assign(static_cast<std::size_t>(Schema->FieldCount()), QByteArray());
  values[0] = QByteArray::number(Id);
  // Each part is walked once, not once per field; fields missing from a part's end stay empty.
  for (int p = 0; p < Schema->PartCount(); ++p) {
    TPackedRecord::TReader reader(Parts[p]);
    const int first = Schema->FirstField(p);
    for (int k = 0; k < Schema->FieldsIn(p); ++k)
      values[static_cast<std::size_t>(first + k)] = reader.Take().toByteArray();
  }
}

TRecordCache::TRow TRecordCache::Row(TTableStore& store, const std::vector<int>& order,
                                     bool ascendingIds, int pos) {
  // E.g. pos 130 belongs to the block starting at 128.
  const int first = pos - pos % BlockSize;
  TBlock* block = nullptr;
  // Walks and painting stay in one block for a while.
  if (Last < Blocks.size() && Blocks[Last].First == first) {
    block = &Blocks[Last];
  } else {
    for (TBlock& b : Blocks)
      if (b.First == first) block = &b;
  }
  if (!block) {
    qint64 bytes = 0;
    for (const TBlock& b : Blocks) bytes += b.Bytes;
    if (static_cast<int>(Blocks.size()) < MaxBlocks && bytes < MaxBytes) {
      block = &Blocks.emplace_back();
    } else {
      // The least recently used block makes room; beyond the byte budget
      // the others go too.
      std::sort(Blocks.begin(), Blocks.end(),
                [](const TBlock& a, const TBlock& b) { return a.Used > b.Used; });
      // Newest first after sorting, blocks are kept while their bytes stay under half the budget;
      // the entry just past them is reused, so at least one remains.
      qint64 kept = 0;
      std::size_t keep = 0;
      while (keep + 1 < Blocks.size() && kept + Blocks[keep].Bytes < MaxBytes / 2)
        kept += Blocks[keep++].Bytes;
      Blocks.resize(keep + 1);
      block = &Blocks.back();
    }
    block->First = first;
    // The last block may be short: with 150 positions, the block at 128 holds 22.
    block->Count = std::min<int>(BlockSize, static_cast<int>(order.size()) - first);
    PartCount = store.Schema().PartCount();
    try {
      Fill(*block, store, order, ascendingIds);
    } catch (...) {
      // The failed block keeps its entry but then matches no position.
      block->First = -1;
      throw;
    }
  }
  block->Used = ++Clock;
  Last = static_cast<std::size_t>(block - Blocks.data());
  const std::size_t row = static_cast<std::size_t>(pos - first);
  return TRow(block->Ids[row], block->Parts.data() + row * static_cast<std::size_t>(PartCount),
              &store.Schema());
}

void TRecordCache::Fill(TBlock& block, TTableStore& store, const std::vector<int>& order,
                        bool ascendingIds) {
  const std::size_t count = static_cast<std::size_t>(block.Count);
  block.Parts.assign(count * static_cast<std::size_t>(PartCount), QByteArray());
  block.Ids.assign(count, 0);
  const auto begin = order.begin() + block.First;
  if (ascendingIds) {
    // The IDs of neighbouring positions are the only IDs in their range.
    store.ReadRange(*begin, *(begin + block.Count - 1), block.Ids.data(), block.Parts.data(),
                    block.Count);
  } else {
    // Scattered IDs: read them in ID order, which keeps the reads close.
    std::vector<std::pair<int, int>> wanted;  // ID, slot
    wanted.reserve(count);
    for (int i = 0; i < block.Count; ++i) wanted.emplace_back(*(begin + i), i);
    std::sort(wanted.begin(), wanted.end());
    for (const auto& [id, slot] : wanted) {
      block.Ids[static_cast<std::size_t>(slot)] = id;
      store.ReadParts(id, block.Parts.data() + static_cast<std::size_t>(slot * PartCount));
    }
  }
  block.Bytes = 0;
  // The extra 32 per part counts toward the byte budget Row sums.
  for (const QByteArray& part : block.Parts) block.Bytes += part.size() + 32;
}

// Last may now lie past the end, which Row's size check covers.
void TRecordCache::Clear() { Blocks.clear(); }
