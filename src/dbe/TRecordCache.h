#pragma once
// The records the grid and the walks look at, fetched in blocks of
// neighbouring positions so that painting a screen or walking the table
// costs a few queries, not one per value. Any change of the records or of
// their order clears it.
#include <QByteArray>
#include <QtGlobal>
#include <vector>

class TTableStore;

class TRecordCache {
 public:
  // The fields 0..N of the record at 0-based position `pos` of `order`.
  // `ascendingIds` says that `order` is the ID order, so that a block is one
  // range read.
  const QByteArray* Row(TTableStore& store, const std::vector<int>& order, bool ascendingIds,
                        int pos);
  void Clear();

 private:
  static constexpr int BlockSize = 64;
  static constexpr int MaxBlocks = 32;
  struct TBlock {
    int First = -1;
    int Count = 0;
    quint64 Used = 0;
    std::vector<QByteArray> Values;  // Count rows of Fields values
  };
  void Fill(TBlock& block, TTableStore& store, const std::vector<int>& order, bool ascendingIds);

  std::vector<TBlock> Blocks;
  int Fields = 0;
  quint64 Clock = 0;
  std::size_t Last = 0;  // the block used last
};
