#include "table/WorkTable.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "dbe/TSession.h"
#include "dbe/TTable.h"
#include "platform/core/MessageBoxes.h"
#include "platform/core/SystemErrors.h"
#include "platform/core/TabuloError.h"

namespace {

void DefineAlias(const QString& baseName, const QString& databaseDir) {
  TSession& session = TSession::Default();
  const QString alias = "alias" + baseName;
  try {
    session.DeleteAlias(alias);
    session.AddStandardAlias(alias, databaseDir, "PARADOX");
  } catch (...) {
    // Alias trouble does not stop the table.
  }
  QDir::setCurrent(databaseDir);
}

// Creates (replacing) the table file `file` (with ".DB"); shows the message
// and returns false on failure.
bool CreateTableFile(const QString& file, int fieldCount) {
  TSession& session = TSession::Default();
  std::vector<TFieldDef> fields;
  fields.push_back({"ID", TFieldType::ftAutoInc, 0, false});
  for (int k = 1; k <= fieldCount; ++k)
    fields.push_back({"Feld" + QString::number(k), TFieldType::ftString, 255, false});
  std::vector<TIndexDef> indexes;
  for (int k = 1; k <= fieldCount; ++k) {
    const QString name = "Feld" + QString::number(k);
    indexes.push_back({name, name, 0});
  }
  indexes.push_back({"ID", "ID", ixPrimary | ixUnique});
  try {
    session.CreateTable(file, fields, indexes);
  } catch (...) {
    ShowErrorBox("Datenbank konnte nicht erstellt werden!");
    return false;
  }
  return true;
}

void RemoveTableFile(const QString& file) {
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) QFile::remove(file + suffix);
}

}  // namespace

bool CreateWorkTable(const QString& baseName, int fieldCount, const QString& databaseDir) {
  DefineAlias(baseName, databaseDir);
  return CreateTableFile(databaseDir + baseName + ".DB", fieldCount);
}

TWorkTableLoad::TWorkTableLoad(const QString& baseName, const QString& databaseDir)
    : BaseName(baseName),
      DatabaseDir(databaseDir),
      LoadFile(databaseDir + baseName + "-laden.DB"),
      Loading(std::make_unique<TTable>()) {}

TWorkTableLoad::~TWorkTableLoad() {
  Loading->Close();
  if (Created) RemoveTableFile(LoadFile);
}

bool TWorkTableLoad::Create(int fieldCount) {
  DefineAlias(BaseName, DatabaseDir);
  if (!CreateTableFile(LoadFile, fieldCount)) return false;
  Created = true;
  Loading->SetTableName(LoadFile.chopped(3));
  Loading->Open();
  return true;
}

void TWorkTableLoad::Commit(TTable& workTable) {
  Loading->Close();
  const bool wasOpen = workTable.Active();
  workTable.Close();
  const QString workFile = DatabaseDir + BaseName + ".DB";
  if (std::rename(QFile::encodeName(LoadFile).constData(),
                  QFile::encodeName(workFile).constData()) != 0) {
    const int error = errno;
    // The work table is still whole on disk: it comes back in its order.
    if (wasOpen) workTable.Open();
    throw ETabuloError(QStringLiteral("Die Arbeitstabelle %1 kann nicht ersetzt werden. %2")
                           .arg(QDir::toNativeSeparators(workFile), SystemErrorText(error)));
  }
  Created = false;
  OpenWorkTable(workTable, DatabaseDir, BaseName);
}

void OpenWorkTable(TTable& table, const QString& databaseDir, const QString& baseName) {
  table.SetTableName(databaseDir + baseName);
  // A column sort of the previous file never carries over: its field may
  // not exist in the new table.
  table.SetIndexName(QString());
  table.Open();
}

void EmptyDatabaseDirectory(const QString& databaseDir) {
  // Another running Tabulo keeps its work table here.
  if (TSession::Default().NetDirInUseByOther()) return;
  const QDir dir(databaseDir);
  if (!dir.exists()) return;
  const QStringList entries =
      dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QString& name : entries) QFile::remove(dir.filePath(name));
}
