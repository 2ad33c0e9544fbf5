// The open command: reads a delimited file into a fresh work table.
#include <QApplication>
#include <QCursor>

#include "app/TMainForm.h"
#include "dbe/TTable.h"
#include "platform/gui/FileDialogs.h"
#include "table/CsvImport.h"
#include "table/CsvImportTexts.h"
#include "table/TCsvText.h"
#include "table/TLineSplitter.h"
#include "table/WorkTable.h"
#include "toolkit/TCustomPanel.h"
#include "toolkit/TProgressBar.h"
#include "toolkit/TStatusBar.h"

namespace {

// Hourglass, progress panel and frozen table for the length of a load; put
// back on every way out, an error included.
class TLoadScope {
 public:
  explicit TLoadScope(TMainForm& form) : Form(form) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  void FreezeTable() {
    Form.Table1->DisableControls();
    Frozen = true;
    Form.Panel4->show();
    Form.ProgressBar1->show();
    // Paint once now (no user input is taken): the window shows the progress
    // panel, and the place where the file dialog was, before the load holds
    // the event loop.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  ~TLoadScope() {
    Form.ProgressBar1->hide();
    Form.Panel4->hide();
    if (Frozen) Form.Table1->EnableControls();
    QApplication::restoreOverrideCursor();
  }

 private:
  TMainForm& Form;
  bool Frozen = false;
};

}  // namespace

void TMainForm::ffnen1Click() {
  OpenDialog1->InitialDir = ProgramDir;
  OpenDialog1->Filter = CsvImportTexts::OpenFilter;
  ProgressBar1->setValue(0);
  // A completed open and a cancelled dialog end on "Ungespeichert"; a failed
  // open leaves the status as it was, like everything else loaded before.
  if (!OpenDialog1->Execute()) {
    SetStatusText(CsvImportTexts::StatusUnsaved);
    return;
  }

  // Set once the controls are enabled again (they report the table's state
  // to the status bar), and only when the load completed.
  bool completed = false;
  struct TStatusWhenCompleted {
    TMainForm* Form;
    const bool& Completed;
    ~TStatusWhenCompleted() {
      if (Completed) Form->SetStatusText(CsvImportTexts::StatusUnsaved);
    }
  } status{this, completed};
  TLoadScope scope(*this);
  const QString fileName = OpenDialog1->FileName;
  // A file that cannot be read (or is not text) leaves everything loaded
  // before as it was.
  const TCsvText text = TCsvText::Read(fileName);
  const QString previousCaption = windowTitle();
  const int previousFieldCount = FieldCount;
  const bool previousLoaded = Table1->Active();
  setWindowTitle(CsvImportTexts::Caption(AppTitle, fileName));
  TLineSplitter splitter(Delimiter, QuoteSetting);
  FieldCount = text.FieldCount(splitter);

  Table1->Close();
  // OpenWorkTable returns to the order the file was written in.
  if (!CreateWorkTable(TableBaseName, FieldCount, DatabaseDir)) {
    // The message is out. Loading into the previous work table (still whole
    // on disk) would mix both files, so that table comes back as it was.
    setWindowTitle(previousCaption);
    FieldCount = previousFieldCount;
    if (previousLoaded) {
      OpenWorkTable(*Table1, DatabaseDir, TableBaseName);
      SetGridColumnWidths(100);
    }
    return;
  }
  OpenWorkTable(*Table1, DatabaseDir, TableBaseName);
  SetGridColumnWidths(100);

  scope.FreezeTable();
  ImportCsvText(text, splitter, FieldCount, *Table1, [this](int position) {
    ProgressBar1->setValue(position);
    ProgressBar1->repaint();
  });
  // As after appending and posting record by record: the last line is the
  // current record (the table is in file order), so the grid shows the end.
  Table1->Last();
  completed = true;
}
