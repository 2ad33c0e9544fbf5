#include "dbe/TRecordCache.h"

#include <algorithm>
#include <utility>

#include "dbe/TTableStore.h"

const QByteArray* TRecordCache::Row(TTableStore& store, const std::vector<int>& order,
                                    bool ascendingIds, int pos) {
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
    if (static_cast<int>(Blocks.size()) < MaxBlocks) {
      block = &Blocks.emplace_back();
    } else {
      block = &*std::min_element(Blocks.begin(), Blocks.end(),
                                 [](const TBlock& a, const TBlock& b) { return a.Used < b.Used; });
    }
    block->First = first;
    block->Count = std::min<int>(BlockSize, static_cast<int>(order.size()) - first);
    Fields = store.FieldCount();
    try {
      Fill(*block, store, order, ascendingIds);
    } catch (...) {
      block->First = -1;
      throw;
    }
  }
  block->Used = ++Clock;
  Last = static_cast<std::size_t>(block - Blocks.data());
  return block->Values.data() + static_cast<std::size_t>((pos - first) * Fields);
}

void TRecordCache::Fill(TBlock& block, TTableStore& store, const std::vector<int>& order,
                        bool ascendingIds) {
  block.Values.assign(static_cast<std::size_t>(block.Count * Fields), QByteArray());
  const auto begin = order.begin() + block.First;
  if (ascendingIds) {
    // The IDs of neighbouring positions are the only IDs in their range.
    store.ReadRange(*begin, *(begin + block.Count - 1), block.Values.data(), block.Count);
    return;
  }
  // Scattered IDs: read them in ID order, which keeps the reads close.
  std::vector<std::pair<int, int>> wanted;  // ID, slot
  wanted.reserve(static_cast<std::size_t>(block.Count));
  for (int i = 0; i < block.Count; ++i) wanted.emplace_back(*(begin + i), i);
  std::sort(wanted.begin(), wanted.end());
  for (const auto& [id, slot] : wanted)
    store.ReadRecord(id, block.Values.data() + static_cast<std::size_t>(slot * Fields));
}

void TRecordCache::Clear() { Blocks.clear(); }
