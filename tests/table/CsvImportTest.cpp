// Loading a file into a real work table, the way the open command does it:
// read, count the fields, create and open the table, import. Checks what is
// stored (values whole, "§" kept, short lines padded, IDs in file order) and
// the progress positions reported on the way.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "dbe/TTable.h"
#include "platform/core/TabuloError.h"
#include "table/CsvImport.h"
#include "table/TCsvText.h"
#include "table/TLineSplitter.h"
#include "table/WorkTable.h"

namespace {

using TRows = QList<QList<QByteArray>>;

class CsvImportIntoTable : public ::testing::Test {
 protected:
  // Creating the work table makes its folder the current one; the other
  // tests of this program keep theirs.
  void TearDown() override {
    Table.Close();
    QDir::setCurrent(StartDir);
  }

  // Loads `bytes` as a file; returns the progress positions reported.
  std::vector<int> Load(const QByteArray& bytes, const QByteArray& delimiter = ";",
                        const QByteArray& quote = "keiner") {
    const TCsvText text = TCsvText::FromBytes(bytes, "daten.csv");
    TLineSplitter splitter(delimiter, quote);
    FieldCount = text.FieldCount(splitter);
    Table.Close();
    EXPECT_TRUE(CreateWorkTable("work", FieldCount, DatabaseDir()));
    OpenWorkTable(Table, DatabaseDir(), "work");
    std::vector<int> positions;
    ImportCsvText(text, splitter, FieldCount, Table,
                  [&positions](int position) { positions.push_back(position); });
    return positions;
  }

  QString DatabaseDir() const { return Dir.path() + "/"; }

  // Every stored record, ID first, in the table's order.
  TRows Rows() const {
    TRows rows;
    for (int recNo = 1; recNo <= Table.RecordCount(); ++recNo) {
      QList<QByteArray> row;
      for (int field = 0; field < Table.FieldCount(); ++field)
        row.append(Table.ValueAt(recNo, field));
      rows.append(row);
    }
    return rows;
  }

  const QString StartDir = QDir::currentPath();
  QTemporaryDir Dir;
  TTable Table;
  int FieldCount = 0;
};

TEST_F(CsvImportIntoTable, StoresEveryLineAsARecordInFileOrder) {
  const QByteArray longValue(300, 'w');
  Load(
      "a;b;c\r\n"
      "x;;z\r\n"
      ";y;z\r\n"
      "\r\n"
      "\xa7"
      "5;a\xa7"
      "b\r\n"
      "M\xfcller;" +
      longValue +
      ";\r\n"
      "1;2;3;4\r\n");
  EXPECT_EQ(FieldCount, 4);
  ASSERT_EQ(Table.FieldCount(), 5);
  const TRows expected = {
      {"1", "a", "b", "c", ""},
      {"2", "x", "", "z", ""},
      {"3", "y", "z", "", ""},
      {"4", "", "", "", ""},
      {"5",
       "\xa7"
       "5",
       "a\xa7"
       "b",
       "", ""},
      {"6", "M\xfcller", longValue, "", ""},
      {"7", "1", "2", "3", "4"},
  };
  EXPECT_EQ(Rows(), expected);
  // Loaded and ready for browsing on the first record.
  EXPECT_EQ(Table.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(Table.RecNo(), 1);
}

TEST_F(CsvImportIntoTable, QuotesStrippedAndTypedDelimiter) {
  Load("#x#;#y#;#z#\r\n #a# ;# b #;c#\r\n", ";", "#");
  EXPECT_EQ(Rows(), (TRows{{"1", "x", "y", "z"}, {"2", "a", " b ", "c"}}));
  Load("1, 2, 3\n4, , 6\n", ", ");
  // Words break at every character of a typed delimiter.
  EXPECT_EQ(FieldCount, 3);
  EXPECT_EQ(Rows(), (TRows{{"1", "1", "2", "3"}, {"2", "4", "", "6"}}));
}

TEST_F(CsvImportIntoTable, NoFieldsGivesRecordsWithAnIdOnly) {
  Load(";;;\r\n\r\n;\r\n");
  EXPECT_EQ(FieldCount, 0);
  EXPECT_EQ(Rows(), (TRows{{"1"}, {"2"}, {"3"}}));
}

TEST_F(CsvImportIntoTable, ProgressMovesOncePerPosition) {
  EXPECT_EQ(Load("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n"),
            (std::vector<int>{12, 25, 38, 50, 62, 75, 88, 100}));
  EXPECT_EQ(Load("1\n2\n3"), (std::vector<int>{33, 67, 100}));
  // A long file reports each position once: the first, then every change.
  QByteArray many;
  for (int i = 0; i < 1000; ++i) many += QByteArray::number(i) + "\r\n";
  std::vector<int> expected;
  for (int position = 0; position <= 100; ++position) expected.push_back(position);
  EXPECT_EQ(Load(many), expected);
  EXPECT_EQ(Table.RecordCount(), 1000);
}

TEST_F(CsvImportIntoTable, ClosedTableIsAnError) {
  const TCsvText text = TCsvText::FromBytes("a;b\r\n", "daten.csv");
  TLineSplitter splitter(";", "keiner");
  TTable closed;
  EXPECT_THROW(ImportCsvText(text, splitter, 2, closed, {}), ETabuloError);
}

}  // namespace
