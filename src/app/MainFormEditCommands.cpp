// The "Bearbeiten" menu: undo and redo of record changes, find and filter.
// Each handler reads its dialog or the grid and hands the work to the edit
// commands (src/edit); here is only what the window shows of it.
#include <QApplication>
#include <QLocale>

#include "app/TMainForm.h"
#include "app/TSearchForm.h"
#include "dbe/TDataSource.h"
#include "dbe/TTable.h"
#include "edit/TEditHistory.h"
#include "edit/TRecordSearch.h"
#include "grid/RecordCommands.h"
#include "platform/core/MessageBoxes.h"
#include "platform/gui/TApplication.h"
#include "toolkit/TCustomDBGrid.h"
#include "toolkit/TEdit.h"
#include "toolkit/TMenuItem.h"
#include "toolkit/TStatusBar.h"

namespace {

// The panel is shown and hidden through this object name, while its text is set through the index
// below. Both must refer to the same status-bar panel.
const char* const FilterPanelName = "Panel2";
constexpr int FilterPanel = 2;

// Uses German digit grouping, so 500000 becomes "500.000".
QString Count(int n) { return QLocale(QLocale::German).toString(n); }

// Hourglass for a walk of the table; between its stretches the window
// paints (user input waits), so a long search never shows a frozen window.
class TBusy {
 public:
  // The override cursor is pushed here and popped in the destructor. Because copying is deleted,
  // each push has exactly one pop, even when the search throws.
  TBusy() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TBusy() { QApplication::restoreOverrideCursor(); }
  TBusy(const TBusy&) = delete;
  TBusy& operator=(const TBusy&) = delete;
  // The double argument is ignored; the function only has to fit the pause callback that the
  // search and the filter call between stretches of their walk.
  static void Pause(double) { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }
};

}  // namespace

// The filter panel starts hidden because no file and no filter exist yet. The search turns stored
// values into text through the grid's DisplayText, so it matches what the grid shows. The per-byte
// flag passed here is set again before each find and filter.
void TMainForm::BuildEditCommands() {
  StatusBar1->findChild<QWidget*>(FilterPanelName)->hide();
  EditHistory = new TEditHistory(*Table1, this);
  Search = std::make_unique<TRecordSearch>(
      TDisplayText{[this](QByteArrayView value) { return DBGrid1->DisplayText(value); },
                   DBGrid1->DisplayTextPerByte()});
  FindForm = new TSearchForm(TSearchForm::skFind, this);
  FilterForm = new TSearchForm(TSearchForm::skFilter, this);
  // The find dialog's button runs the same handler as the menu item, wrapped in RunGuarded.
  connect(FindForm, &TSearchForm::FindNextClicked, this,
          [this] { RunGuarded([this] { Weitersuchen1Click(); }); });
  connect(EditHistory, &TEditHistory::Changed, this, [this] { UpdateEditMenu(); });
  // The texts are worked out again just before the menu opens. An edit in progress is read from
  // the table, not from the history's Changed signal.
  connect(Bearbeiten1->SubMenu(), &QMenu::aboutToShow, this, [this] { UpdateEditMenu(); });
  // The filter's counts follow every change of the records; a new file
  // (the table opened or closed) has no filter.
  connect(DataSource1, &TDataSource::DataEvent, this, [this](TDataEvent event) {
    // The filtered fields are dropped before ShowFilterStatus runs, so a new or closed table shows
    // no marks from an old filter.
    if (event == TDataEvent::ActiveChanged) FilteredFields.clear();
    if (event == TDataEvent::ActiveChanged || event == TDataEvent::DataSetChanged) {
      ShowFilterStatus();
      UpdateEditMenu();
    }
  });
  UpdateEditMenu();
}

