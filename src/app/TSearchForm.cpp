/*
 * Builds either the find dialog or the filter dialog from one class; the kind decides the captions
 * and what the two buttons do. The find dialog emits FindNextClicked and stays open until
 * "Schließen" calls Close. The filter dialog ends its modal run with mrOk or mrCancel. In both,
 * the first button is enabled only while the text field is not empty. SetColumns, SearchText and
 * ColumnChoice fill the column list and read back what the user entered.
 */
#include "app/TSearchForm.h"

#include <QShortcut>

#include "toolkit/TButton.h"
#include "toolkit/TCheckBox.h"
#include "toolkit/TComboBox.h"
#include "toolkit/TEdit.h"
#include "toolkit/TLabel.h"

namespace {
// Always entry 0 of the list; that is why ColumnChoice subtracts 1.
const char* const AllColumns = "Alle Spalten";
}

TSearchForm::TSearchForm(TKind kind, QWidget* parent) : TForm(parent), Kind(kind) {
  const bool find = kind == skFind;
  setObjectName(find ? "FindForm" : "FilterForm");
  setWindowTitle(find ? "Suchen" : "Filter");
  setAccessibleName(windowTitle());
  // A tool window of the main window: it stays above it and goes with it.
  BeDialog();
  UseFormFont();
  setFixedSize(353, 137);

  Label1 = new TLabel("Label1", find ? "&Suchen nach:" : "Nur Datensätze &mit:", this);
  Label1->setGeometry(8, 12, 97, 13);
  Edit1 = new TEdit(this);
  Edit1->setObjectName("Edit1");
  Edit1->setGeometry(108, 8, 153, 21);
  Label1->SetFocusControl(Edit1);

  Label2 = new TLabel("Label2", "S&palte:", this);
  Label2->setGeometry(8, 40, 97, 13);
  ComboBox1 = new TComboBox(this);
  ComboBox1->setObjectName("ComboBox1");
  ComboBox1->setGeometry(108, 36, 153, 21);
  ComboBox1->addItem(AllColumns);
  Label2->SetFocusControl(ComboBox1);

  CheckBox1 = new TCheckBox("CheckBox1", "Nur &ganze Zelle", this);
  CheckBox1->setGeometry(8, 68, 253, 17);
  CheckBox2 = new TCheckBox("CheckBox2", "Groß-/&Kleinschreibung beachten", this);
  CheckBox2->setGeometry(8, 90, 253, 17);

  BitBtn1 = new TBitBtn("BitBtn1", find ? "&Weitersuchen" : "&Filtern", this);
  BitBtn1->setGeometry(270, 8, 75, 25);
  BitBtn1->SetDefault(true);
  BitBtn1->setAccessibleName(find ? "Weitersuchen" : "Filtern");
  BitBtn2 = new TBitBtn("BitBtn2", find ? "Schließen" : "Abbrechen", this);
  BitBtn2->setGeometry(270, 40, 75, 25);
  BitBtn2->SetCancel(true);
  BitBtn2->setAccessibleName(BitBtn2->text());
  if (find) {
    connect(BitBtn1, &QPushButton::clicked, this, [this] { emit FindNextClicked(); });
    // F3 searches on from the dialog as from the main window.
    auto* again = new QShortcut(QKeySequence(Qt::Key_F3), this);
    connect(again, &QShortcut::activated, this, [this] {
      // The shortcut is checked against the button, so F3 with an empty text does nothing, just as
      // the disabled button does.
      if (BitBtn1->isEnabled()) emit FindNextClicked();
    });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { Close(); });
  } else {
    // The filter dialog does no work of its own: the modal result tells the caller whether to
    // filter.
    BitBtn1->SetModalResult(mrOk);
    BitBtn2->SetModalResult(mrCancel);
  }
  connect(Edit1, &QLineEdit::textChanged, this, [this] { UpdateButton(); });
  // Run once now, so the button is already disabled for the empty text the dialog opens with.
  UpdateButton();

  setTabOrder(Edit1, ComboBox1);
  setTabOrder(ComboBox1, CheckBox1);
  setTabOrder(CheckBox1, CheckBox2);
  setTabOrder(CheckBox2, BitBtn1);
  setTabOrder(BitBtn1, BitBtn2);
}

void TSearchForm::UpdateButton() { BitBtn1->setEnabled(!Edit1->text().isEmpty()); }

void TSearchForm::SetColumns(const QStringList& titles) {
  // The chosen text is saved before clear() drops it.
  const QString chosen = ComboBox1->currentText();
  ComboBox1->clear();
  ComboBox1->addItem(AllColumns);
  ComboBox1->addItems(titles);
  const int again = titles.indexOf(chosen);
  // For example, a chosen "Name" with titles ["Ort", "Name"]: indexOf gives 1, so entry 2 is
  // chosen. A title that is gone falls back to entry 0. With duplicate titles, the first match is
  // chosen.
  ComboBox1->setCurrentIndex(again >= 0 ? again + 1 : 0);
}

TSearchText TSearchForm::SearchText() const {
  return {Edit1->text(), CheckBox1->isChecked(), CheckBox2->isChecked()};
}

int TSearchForm::ColumnChoice() const { return ComboBox1->currentIndex() - 1; }
