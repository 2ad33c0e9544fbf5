#pragma once
// The settings dialog: the delimiter and the quote character, each chosen
// from a fixed list (or typed), kept as list positions in the INI file and
// handed to the document as text, with "Tab" and "Space" translated.
//
// The dialog lives hidden for the whole run. The main window binds it to
// the INI file and to its document state; loading happens when the main
// window is shown and each time the dialog is shown.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

#include "toolkit/TCustomForm.h"

class TBitBtn;
class TComboBox;
class TGroupBox;
class TLabel;
class QComboBox;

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

// The selected position of an editable list as the platform list reports
// it: -1 when nothing is selected, and also when the text shown is not the
// selected entry's (the user typed something else).
int ItemIndex(const QComboBox& list);
// Selects `position` and shows its text; -1 or a position outside the list
// clears selection and text. Nothing happens when `position` is already the
// selected one.
void SetItemIndex(QComboBox& list, int position);

class TOptionsForm : public TForm {
  Q_OBJECT
 public:
  explicit TOptionsForm(QWidget* parent = nullptr);
  ~TOptionsForm() override;

  TGroupBox* GroupBox1;
  TLabel* Label1;
  TComboBox* DelimiterComboBox;
  TLabel* Label2;
  TComboBox* ComboBox1;
  TBitBtn* BitBtn1;  // "Speichern"
  TBitBtn* BitBtn2;  // "Abbrechen"

  using TApplySettings = std::function<void(const TDocumentSettings&)>;
  // `iniFileName` is where the settings are kept; `apply` receives the
  // document's new delimiter and quote setting after every load and save.
  void Bind(const QString& iniFileName, TApplySettings apply);
  const QString& IniFileName() const { return IniFile; }

  // Reads the INI file into the two lists (any error there is swallowed)
  // and hands what the lists then show to the document.
  void LoadSettings();
  // What the two lists show now, as the document takes it.
  TDocumentSettings CurrentSettings() const;

  // "Speichern": writes both positions to the INI file, then hands the
  // lists' texts to the document. A failed write throws ETabuloError
  // naming the file, and the document keeps what it had.
  void BitBtn1Click();

  void FormActivate() override;

 protected:
  void FormShow() override;

 private:
  QString IniFile;
  TApplySettings Apply;
  bool ActivationPending = false;
};

// The dialog of the running program (set by its constructor).
TOptionsForm* OptionsForm();