void TMainForm::UpdateEditMenu() {
  // A record being edited is posted before an undo, and is then what it
  // takes back.
  const bool pending = Table1->Modified();
  // Example: a new record in dsInsert with typed values gives "&Rückgängig: " followed by the name
  // of an insert. Redo is then empty and disabled, because the post that the undo starts with
  // would cut off the redo entries.
  const QString undo = pending ? TEditHistory::ChangeName(Table1->State() == TDataSetState::dsInsert
                                                              ? TRecordChange::Inserted
                                                              : TRecordChange::Updated)
                               : EditHistory->UndoName();
  Rckgngig1->setText(undo.isEmpty() ? QStringLiteral("&Rückgängig")
                                    : QStringLiteral("&Rückgängig: ") + undo);
  Rckgngig1->setEnabled(!undo.isEmpty());
  const QString redo = pending ? QString() : EditHistory->RedoName();
  Wiederholen1->setText(redo.isEmpty() ? QStringLiteral("&Wiederholen")
                                       : QStringLiteral("&Wiederholen: ") + redo);
  Wiederholen1->setEnabled(!redo.isEmpty());
  // Clearing the filter is offered only while one is on.
  Filteraufheben1->setEnabled(Table1->Filtered());
}

void TMainForm::Rckgngig1Click() {
  if (!DataLoaded(*Table1)) return;
  EditHistory->Undo();
  // After the step, "Gespeichert" shows only when the history is back at the point DocumentSaved
  // marked.
  SetStatusText(EditHistory->AtSavedState() ? "Gespeichert" : "Ungespeichert");
}

void TMainForm::Wiederholen1Click() {
  if (!DataLoaded(*Table1)) return;
  EditHistory->Redo();
  SetStatusText(EditHistory->AtSavedState() ? "Gespeichert" : "Ungespeichert");
}

// Marks the current history point as the saved one; AtSavedState compares against it after later
// undo and redo steps.
void TMainForm::DocumentSaved() { EditHistory->MarkSaved(); }

// The dialog's column list holds only the data columns (those with FieldIndex above 0), so
// dataColumn counts just those to line up with the choice. A choice below 0 means all columns.
// Example: grid fields 0, 1, 2, 3 and choice 1 give Fields = {2}.
TSearchRequest TMainForm::SearchRequest(const TSearchForm& form) const {
  TSearchRequest request;
  request.Search = form.SearchText();
  const int choice = form.ColumnChoice();
  int dataColumn = 0;
  for (int i = 0; i < DBGrid1->ColumnCount(); ++i) {
    const int field = DBGrid1->Column(i).FieldIndex();
    if (field <= 0) continue;
    if (choice < 0 || choice == dataColumn) request.Fields.push_back(field);
    ++dataColumn;
  }
  return request;
}

namespace {
// The data columns' titles in the grid's order, ID left out.
QStringList DataTitles(const TCustomDBGrid& grid) {
  QStringList titles;
  for (int i = 0; i < grid.ColumnCount(); ++i)
    if (grid.Column(i).FieldIndex() > 0) titles << grid.Column(i).Title().Caption();
  return titles;
}
}  // namespace

void TMainForm::Suchen1Click() {
  if (!DataLoaded(*Table1)) return;
  // The column list is rebuilt on every open, so it follows the grid's current order and titles.
  FindForm->SetColumns(DataTitles(*DBGrid1));
  FindForm->show();
  FindForm->raise();
  FindForm->activateWindow();
  FindForm->Edit1->setFocus();
  // The old text is selected, so typing replaces it.
  FindForm->Edit1->selectAll();
}

