// Whole-table scans: the records of the current order with the chosen
// fields, the cursor during and after the scan, the pending record, and
// field orders dealt through parts and the scratch file.
#include <gtest/gtest.h>

#include <QDir>
#include <algorithm>
#include <random>

#include "DbeTestSupport.h"
#include "common/FileSizeLimit.h"
#include "dbe/TRecordScan.h"
#include "dbe/TTableStore.h"

using namespace DbeTest;
using TestSupport::TFileSizeLimit;

namespace {

std::vector<QByteArray> Row(const QByteArrayView* values, std::size_t count) {
  std::vector<QByteArray> row;
  for (std::size_t k = 0; k < count; ++k) row.push_back(values[k].toByteArray());
  return row;
}

class ScanRecords : public TTableFixture {
 protected:
  void Load(const TRows& rows) {
    Table.BeginBulkAppend();
    for (const auto& row : rows) Table.BulkAppend(row);
    Table.EndBulkAppend();
  }
  // The scanned rows; notes RecNo() at each record.
  TRows Scan(const std::vector<int>& fields) {
    TRows rows;
    RecNos.clear();
    Table.ScanRecords(fields, [&](const QByteArrayView* values) {
      rows.push_back(Row(values, fields.size()));
      RecNos.push_back(Table.RecNo());
    });
    return rows;
  }
  std::vector<int> RecNos;
};

TEST_F(ScanRecords, VisitsTheCurrentOrderAndEndsOnTheLastRecord) {
  OpenFresh(2);
  Load({{"b", "2"}, {"a", ""}, {"c", "3"}});
  EXPECT_EQ(Scan({1, 2}), (TRows{{"b", "2"}, {"a", ""}, {"c", "3"}}));
  EXPECT_EQ(RecNos, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Scan({2, 0}), (TRows{{"2", "1"}, {"", "2"}, {"3", "3"}})) << "any fields, ID as text";
  EXPECT_EQ(Scan({}), (TRows{{}, {}, {}}));

  Table.SetIndexName("Feld1");
  Table.First();
  EXPECT_EQ(Scan({1, 2}), (TRows{{"a", ""}, {"b", "2"}, {"c", "3"}}));
  EXPECT_EQ(RecNos, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Table.RecNo(), 3);
  EXPECT_TRUE(Table.Eof());
  EXPECT_FALSE(Table.Bof());
  EXPECT_EQ(Table.FieldValue(1), "c");
}

TEST_F(ScanRecords, APendingRecordIsPostedOrCancelledFirst) {
  OpenFresh(2);
  Load({{"b", "2"}, {"d", "4"}});
  Table.SetIndexName("Feld1");
  Table.First();
  Table.Edit();
  Table.Fields(1).SetAsString("e");  // moves behind "d"
  EXPECT_EQ(Scan({1}), (TRows{{"d"}, {"e"}}));
  EXPECT_EQ(Table.State(), TDataSetState::dsBrowse);

  Table.Append();
  Table.Fields(1).SetAsString("a");
  EXPECT_EQ(Scan({1}), (TRows{{"a"}, {"d"}, {"e"}}));
  EXPECT_EQ(Table.RecordCount(), 3);

  Table.Append();  // unchanged: cancelled, not stored
  EXPECT_EQ(Scan({1}), (TRows{{"a"}, {"d"}, {"e"}}));
  EXPECT_EQ(Table.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(Table.RecordCount(), 3);
  EXPECT_EQ(Table.RecNo(), 3);
}

TEST_F(ScanRecords, AFailingVisitLeavesTheCursorOnItsRecord) {
  OpenFresh(1);
  Load({{"a"}, {"b"}, {"c"}});
  for (const QString index : {"", "Feld1"}) {
    Table.SetIndexName(index);
    EXPECT_EQ(ErrorOf([&] {
                Table.ScanRecords({1}, [&](const QByteArrayView* values) {
                  if (values[0] == "b") throw ETabuloError("Lesefehler");
                });
              }),
              "Lesefehler");
    EXPECT_EQ(Table.RecNo(), 2) << index.toStdString();
    EXPECT_FALSE(Table.Eof());
    EXPECT_EQ(Scan({1}), (TRows{{"a"}, {"b"}, {"c"}})) << "the next scan starts afresh";
  }
}

TEST_F(ScanRecords, EmptyClosedAndWrongFields) {
  OpenFresh(2);
  EXPECT_EQ(Scan({1, 2}), TRows{});
  EXPECT_TRUE(Table.Eof());
  EXPECT_TRUE(Table.Bof());
  EXPECT_EQ(Table.RecNo(), 0);
  EXPECT_EQ(ErrorOf([&] { Scan({3}); }), "Feldindex außerhalb des gültigen Bereichs: 3");
  Table.BeginBulkAppend();
  EXPECT_EQ(ErrorOf([&] { Scan({1}); }),
            "Operation während des Ladens der Datenmenge nicht möglich");
  Table.EndBulkAppend();
  Table.Close();
  EXPECT_EQ(ErrorOf([&] { Scan({1}); }), "Datenmenge ist nicht geöffnet");
}

// A field order is a permutation of the IDs; the store scans in ID order
// and deals the records into parts, spilled to a scratch file when there is
// more than one. Small parts here make many of them.
class FieldOrderScan : public TTableFixture {
 protected:
  void SetUp() override {
    OpenFresh(2);
    std::mt19937 random(7);
    Table.BeginBulkAppend();
    for (int i = 1; i <= Count; ++i) {
      // Lengths vary from empty to longer than a part.
      const int length = i % 997 == 0 ? 6000 : static_cast<int>(random() % 40);
      const std::vector<QByteArray> row = {QByteArray::number(i), QByteArray(length, 'a' + i % 26)};
      Rows.push_back(row);
      Table.BulkAppend(row);
    }
    Table.EndBulkAppend();
    Table.Close();
    for (int i = 1; i <= Count; ++i) Order.push_back(i);
    std::shuffle(Order.begin(), Order.end(), random);
  }
  // The scan of `Order` with fields 2 and 1 through parts of `partBytes`.
  TRows Scan(qint64 partBytes) {
    TTableStore store(Path() + ".DB");
    TRows rows;
    TRecordScan::Run(
        store, Order, false, {2, 1},
        [&](int position, const QByteArrayView* values) {
          EXPECT_EQ(position, static_cast<int>(rows.size()));
          rows.push_back(Row(values, 2));
        },
        partBytes);
    return rows;
  }
  TRows Expected() const {
    TRows rows;
    for (int id : Order) {
      const auto& row = Rows[static_cast<std::size_t>(id - 1)];
      rows.push_back({row[1], row[0]});
    }
    return rows;
  }
  std::vector<QString> FilesBesideTheTable() const {
    const QStringList names = QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden);
    return {names.begin(), names.end()};
  }

  static constexpr int Count = 20000;  // several of the reader's batches
  TRows Rows;
  std::vector<int> Order;
};

TEST_F(FieldOrderScan, EveryPartSizeGivesTheOrder) {
  for (qint64 partBytes : {qint64(1) << 30, qint64(64) << 10, qint64(1000), qint64(1)}) {
    EXPECT_TRUE(Scan(partBytes) == Expected()) << partBytes;
    EXPECT_EQ(FilesBesideTheTable(), std::vector<QString>{"database.DB"}) << "scratch file left";
  }
}

TEST_F(FieldOrderScan, AFullDiskEndsTheScanWithAnError) {
  TTableStore store(Path() + ".DB");
  int visited = 0;
  TFileSizeLimit limit(4096);
  ASSERT_TRUE(limit.Active);
  const QString error = ErrorOf([&] {
    TRecordScan::Run(
        store, Order, false, {1, 2}, [&](int, const QByteArrayView*) { ++visited; }, 64 << 10);
  });
  EXPECT_TRUE(error.startsWith("Hilfsdatei kann nicht geschrieben werden: "))
      << error.toStdString();
  EXPECT_EQ(visited, 0);
  EXPECT_EQ(FilesBesideTheTable(), std::vector<QString>{"database.DB"});
}

// The parts are written and read back beside the visits: a visit that
// fails stops them, its error comes through as thrown, and nothing is left.
TEST_F(FieldOrderScan, AFailingVisitStopsTheWalkAndItsHelpers) {
  for (int failAt : {0, 1, Count / 2, Count - 1}) {
    TTableStore store(Path() + ".DB");
    int visited = 0;
    const QString error = ErrorOf([&] {
      TRecordScan::Run(
          store, Order, false, {1},
          [&](int, const QByteArrayView*) {
            if (visited == failAt) throw ETabuloError("Schreibfehler");
            ++visited;
          },
          1000);
    });
    EXPECT_EQ(error, "Schreibfehler") << failAt;
    EXPECT_EQ(visited, failAt);
    EXPECT_EQ(FilesBesideTheTable(), std::vector<QString>{"database.DB"}) << failAt;
  }
  EXPECT_TRUE(Scan(1000) == Expected());
}

}  // namespace
