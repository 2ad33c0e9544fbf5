#include "table/WorkTable.h"

#include <QDir>
#include <QFile>
#include <vector>

#include "dbe/TSession.h"
#include "dbe/TTable.h"
#include "platform/core/MessageBoxes.h"

bool CreateWorkTable(const QString& baseName, int fieldCount, const QString& databaseDir) {
  TSession& session = TSession::Default();
  const QString alias = "alias" + baseName;
  try {
    session.DeleteAlias(alias);
    session.AddStandardAlias(alias, databaseDir, "PARADOX");
  } catch (...) {
    // Alias trouble does not stop the table.
  }
  QDir::setCurrent(databaseDir);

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
    session.CreateTable(databaseDir + baseName + ".DB", fields, indexes);
  } catch (...) {
    ShowErrorBox("Datenbank konnte nicht erstellt werden!");
    return false;
  }
  return true;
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
