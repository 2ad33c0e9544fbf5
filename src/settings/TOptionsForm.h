#pragma once
// The settings dialog: shows the settings model (settings/core) as two
// editable lists, the delimiter and the quote character, each chosen from a
// fixed list or typed, and hands the model's document state on after every
// load and save.
//
// The dialog lives hidden for the whole run. The main window binds it to
// the INI file and to its document state; loading happens when the main
// window is shown and each time the dialog is shown.
#include <QString>
#include <functional>

#include "settings/core/TSettingsModel.h"
#include "toolkit/TCustomForm.h"

class TBitBtn;
class TComboBox;
class TGroupBox;
class TLabel;
class QComboBox;

// What an editable list holds, and the position it reports (-1 when nothing
// is selected or the user typed another text than the selected entry's).
TListChoice ListChoice(const QComboBox& list);
int ItemIndex(const QComboBox& list);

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

  // The model of what the two lists show, bound to the INI file.
  TSettingsModel Settings() const;
  // Shows `settings` in the two lists.
  void ShowSettings(const TSettingsModel& settings);

  // Reads the INI file into the two lists (any error there is swallowed)
  // and hands what the lists then show to the document.
  void LoadSettings();
  // What the two lists show now, as the document takes it.
  TDocumentSettings CurrentSettings() const { return Settings().Document(); }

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
