// Creating and opening the work table, and emptying the database directory.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "DbeTestSupport.h"
#include "common/TestSupport.h"
#include "table/WorkTable.h"

using namespace DbeTest;

namespace {

// Each test gets its own temporary program directory with a "database" subdirectory, so no table,
// alias or leftover file carries over between tests.
class WorkTable : public ::testing::Test {
 protected:
  void SetUp() override {
    QDir(Program.path()).mkdir("database");
    // The trailing slash matters: the tests append file names such as "database.DB" straight onto
    // DatabaseDir.
    DatabaseDir = Program.filePath("database") + "/";
  }
  QTemporaryDir Program;
  QString DatabaseDir;
  // Table is declared after Program, so it is destroyed before the temporary directory goes.
  TTable Table;
};

TEST_F(WorkTable, CreateAndOpen) {
  // Creating the table also registers the alias "aliasdatabase", pointing at DatabaseDir with the
  // PARADOX driver.
  ASSERT_TRUE(CreateWorkTable("database", 3, DatabaseDir));
  EXPECT_TRUE(QFile::exists(DatabaseDir + "database.DB"));
  EXPECT_TRUE(TSession::Default().IsAlias("aliasdatabase"));
  EXPECT_EQ(TSession::Default().AliasParams("aliasdatabase").value("PATH"), DatabaseDir);
  EXPECT_EQ(TSession::Default().AliasParams("aliasdatabase").value("DEFAULT DRIVER"), "PARADOX");
  OpenWorkTable(Table, DatabaseDir, "database");
  EXPECT_EQ(Table.TableName(), DatabaseDir + "database");
  // Four fields: the ID first, then Feld1 to Feld3.
  ASSERT_EQ(Table.FieldCount(), 4);
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(Table.FieldName(k), "Feld" + QString::number(k));
    Table.SetIndexName("Feld" + QString::number(k));  // each field has its index
  }
  // An empty index name returns the table to ID order.
  Table.SetIndexName("");
}

TEST_F(WorkTable, WithoutFieldsOnlyTheId) {
  // With zero fields the table still gets its ID, at field 0.
  ASSERT_TRUE(CreateWorkTable("database", 0, DatabaseDir));
  OpenWorkTable(Table, DatabaseDir, "database");
  EXPECT_EQ(Table.FieldCount(), 1);
  EXPECT_EQ(Table.FieldName(0), "ID");
}

TEST_F(WorkTable, ReCreatingReplacesTheTableAndOpeningReturnsToIdOrder) {
  ASSERT_TRUE(CreateWorkTable("database", 3, DatabaseDir));
  OpenWorkTable(Table, DatabaseDir, "database");
  AppendRows(Table, {{"b", "x", "y"}, {"a", "x", "y"}});
  Table.SetIndexName("Feld3");
  Table.Close();
  // Re-creating with fewer fields replaces the table: the records are gone and Feld3 no longer
  // exists.
  ASSERT_TRUE(CreateWorkTable("database", 2, DatabaseDir));
  OpenWorkTable(Table, DatabaseDir, "database");  // no "Feld3" any more: not an error
  // Feld3 was the index when the table closed; opening without it falls back to ID order.
  EXPECT_EQ(Table.IndexName(), "");
  EXPECT_EQ(Table.FieldCount(), 3);
  EXPECT_EQ(Table.RecordCount(), 0);
}

TEST_F(WorkTable, FailureShowsTheMessage) {
  TestSupport::TMessageRecorder messages;
  // The "missing" directory does not exist, so creation fails and shows exactly one error message.
  EXPECT_FALSE(CreateWorkTable("database", 2, Program.filePath("missing") + "/"));
  ASSERT_EQ(messages.Shown().size(), 1u);
  EXPECT_EQ(messages.Shown()[0].Kind, TMsgKind::Error);
  EXPECT_EQ(messages.LastText(), "Datenbank konnte nicht erstellt werden!");
}

