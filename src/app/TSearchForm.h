#pragma once
// The small dialogs of the "Bearbeiten" menu that ask for a text: "Suchen"
// (shown beside the main window; "Weitersuchen" looks for the next match
// and the dialog stays open) and "Filter" (modal; "Filtern" shows only the
// matching records). Both ask the same: the text, the column ("Alle
// Spalten" or one title), "Nur ganze Zelle" and "Groß-/Kleinschreibung
// beachten". The dialog only collects; the main window does the work.
#include <QStringList>

#include "edit/TTextMatcher.h"
#include "toolkit/TCustomForm.h"

class TBitBtn;
class TCheckBox;
class TComboBox;
class TEdit;
class TLabel;

class TSearchForm : public TForm {
  Q_OBJECT
 public:
  enum TKind { skFind, skFilter };
  TSearchForm(TKind kind, QWidget* parent = nullptr);

  TLabel* Label1;
  TEdit* Edit1;  // the text
  TLabel* Label2;
  TComboBox* ComboBox1;  // "Alle Spalten", then the column titles
  TCheckBox* CheckBox1;  // "Nur ganze Zelle"
  TCheckBox* CheckBox2;  // "Groß-/Kleinschreibung beachten"
  TBitBtn* BitBtn1;      // "Weitersuchen" / "Filtern"
  TBitBtn* BitBtn2;      // "Schließen" / "Abbrechen"

  // Fills the column list with "Alle Spalten" and `titles`, keeping the
  // chosen title when it is still there.
  void SetColumns(const QStringList& titles);
  TSearchText SearchText() const;
  // The chosen column's position in the titles given; -1 for all columns.
  int ColumnChoice() const;

 signals:
  // "Weitersuchen" in the find dialog.
  void FindNextClicked();

 private:
  void UpdateButton();
  TKind Kind;
};
