/*
 * Keeps the fixed delimiter and quote lists and converts between what a list shows and the integer
 * positions the INI file stores. Load reads positions and selects them, Save writes the reported
 * positions, and Document turns the shown texts into Windows-1252 bytes.
 */
#include "settings/core/TSettingsModel.h"

#include "platform/core/Cp1252.h"
#include "platform/core/IniFile.h"

namespace {

const QByteArray Section = "Settings";
const QByteArray DelimiterKey = "Delimiter2";
const QByteArray QuoteKey = "Felddelimiter";

// A text that cannot be encoded yields empty bytes.
QByteArray Bytes(const QString& text) {
  // The dialog refuses typed text that Windows-1252 cannot hold; the
  // entries all fit.
  return Cp1252::FromUnicode(text).value_or(QByteArray());
}

}  // namespace

const QStringList& DelimiterEntries() {
  static const QStringList entries = {";", "|", ",",  ".", "Tab", "Space", "*", "+", "~",
                                      "'", "#", "\"", "$", "§",   "%",     "&", "_", "-"};
  return entries;
}

const QStringList& QuoteEntries() {
  static const QStringList entries = {"keiner", "\"", "'", "´", "`", "~", "#", "*", "+"};
  return entries;
}

QByteArray TranslateDelimiter(const QByteArray& text) {
  if (text == "Tab") return QByteArray("\t");
  if (text == "Space") return QByteArray(" ");
  return text;
}

int ReportedPosition(const TListChoice& choice, const QStringList& entries) {
  const int position = choice.Selected;
  // Example: {2, ","} with the delimiter entries reports 2; {2, "x"} reports -1 because the text
  // no longer matches the entry.
  if (position >= 0 && position < entries.size() && entries[position] == choice.Text)
    return position;
  return -1;
}

TListChoice SelectPosition(const TListChoice& choice, const QStringList& entries, int position) {
  // A stored -1 keeps a typed text as it is, since such a choice also reports -1.
  if (ReportedPosition(choice, entries) == position) return choice;
  if (position >= 0 && position < entries.size()) return {position, entries[position]};
  return {-1, QString()};
}

TListChoice ChooseText(const QStringList& entries, const QString& text) {
  const int position = static_cast<int>(entries.indexOf(text));
  return {position, text};
}

void TSettingsModel::Load() {
  try {
    const TIniFile ini(IniFile);
    // The default 0 makes a missing key select the first entry of each list.
    Delimiter =
        SelectPosition(Delimiter, DelimiterEntries(), ini.ReadInteger(Section, DelimiterKey, 0));
    Quote = SelectPosition(Quote, QuoteEntries(), ini.ReadInteger(Section, QuoteKey, 0));
  } catch (...) {
    // A settings file that cannot be read leaves the lists as they are.
  }
}

void TSettingsModel::Save() const {
  TIniFile ini(IniFile);
  ini.WriteIntegers(Section, {{DelimiterKey, ReportedPosition(Delimiter, DelimiterEntries())},
                              {QuoteKey, ReportedPosition(Quote, QuoteEntries())}});
}

TDocumentSettings TSettingsModel::Document() const {
  // Only the delimiter gets "Tab" and "Space" translated; the quote text, "keiner" included,
  // passes on as its bytes.
  return {TranslateDelimiter(Bytes(Delimiter.Text)), Bytes(Quote.Text)};
}
