#pragma once
// Small helpers shared by the dataset tests: a scratch table file, loading
// rows, reading the table back without moving the cursor, and checking the
// German error of an operation.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <vector>

#include "dbe/TSession.h"
#include "dbe/TTable.h"
#include "platform/core/TabuloError.h"

namespace DbeTest {

using TRows = std::vector<std::vector<QByteArray>>;

// Creates the table `dir`/name.DB with `fields` text fields Feld1..FeldN,
// their indexes and the primary index ID, as the work table has them.
inline void CreateTable(const QString& path, int fields, const TStoreSizes& sizes = {}) {
  std::vector<TFieldDef> defs{{"ID", TFieldType::ftAutoInc, 0, false}};
  std::vector<TIndexDef> indexes;
  for (int k = 1; k <= fields; ++k) {
    const QString name = "Feld" + QString::number(k);
    defs.push_back({name, TFieldType::ftString, 255, false});
    indexes.push_back({name, name, 0});
  }
  indexes.push_back({"ID", "ID", ixPrimary | ixUnique});
  TSession::Default().CreateTable(path, defs, indexes, sizes);
}

// Appends rows one by one through the ordinary operations.
inline void AppendRows(TTable& table, const TRows& rows) {
  for (const auto& row : rows) {
    table.Append();
    for (std::size_t k = 0; k < row.size(); ++k)
      table.Fields(static_cast<int>(k) + 1).SetAsString(row[k]);
    table.Post();
  }
}

// Every row as the grid sees it (ID first), without moving the cursor.
inline TRows Grid(const TTable& table) {
  TRows rows;
  for (int r = 1; r <= table.RowCount(); ++r) {
    std::vector<QByteArray> row;
    for (int f = 0; f < table.FieldCount(); ++f) row.push_back(table.ValueAt(r, f));
    rows.push_back(row);
  }
  return rows;
}

// One field of every row in the current order.
inline std::vector<QByteArray> Column(const TTable& table, int field) {
  std::vector<QByteArray> values;
  for (int r = 1; r <= table.RowCount(); ++r) values.push_back(table.ValueAt(r, field));
  return values;
}

// The message of the ETabuloError that `operation` throws, or "<none>".
inline QString ErrorOf(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const ETabuloError& e) {
    return e.message();
  }
  return QStringLiteral("<none>");
}

// Sizes so small that a handful of records crosses every batch, range,
// chunk and part boundary of the engine, and its threads run.
inline TStoreSizes TinySizes() {
  TStoreSizes sizes;
  sizes.FieldsPerPart = 2;
  sizes.BulkBatchRows = 3;
  sizes.BulkRowsPerStatement = 2;
  sizes.ScanRangeIds = 3;
  sizes.ScanBatchBytes = 8;
  sizes.OrderChunkRows = 3;
  sizes.WalkPartBytes = 64;
  return sizes;
}

// A fresh table file with `fields` fields, opened by `Table`.
class TTableFixture : public ::testing::Test {
 protected:
  explicit TTableFixture(const TStoreSizes& sizes = {}) : Table(nullptr, sizes), Sizes(sizes) {}
  void OpenFresh(int fields) {
    Table.Close();
    CreateTable(Path(), fields, Sizes);
    Table.SetTableName(Path());
    Table.Open();
  }
  QString Path() const { return Dir.filePath("database"); }

  QTemporaryDir Dir;
  TTable Table;
  TStoreSizes Sizes;
};

}  // namespace DbeTest
