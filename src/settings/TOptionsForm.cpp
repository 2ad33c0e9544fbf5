#include "settings/TOptionsForm.h"

#include <QCompleter>
#include <QLineEdit>
#include <QValidator>

#include "platform/core/Cp1252.h"
#include "platform/gui/TApplication.h"
#include "toolkit/TButton.h"
#include "toolkit/TComboBox.h"
#include "toolkit/TCustomGroupBox.h"
#include "toolkit/TLabel.h"

namespace {

TOptionsForm* Instance = nullptr;

// Typed text must fit the document's 8-bit text: a character that
// Windows-1252 cannot hold is refused as it is typed.
class TCp1252Validator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int&) const override {
    return Cp1252::CanEncode(input) ? Acceptable : Invalid;
  }
};

TComboBox* MakeList(const char* name, const QStringList& entries, const QString& hint,
                    QWidget* parent) {
  auto* list = new TComboBox(parent);
  list->setObjectName(name);
  list->setEditable(true);
  list->addItems(entries);
  // A typed text is used as it is: never added to the list, never completed
  // to an entry, and matched to an entry only when it equals it exactly.
  list->setInsertPolicy(QComboBox::NoInsert);
  auto* exactOnly = new QCompleter(QStringList(), list);
  exactOnly->setCaseSensitivity(Qt::CaseSensitive);
  list->setCompleter(exactOnly);
  list->setValidator(new TCp1252Validator(list));
  list->setMaxVisibleItems(entries.size());
  list->setToolTip(hint);
  list->setAccessibleDescription(hint);
  return list;
}

QStringList Items(const QComboBox& list) {
  QStringList items;
  for (int i = 0; i < list.count(); ++i) items << list.itemText(i);
  return items;
}

void ShowChoice(QComboBox& list, const TListChoice& choice) {
  if (ListChoice(list) == choice) return;
  list.setCurrentIndex(choice.Selected);
  list.setEditText(choice.Text);
}

}  // namespace

TOptionsForm* OptionsForm() { return Instance; }

TListChoice ListChoice(const QComboBox& list) { return {list.currentIndex(), list.currentText()}; }

int ItemIndex(const QComboBox& list) { return ReportedPosition(ListChoice(list), Items(list)); }

TOptionsForm::TOptionsForm(QWidget* parent) : TForm(parent) {
  Instance = this;
  setObjectName("OptionsForm");
  setWindowTitle("Einstellungen");
  setAccessibleName("Einstellungen");
  BeDialog();
  UseFormFont();
  resize(330, 240);

  GroupBox1 = new TGroupBox(this);
  GroupBox1->setObjectName("GroupBox1");
  GroupBox1->setTitle(" Einstellungen ");
  GroupBox1->setAccessibleName("Einstellungen");
  GroupBox1->setGeometry(8, 8, 313, 161);

  Label1 = new TLabel("Label1", "Aktuell benutzes Trennzeichen:", GroupBox1);
  Label1->setGeometry(16, 24, 281, 13);
  Label1->setAccessibleName(Label1->text());
  DelimiterComboBox =
      MakeList("DelimiterComboBox", DelimiterEntries(),
               "Wählen Sie hier das Zeichen aus, mit dem die einzelnen Datensätze von einander "
               "getrennt sind!",
               GroupBox1);
  DelimiterComboBox->setGeometry(16, 40, 65, 21);
  Label1->SetFocusControl(DelimiterComboBox);

  Label2 = new TLabel("Label2", "Feld Delimiter", GroupBox1);
  Label2->setGeometry(16, 80, 281, 13);
  Label2->setAccessibleName(Label2->text());
  ComboBox1 = MakeList("ComboBox1", QuoteEntries(),
                       "Geben Sie hier das Zeichen an, mit dem einzelne Datenfelder "
                       "eingeschlossen sind z.B. \"Datenfeld 1\"",
                       GroupBox1);
  ComboBox1->setGeometry(16, 96, 65, 21);
  Label2->SetFocusControl(ComboBox1);

  BitBtn1 = new TBitBtn("BitBtn1", "Speichern", this);
  BitBtn1->setGeometry(80, 184, 75, 25);
  BitBtn1->SetDefault(true);
  BitBtn1->SetModalResult(mrOk);
  BitBtn1->setAccessibleName("Speichern");
  // The modal result is set first (the button's own connection), so the
  // dialog closes even when saving fails; the failure goes to the general
  // error box instead of unwinding through the button's signal.
  connect(BitBtn1, &QPushButton::clicked, this, [this] { RunGuarded([this] { BitBtn1Click(); }); });

  BitBtn2 = new TBitBtn("BitBtn2", "Abbrechen", this);
  BitBtn2->setGeometry(176, 184, 75, 25);
  BitBtn2->SetCancel(true);
  BitBtn2->SetModalResult(mrCancel);
  BitBtn2->setAccessibleName("Abbrechen");

  ShowSettings(TSettingsModel());  // the lists as designed

  setTabOrder(DelimiterComboBox, ComboBox1);
  setTabOrder(ComboBox1, BitBtn1);
  setTabOrder(BitBtn1, BitBtn2);
}

TOptionsForm::~TOptionsForm() {
  if (Instance == this) Instance = nullptr;
}

void TOptionsForm::Bind(const QString& iniFileName, TApplySettings apply) {
  IniFile = iniFileName;
  Apply = std::move(apply);
}

TSettingsModel TOptionsForm::Settings() const {
  TSettingsModel settings(IniFile);
  settings.Delimiter = ListChoice(*DelimiterComboBox);
  settings.Quote = ListChoice(*ComboBox1);
  return settings;
}

void TOptionsForm::ShowSettings(const TSettingsModel& settings) {
  ShowChoice(*DelimiterComboBox, settings.Delimiter);
  ShowChoice(*ComboBox1, settings.Quote);
}

void TOptionsForm::LoadSettings() {
  TSettingsModel settings = Settings();
  settings.Load();
  ShowSettings(settings);
  if (Apply) Apply(settings.Document());
}

void TOptionsForm::BitBtn1Click() {
  const TSettingsModel settings = Settings();
  settings.Save();
  if (Apply) Apply(settings.Document());
}

void TOptionsForm::FormShow() { ActivationPending = true; }

void TOptionsForm::FormActivate() {
  // Activation by being shown, not by the user returning from another
  // program: switching away and back must not undo an unsaved choice.
  if (!ActivationPending) return;
  ActivationPending = false;
  LoadSettings();
}
