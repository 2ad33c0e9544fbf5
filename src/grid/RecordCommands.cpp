/*
 * Each command calls DataLoaded first and touches the table only when it returns true.
 */
#include "grid/RecordCommands.h"

#include "dbe/TTable.h"
#include "platform/core/MessageBoxes.h"

bool DataLoaded(const TTable& table) {
  // Any non-empty TableName counts as loaded.
  if (!table.TableName().isEmpty()) return true;
  ShowErrorBox(QStringLiteral("Leider nicht möglich, da noch keine Daten geladen wurden!"));
  return false;
}

void NewRecordCommand(TTable& table) {
  if (DataLoaded(table)) table.Append();
}

void EditRecordCommand(TTable& table) {
  if (DataLoaded(table)) table.Edit();
}

void DeleteRecordCommand(TTable& table) {
  if (!DataLoaded(table)) return;
  // The question comes first: the table layer reports an empty table.
  if (ConfirmBox(QStringLiteral("Wollen Sie den Datensatz wirklich löschen?"))) table.Delete();
}

void PostRecordCommand(TTable& table) {
  if (DataLoaded(table)) table.Post();
}

void FirstRecordCommand(TTable& table) {
  if (DataLoaded(table)) table.First();
}

void LastRecordCommand(TTable& table) {
  if (DataLoaded(table)) table.Last();
}
