#pragma once
// The work table: the temporary table in the database directory that holds
// the rows of the opened file, re-created for every file with the key field
// `ID` and the text fields `Feld1` .. `FeldN`, each with an index of its own
// name, plus the primary index `ID`.
#include <QString>

class TTable;

// Defines the alias "alias" + baseName for the database directory and
// creates (replacing) databaseDir + baseName + ".DB" with fieldCount text
// fields. Shows "Datenbank konnte nicht erstellt werden!" and returns false
// when the table cannot be created.
bool CreateWorkTable(const QString& baseName, int fieldCount, const QString& databaseDir);

// Opens `table` on the work table in the primary order. The caller sets the
// grid's column widths afterwards. Errors are not caught.
void OpenWorkTable(TTable& table, const QString& databaseDir, const QString& baseName);

// Deletes every file directly in the database directory; what cannot be
// deleted (sub-directories, files in use) is skipped silently. Does nothing
// when the directory is missing or while another running program holds the
// work table.
void EmptyDatabaseDirectory(const QString& databaseDir);
