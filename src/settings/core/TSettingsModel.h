#pragma once
// The settings without a window: the entries of the delimiter and quote
// lists, what a list shows and which position it reports, the positions
// kept in the INI file (section "Settings", keys "Delimiter2" and
// "Felddelimiter"), and the document state the lists give, with "Tab" and
// "Space" translated. The settings dialog shows this model; the headless
// driver and the tests use it directly.
#include <QByteArray>
#include <QString>
#include <QStringList>

// The part of the document state that the settings decide.
struct TDocumentSettings {
  QByteArray Delimiter;     // Windows-1252 bytes, "Tab"/"Space" translated
  QByteArray QuoteSetting;  // the quote character's text, or "keiner"
};

// The list entries, in the order whose positions the INI file stores.
const QStringList& DelimiterEntries();
const QStringList& QuoteEntries();

// "Tab" becomes the tab character and "Space" a blank (exact, case-sensitive
// comparison of the whole text); every other text stays as it is.
QByteArray TranslateDelimiter(const QByteArray& text);

// What one editable list holds: its selected position (-1 for none) and the
// text it shows, which the user may have typed over.
struct TListChoice {
  int Selected = -1;
  QString Text;
  friend bool operator==(const TListChoice&, const TListChoice&) = default;
};

// The position the list reports: the selected one while the text shown is
// that entry's, else -1 (nothing selected, or the user typed another text).
int ReportedPosition(const TListChoice& choice, const QStringList& entries);

// Makes `position` the selected one. Nothing changes when the list already
// reports that position; a position in the list selects its entry and shows
// its text; -1 or a position outside the list clears selection and text.
TListChoice SelectPosition(const TListChoice& choice, const QStringList& entries, int position);

// `text` chosen as a user would: its entry when the list has one (exact,
// case-sensitive), else the text typed in.
TListChoice ChooseText(const QStringList& entries, const QString& text);

class TSettingsModel {
 public:
  explicit TSettingsModel(QString iniFileName = QString()) : IniFile(std::move(iniFileName)) {}

  const QString& IniFileName() const { return IniFile; }

  // What the two lists show; at first as designed: ";" selected, no quote
  // entry selected and "keiner" shown.
  TListChoice Delimiter{0, ";"};
  TListChoice Quote{-1, "keiner"};

  // Selects the positions stored in the INI file (0 where a key is missing
  // or not a number; a missing or unreadable file reads as both defaults).
  // An error on the way is swallowed and leaves the lists as they are.
  void Load();
  // Writes the two reported positions to the INI file, never the typed
  // texts. A failed write throws ETabuloError naming the file.
  void Save() const;
  // What the lists show now, as the document takes it.
  TDocumentSettings Document() const;

 private:
  QString IniFile;
};
