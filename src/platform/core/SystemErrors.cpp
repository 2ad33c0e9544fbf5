/*
 * Maps errno values to the German sentences shown to users. Codes that call for the same action
 * share a sentence, such as EACCES with EPERM, EMFILE with ENFILE and EBUSY with ETXTBSY.
 */
#include "platform/core/SystemErrors.h"

#include <cerrno>
#include <cstring>

QString SystemErrorText(int errorNumber) {
  switch (errorNumber) {
    case ENOSPC:
      return QStringLiteral("Auf dem Datenträger ist nicht genug Platz frei.");
    case EDQUOT:
      return QStringLiteral("Das Speicherkontingent auf dem Datenträger ist erschöpft.");
    case EFBIG:
      return QStringLiteral("Die Datei wird zu groß für das Dateisystem.");
    case EACCES:
    case EPERM:
      return QStringLiteral("Der Zugriff wurde verweigert.");
    case EROFS:
      return QStringLiteral("Das Dateisystem ist schreibgeschützt.");
    case EIO:
      return QStringLiteral("Ein-/Ausgabefehler des Datenträgers.");
    case ENOENT:
      return QStringLiteral("Der Ordner oder die Datei existiert nicht.");
    case ENOTDIR:
      return QStringLiteral("Ein Teil des Pfades ist kein Ordner.");
    case EISDIR:
      return QStringLiteral("Es ist ein Ordner und keine Datei.");
    case ENOMEM:
      return QStringLiteral("Nicht genügend Arbeitsspeicher.");
    case EMFILE:
    case ENFILE:
      return QStringLiteral("Es sind zu viele Dateien geöffnet.");
    case ENAMETOOLONG:
      return QStringLiteral("Der Name ist zu lang.");
    case EBUSY:
    case ETXTBSY:
      return QStringLiteral("Die Datei ist in Benutzung.");
    case ELOOP:
      return QStringLiteral("Der Pfad enthält zu viele symbolische Verknüpfungen.");
    case EXDEV:
      return QStringLiteral("Die Datei liegt auf einem anderen Dateisystem.");
    // Any other code gets a general sentence carrying the number and the system's strerror text,
    // decoded from the local 8-bit encoding, so the user still sees what the system said.
    default:
      return QStringLiteral("Systemfehler %1 (%2).")
          .arg(errorNumber)
          .arg(QString::fromLocal8Bit(std::strerror(errorNumber)));
  }
}
