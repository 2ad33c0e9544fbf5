#pragma once
// The records the grid and the walks look at, fetched in blocks of
// neighbouring positions so that painting a screen or walking the table
// costs a few queries, not one per value. The records stay packed (see
// TPackedRecord) until a value is asked for, so a wide record costs its
// bytes, not an object per field. Any change of the records or of their
// order clears it.
#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>
#include <vector>

class TTableStore;
class TStoreSchema;

class TRecordCache {
 public:
  // One cached record.
  class TRow {
   public:
    TRow(int id, const QByteArray* parts, const TStoreSchema* schema)
        : Id(id), Parts(parts), Schema(schema) {}
    int RecordId() const { return Id; }
    // The value of field `field` (0 = ID as decimal text).
    QByteArray Value(int field) const;
    // Fields 0..N into `values`.
    void AllValues(std::vector<QByteArray>& values) const;

   private:
    int Id;
    const QByteArray* Parts;
    const TStoreSchema* Schema;
  };

  // The record at 0-based position `pos` of `order`. `ascendingIds` says
  // that `order` is the ID order, so that a block is one range read. Valid
  // until the next call.
  TRow Row(TTableStore& store, const std::vector<int>& order, bool ascendingIds, int pos);
  void Clear();

 private:
  static constexpr int BlockSize = 64;
  static constexpr int MaxBlocks = 32;
  static constexpr qint64 MaxBytes = 64LL << 20;
  struct TBlock {
    int First = -1;
    int Count = 0;
    quint64 Used = 0;
    qint64 Bytes = 0;
    std::vector<int> Ids;
    std::vector<QByteArray> Parts;  // Count rows of PartCount parts
  };
  void Fill(TBlock& block, TTableStore& store, const std::vector<int>& order, bool ascendingIds);

  std::vector<TBlock> Blocks;
  int PartCount = 1;
  quint64 Clock = 0;
  std::size_t Last = 0;  // the block used last
};
