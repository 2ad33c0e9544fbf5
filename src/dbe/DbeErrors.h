/*
 * Factories for the table layer's error messages. Each returns an ETabuloError with its German
 * text, and the caller throws it. The functions that take an argument put it in the message at %1,
 * for example IndexNotFound("Name") gives "Index nicht gefunden: Name".
 */
#pragma once
// The table layer's reports, in German as the user sees them. Every failure of
// the engine stand-in is thrown as an ETabuloError built here.
#include <QString>

#include "platform/core/TabuloError.h"

namespace DbeErrors {

inline ETabuloError EmptyDataSet() {
  return ETabuloError(QStringLiteral("Operation bei leerer Datenmenge nicht ausführbar"));
}
inline ETabuloError NotEditing() {
  return ETabuloError(QStringLiteral("Datenmenge weder im Editier- noch im Einfügemodus"));
}
inline ETabuloError IndexNotFound(const QString& name) {
  return ETabuloError(QStringLiteral("Index nicht gefunden: %1").arg(name));
}
inline ETabuloError NotOpen() {
  return ETabuloError(QStringLiteral("Datenmenge ist nicht geöffnet"));
}
inline ETabuloError DataSetOpen() {
  return ETabuloError(QStringLiteral("Operation bei geöffneter Datenmenge nicht ausführbar"));
}
// The field name is shown in single quotes, and so are the names in FieldReadOnly and
// FieldRequired.
inline ETabuloError FieldNotFound(const QString& name) {
  return ETabuloError(QStringLiteral("Feld '%1' nicht gefunden").arg(name));
}
// The index is shown as given, so a negative index appears with its sign.
inline ETabuloError FieldIndexOutOfRange(int index) {
  return ETabuloError(QStringLiteral("Feldindex außerhalb des gültigen Bereichs: %1").arg(index));
}
inline ETabuloError FieldReadOnly(const QString& name) {
  return ETabuloError(QStringLiteral("Feld '%1' kann nicht verändert werden").arg(name));
}
inline ETabuloError FieldRequired(const QString& name) {
  return ETabuloError(QStringLiteral("Feld '%1' muss einen Wert haben").arg(name));
}
inline ETabuloError TableNotFound(const QString& path) {
  return ETabuloError(QStringLiteral("Tabelle nicht gefunden: %1").arg(path));
}
inline ETabuloError TableInUse(const QString& path) {
  return ETabuloError(QStringLiteral("Tabelle ist bereits geöffnet: %1").arg(path));
}
inline ETabuloError NotATable(const QString& path) {
  return ETabuloError(QStringLiteral("Keine gültige Tabellendatei: %1").arg(path));
}
inline ETabuloError BadDefinition(const QString& detail) {
  return ETabuloError(QStringLiteral("Ungültige Tabellendefinition: %1").arg(detail));
}
inline ETabuloError Loading() {
  return ETabuloError(QStringLiteral("Operation während des Ladens der Datenmenge nicht möglich"));
}
inline ETabuloError NotLoading() {
  return ETabuloError(QStringLiteral("Die Datenmenge wird nicht geladen"));
}
// Takes no argument: the text names the other running program, not a path.
inline ETabuloError WorkTableInUse() {
  return ETabuloError(
      QStringLiteral("Die Arbeitstabelle wird von einem anderen laufenden Tabulo benutzt."));
}
// The lock file's path goes in the message, so the user can see which file could not be created.
inline ETabuloError LockFailed(const QString& path) {
  return ETabuloError(QStringLiteral("Sperrdatei konnte nicht angelegt werden: %1").arg(path));
}
inline ETabuloError AliasExists(const QString& name) {
  return ETabuloError(QStringLiteral("Alias existiert bereits: %1").arg(name));
}
inline ETabuloError ScratchFileFailed(const QString& path) {
  return ETabuloError(QStringLiteral("Hilfsdatei kann nicht geschrieben werden: %1").arg(path));
}
// The engine's own message is passed on after the prefix "Datenbankfehler:".
inline ETabuloError DatabaseError(const QString& engineMessage) {
  return ETabuloError(QStringLiteral("Datenbankfehler: %1").arg(engineMessage));
}

}  // namespace DbeErrors
