#pragma once
// The record buttons of the main window's bottom bar: new, edit, delete,
// post, first and last record of the work table. Each starts with the same
// guard: before a file has been opened (the table has no name yet) it shows
// "Leider nicht möglich, da noch keine Daten geladen wurden!" and does
// nothing. Errors of the table layer are not caught here; they end the
// command and reach the application's general error box.
class TTable;

// The guard: true when a file has been loaded; else shows the error box.
bool DataLoaded(const TTable& table);

void NewRecordCommand(TTable& table);     // "Neu": a new record at the end
void EditRecordCommand(TTable& table);    // "Bearbeiten": the current record into edit state
void DeleteRecordCommand(TTable& table);  // "Löschen": asks, then deletes the current record
void PostRecordCommand(TTable& table);    // "Post": stores the record being edited or inserted
void FirstRecordCommand(TTable& table);   // "Erster"
void LastRecordCommand(TTable& table);    // "Letzter"
