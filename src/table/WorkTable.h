#pragma once
// The work table: the temporary table in the database directory that holds
// the rows of the opened file, re-created for every file with the key field
// `ID` and the text fields `Feld1` .. `FeldN`, each with an index of its own
// name, plus the primary index `ID`.
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class TTable;

// Defines the alias "alias" + baseName for the database directory and
// creates (replacing) databaseDir + baseName + ".DB" with fieldCount text
// fields. Shows "Datenbank konnte nicht erstellt werden!" and returns false
// when the table cannot be created.
bool CreateWorkTable(const QString& baseName, int fieldCount, const QString& databaseDir);

// Opens `table` on the work table in the primary order. The caller sets the
// grid's column widths afterwards. Errors are not caught. `knownIds` are
// the record IDs when the caller has them (see TTable::OpenWithIds).
void OpenWorkTable(TTable& table, const QString& databaseDir, const QString& baseName,
                   std::optional<std::vector<int>> knownIds = std::nullopt);

// A load built beside the work table: the new rows go into a table file of
// their own, and only Commit puts it in the work table's place. Until then
// the work table (its rows, pending edit, order and file) is not touched;
// a load that is dropped (destroyed without Commit) removes its file.
class TWorkTableLoad {
 public:
  TWorkTableLoad(const QString& baseName, const QString& databaseDir);
  ~TWorkTableLoad();
  TWorkTableLoad(const TWorkTableLoad&) = delete;
  TWorkTableLoad& operator=(const TWorkTableLoad&) = delete;

  // Creates and opens the new table with fieldCount text fields. Shows
  // "Datenbank konnte nicht erstellt werden!" and returns false when the
  // table cannot be created.
  bool Create(int fieldCount);
  // The new table, open while loading.
  TTable& Table() { return *Loading; }
  // Closes `workTable`, puts the new table in its place and opens it in the
  // primary order. When the new table cannot take the place, the work table
  // is opened again as it was and the error is passed on.
  void Commit(TTable& workTable);

 private:
  QString BaseName;
  QString DatabaseDir;
  QString LoadFile;
  std::unique_ptr<TTable> Loading;
  bool Created = false;
};

// Makes sure the database directory can hold the work table: creates it
// when it is missing. Returns the German message that says why it cannot be
// used (naming the folder and the reason), or an empty text when it can.
QString PrepareDatabaseDirectory(const QString& databaseDir);

// Deletes every file directly in the database directory; what cannot be
// deleted (sub-directories, files in use) is skipped silently. Does nothing
// when the directory is missing or while another running program holds the
// work table.
void EmptyDatabaseDirectory(const QString& databaseDir);