TEST_F(WorkTable, FailedCreationLeavesTheOldTable) {
  ASSERT_TRUE(CreateWorkTable("database", 2, DatabaseDir));
  OpenWorkTable(Table, DatabaseDir, "database");
  AppendRows(Table, {{"kept"}});
  // Re-creating an open table is refused; the caller opens what exists.
  TestSupport::TMessageRecorder messages;
  // This create is expected to fail while Table is open, leaving the old table and its records for
  // the reopen below.
  EXPECT_FALSE(CreateWorkTable("database", 1, DatabaseDir));
  Table.Close();
  OpenWorkTable(Table, DatabaseDir, "database");
  EXPECT_EQ(Table.FieldByName("Feld1").AsString(), "kept");
}

TEST_F(WorkTable, EmptyDatabaseDirectoryDeletesFilesOnly) {
  TestSupport::WriteBytes(DatabaseDir + "database.DB", "x");
  TestSupport::WriteBytes(DatabaseDir + ".hidden", "x");
  TestSupport::WriteBytes(DatabaseDir + "other.txt", "x");
  QDir(DatabaseDir).mkdir("sub");
  TestSupport::WriteBytes(DatabaseDir + "sub/inner.txt", "x");
  EmptyDatabaseDirectory(DatabaseDir);
  // Files are deleted, hidden ones included, but the subdirectory and its contents stay.
  EXPECT_EQ(QDir(DatabaseDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"sub"});
  EXPECT_TRUE(QFile::exists(DatabaseDir + "sub/inner.txt"));
  // A directory that does not exist is expected to pass without an error.
  EmptyDatabaseDirectory(Program.filePath("missing") + "/");  // nothing to do
}

}  // namespace

// IDs handed from one opening of a table to the next are taken only where
// the table's first and last ID confirm them; anything else is read anew.
TEST_F(WorkTable, HandedOverIdsAreTakenOnlyWhenTheTableConfirmsThem) {
  ASSERT_TRUE(CreateWorkTable("database", 1, DatabaseDir));
  OpenWorkTable(Table, DatabaseDir, "database");
  AppendRows(Table, {{"a"}, {"b"}, {"c"}, {"d"}});
  Table.First();
  Table.Delete();  // ID 1 goes: the stored IDs are 2, 3, 4
  // Deleting ID 1 leaves 2, 3 and 4, which CloseKeepingIds returns as it closes the table.
  const std::vector<int> stored = Table.CloseKeepingIds();
  ASSERT_EQ(stored, (std::vector<int>{2, 3, 4}));
  EXPECT_FALSE(Table.Active());
  const struct {
    const char* name;
    std::vector<int> handed;
  } cases[] = {
      {"the right IDs", stored},
      {"a wrong first ID", {1, 3, 4}},
      {"a wrong last ID", {2, 3}},
      {"more IDs than fit", {2, 3, 3, 4}},
      {"none", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OpenWorkTable(Table, DatabaseDir, "database", c.handed);
    // Every handed list, right or wrong, yields the same records and IDs, so a wrong list never
    // changes what is read.
    EXPECT_EQ(Column(Table, 1), (std::vector<QByteArray>{"b", "c", "d"}));
    EXPECT_EQ(Table.IdAt(1), 2);
    EXPECT_EQ(Table.IdAt(3), 4);
    Table.Close();
  }
}

TEST_F(WorkTable, AnEmptyTableHandsOverNoIds) {
  ASSERT_TRUE(CreateWorkTable("database", 1, DatabaseDir));
  OpenWorkTable(Table, DatabaseDir, "database");
  EXPECT_TRUE(Table.CloseKeepingIds().empty());
  // The table is empty, so the handed ID 7 cannot be confirmed and no record appears.
  OpenWorkTable(Table, DatabaseDir, "database", std::vector<int>{7});
  EXPECT_EQ(Table.RecordCount(), 0);
}
