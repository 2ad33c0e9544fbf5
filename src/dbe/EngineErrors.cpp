/*
 * Turns SQLite result codes into German sentences for the user and wraps them as database errors.
 * Describe picks the sentence from the primary code. FromCode adds the engine's own text in
 * parentheses. FromConnection feeds in the connection's last extended code and message.
 */
#include "dbe/EngineErrors.h"

#include <sqlite3.h>

#include "dbe/DbeErrors.h"

namespace EngineErrors {

QString Describe(int resultCode) {
  // Extended codes keep the primary code in their low byte. For example, SQLITE_IOERR_NOMEM masks
  // down to SQLITE_IOERR, so one case covers a whole family of codes.
  switch (resultCode & 0xff) {
    case SQLITE_FULL:
      return QStringLiteral("Auf dem Datenträger der Arbeitstabelle ist nicht genug Platz frei.");
    case SQLITE_NOMEM:
      return QStringLiteral("Nicht genügend Arbeitsspeicher.");
    case SQLITE_IOERR:
      // Only the full extended code tells an out-of-memory I/O failure apart from a real disk
      // error, so this compares the unmasked value.
      if (resultCode == SQLITE_IOERR_NOMEM)
        return QStringLiteral("Nicht genügend Arbeitsspeicher.");
      return QStringLiteral(
          "Die Arbeitstabelle kann nicht gelesen oder geschrieben werden "
          "(Ein-/Ausgabefehler des Datenträgers).");
    case SQLITE_READONLY:
      return QStringLiteral("Die Arbeitstabelle ist schreibgeschützt.");
    case SQLITE_CANTOPEN:
      return QStringLiteral("Die Arbeitstabelle kann nicht geöffnet werden.");
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return QStringLiteral("Der Zugriff auf die Arbeitstabelle wurde verweigert.");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return QStringLiteral("Die Arbeitstabelle ist gerade gesperrt.");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
      return QStringLiteral("Die Arbeitstabelle ist beschädigt.");
    case SQLITE_TOOBIG:
      return QStringLiteral("Ein Wert oder ein Datensatz ist zu groß für die Arbeitstabelle.");
    case SQLITE_RANGE:
    case SQLITE_MISMATCH:
    case SQLITE_CONSTRAINT:
      return QStringLiteral("Der Datensatz passt nicht zur Arbeitstabelle.");
    case SQLITE_INTERRUPT:
    case SQLITE_ABORT:
      return QStringLiteral("Der Vorgang wurde abgebrochen.");
    case SQLITE_PROTOCOL:
    case SQLITE_NOLFS:
      return QStringLiteral("Das Dateisystem der Arbeitstabelle unterstützt diesen Vorgang nicht.");
    // Any code not listed, SQLITE_OK included, gets this general sentence.
    default:
      return QStringLiteral("Die Arbeitstabelle kann den Vorgang nicht ausführen.");
  }
}

ETabuloError FromCode(int resultCode, const QString& engineText) {
  const QString sentence = Describe(resultCode);
  // Only an empty engine text is left out; any other text is appended, even if it repeats the
  // sentence.
  if (engineText.isEmpty()) return DbeErrors::DatabaseError(sentence);
  return DbeErrors::DatabaseError(sentence + QStringLiteral(" (") + engineText + QLatin1Char(')'));
}

ETabuloError FromConnection(sqlite3* db) {
  // The extended code is passed on so that Describe can recognise SQLITE_IOERR_NOMEM. The message
  // is converted from UTF-8.
  return FromCode(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)));
}

}  // namespace EngineErrors