void TMainForm::Weitersuchen1Click() {
  if (!DataLoaded(*Table1)) return;
  const TSearchRequest request = SearchRequest(*FindForm);
  // Empty text opens the dialog instead of searching.
  if (request.Search.Text.isEmpty()) {
    Suchen1Click();
    return;
  }
  // The current cell's place among the searched columns: the fields of the
  // current record from `start` on lie after it.
  std::size_t start = 0;
  // Example: Fields {2, 3, 4} in grid columns 1 to 3 and current column 2 (field 3). Field 2 sets
  // start to 1 and field 3 sets it to 2. Field 4 lies right of the cursor, so the search begins at
  // field 4 of the current record and skips the current cell.
  const int current = DBGrid1->SelectedIndex();
  for (std::size_t k = 0; k < request.Fields.size(); ++k)
    for (int i = 0; i <= current && i < DBGrid1->ColumnCount(); ++i)
      if (DBGrid1->Column(i).FieldIndex() == request.Fields[k]) start = k + 1;
  TFindResult result;
  {
    // The busy scope closes before the message box and the cursor move, so both appear with the
    // normal cursor.
    TBusy busy;
    Search->SetPerByte(DBGrid1->DisplayTextPerByte());
    result = Search->FindNext(*Table1, request, start, &TBusy::Pause);
  }
  if (result.Kind == TFindResult::NotFound) {
    ShowPlainBox(QStringLiteral("„%1“ wurde nicht gefunden.").arg(request.Search.Text));
    return;
  }
  // The record is moved first; then the grid column holding the found field is selected.
  Table1->SetRecNo(result.RecNo);
  for (int i = 0; i < DBGrid1->ColumnCount(); ++i)
    if (DBGrid1->Column(i).FieldIndex() == result.Field) DBGrid1->SetSelectedIndex(i);
  if (result.Kind == TFindResult::Wrapped) SetStatusText("Suche am Anfang fortgesetzt");
}

void TMainForm::Filter1Click() {
  if (!DataLoaded(*Table1)) return;
  FilterForm->SetColumns(DataTitles(*DBGrid1));
  FilterForm->Edit1->setFocus();
  FilterForm->Edit1->selectAll();
  // Cancelling or giving empty text leaves any filter that is already on untouched.
  if (FilterForm->ShowModal() != mrOk) return;
  const TSearchRequest request = SearchRequest(*FilterForm);
  if (request.Search.Text.isEmpty()) return;
  {
    TBusy busy;
    Search->SetPerByte(DBGrid1->DisplayTextPerByte());
    ApplyFilter(*Table1, *Search, request, &TBusy::Pause);
  }
  // The underlined titles and the status counts are updated only after the filter has been
  // applied.
  MarkFilteredTitles(request.Fields);
  ShowFilterStatus();
  UpdateEditMenu();
}

void TMainForm::Filteraufheben1Click() {
  if (!DataLoaded(*Table1)) return;
  // An empty field list takes the underline off every title.
  Table1->ClearFilter();
  MarkFilteredTitles({});
  ShowFilterStatus();
  UpdateEditMenu();
}

void TMainForm::MarkFilteredTitles(const std::vector<int>& fields) {
  // Kept so the marks can be dropped when the table is opened or closed.
  FilteredFields = fields;
  for (int i = 0; i < DBGrid1->ColumnCount(); ++i) {
    TColumn& column = DBGrid1->Column(i);
    QFont font = column.Title().Font();
    const bool marked =
        std::find(fields.begin(), fields.end(), column.FieldIndex()) != fields.end();
    // A title whose underline is already right is skipped, so only the titles that change get a
    // new font.
    if (font.underline() == marked) continue;
    font.setUnderline(marked);
    column.Title().SetFont(font);
  }
}

void TMainForm::ShowFilterStatus(bool exported) {
  QWidget* panel = StatusBar1->findChild<QWidget*>(FilterPanelName);
  if (!Table1->Filtered()) {
    StatusBar1->SetPanelText(FilterPanel, QString());
    panel->hide();
    return;
  }
  // Example: "Filter: 1.234 von 500.000 Datensätzen". The flag passed by the HTML export adds that
  // only the shown records were written.
  QString text = QStringLiteral("Filter: %1 von %2 Datensätzen")
                     .arg(Count(Table1->RecordCount()), Count(Table1->StoredRecordCount()));
  if (exported) text += QStringLiteral(" (HTML Export: nur diese)");
  StatusBar1->SetPanelText(FilterPanel, text);
  panel->show();
}
