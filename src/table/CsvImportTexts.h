#pragma once
// Every text the open command shows, in one place, so that the main window
// and the import use the same words.
#include <QString>

namespace CsvImportTexts {

// Filter of the open and the Save as dialogs.
inline const QString FileFilter =
    QStringLiteral("CSV-Dateien|*.csv|Textdateien|*.txt|Alle Dateien|*.*");

// Window caption after a successful open: AppTitle + CaptionSeparator + the
// full path of the file.
inline const QString CaptionSeparator = QStringLiteral(" - ");
inline QString Caption(const QString& appTitle, const QString& fileName) {
  return appTitle + CaptionSeparator + fileName;
}

// Asked before a dropped file replaces a record that is being edited.
inline const QString DropWhileEditing = QStringLiteral("Nicht Gespeichert? Datei öffnen?");

// Status panel 0 after the open command, also when the dialog was cancelled.
inline const QString StatusUnsaved = QStringLiteral("Ungespeichert");

// Errors of reading the file (thrown as ETabuloError; %1 is the path).
inline const QString FileNotFound = QStringLiteral("Die Datei \"%1\" wurde nicht gefunden.");
inline const QString IsDirectory = QStringLiteral("\"%1\" ist ein Ordner und keine Datei.");
inline const QString CannotOpen = QStringLiteral("Die Datei \"%1\" kann nicht geöffnet werden.");
inline const QString CannotRead = QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.");
inline const QString NotARegularFile = QStringLiteral(
    "\"%1\" ist keine gewöhnliche Datei (sondern ein Gerät, eine Pipe oder ein Socket) und "
    "kann nicht geöffnet werden.");
// %2 is the file's size, %3 the memory there is for it.
inline const QString TooLarge = QStringLiteral(
    "Die Datei \"%1\" ist mit %2 zu groß zum Laden: Dafür ist nur %3 Arbeitsspeicher frei. Sie "
    "wurde nicht geöffnet; die geladenen Daten bleiben unverändert.");
inline const QString TooLargeForDisk = QStringLiteral(
    "Die Datei \"%1\" ist mit %2 zu groß zum Laden: Für die Arbeitstabelle ist nur %3 Platz "
    "frei. Sie wurde nicht geöffnet; die geladenen Daten bleiben unverändert.");
inline const QString ChangedWhileReading = QStringLiteral(
    "Die Datei \"%1\" wurde während des Öffnens geändert. Sie wurde nicht geöffnet; die "
    "geladenen Daten bleiben unverändert.");
inline const QString EmptyFile =
    QStringLiteral("Die Datei \"%1\" ist leer und kann nicht geöffnet werden.");
// %2 is the line number of the first NUL byte.
inline const QString NulByte = QStringLiteral(
    "Die Datei \"%1\" enthält in Zeile %2 ein NUL-Zeichen (Byte 0) und ist daher keine "
    "Textdatei. Sie wurde nicht geöffnet; die geladenen Daten bleiben unverändert.");

}  // namespace CsvImportTexts
