// The open command: reads a delimited file into a fresh work table.
#include <QApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include "app/TMainForm.h"
#include "dbe/TTable.h"
#include "platform/core/MessageBoxes.h"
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

// Hourglass and progress panel for the length of a load, and the table
// frozen while it is switched; put back on every way out, an error included.
class TLoadScope {
 public:
  explicit TLoadScope(TMainForm& form) : Form(form) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  void ShowProgress() {
    Form.Panel4->show();
    Form.ProgressBar1->show();
    // Paint once now (no user input is taken): the window shows the progress
    // panel, and the place where the file dialog was, before the load holds
    // the event loop.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  void FreezeTable() {
    Form.Table1->DisableControls();
    Frozen = true;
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

// The first local file of a drag, or an empty string.
QString DroppedFile(const QMimeData* data) {
  if (!data || !data->hasUrls()) return {};
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) return url.toLocalFile();
  return {};
}

}  // namespace

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
  if (!DroppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TMainForm::dragMoveEvent(QDragMoveEvent* event) {
  if (!DroppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event) {
  const QString fileName = DroppedFile(event->mimeData());
  if (fileName.isEmpty()) return;
  event->acceptProposedAction();
  // Opening replaces the table, and with it the record being edited.
  if (!RecordPosted && !ConfirmBox(CsvImportTexts::DropWhileEditing)) return;
  OpenFile(fileName);
}

void TMainForm::PrepareOpen() {
  OpenDialog1->InitialDir = Paths.DocumentDir;
  OpenDialog1->Filter = CsvImportTexts::FileFilter;
  ProgressBar1->setValue(0);
}

void TMainForm::ffnen1Click() {
  PrepareOpen();
  // A completed open and a cancelled dialog end on "Ungespeichert"; a failed
  // open leaves the status as it was, like everything else loaded before.
  const QString previousFileName = OpenDialog1->FileName;
  if (!OpenDialog1->Execute()) {
    SetStatusText(CsvImportTexts::StatusUnsaved);
    return;
  }
  const QString fileName = OpenDialog1->FileName;
  OpenDialog1->FileName = previousFileName;
  LoadFile(fileName);
}

void TMainForm::OpenFile(const QString& fileName) {
  // What the command does before its dialog, then the load as if the dialog
  // had returned this file.
  PrepareOpen();
  LoadFile(QFileInfo(fileName).absoluteFilePath());
}

void TMainForm::LoadFile(const QString& fileName) {
  // Once the controls are enabled again, and only when the load completed:
  // the grid has made its columns anew for the new table and the status
  // bar shows the table's state, so the widths and the status come last.
  bool completed = false;
  struct TWhenCompleted {
    TMainForm* Form;
    const bool& Completed;
    ~TWhenCompleted() {
      if (!Completed) return;
      Form->SetGridColumnWidths(100);
      Form->SetStatusText(CsvImportTexts::StatusUnsaved);
    }
  } whenCompleted{this, completed};

  // Save writes the file the loaded table came from: the chosen file
  // becomes the document's file (OpenDialog1's) only once it is loaded.

  // An open completes or changes nothing: the file is read and judged, and
  // its rows are loaded into a table beside the work table, before the
  // caption, FieldCount, the Save target and the work table switch over.
  TLoadScope scope(*this);
  TCsvText::TReadSizes readSizes;
  readSizes.TableFolder = DatabaseDir;
  // Settings that split every encoding alike let the fields be counted
  // while the file is judged, before its encoding is known.
  TLineSplitter settingsSplitter(Delimiter, QuoteSetting);
  const TCsvText text = TCsvText::Read(fileName, readSizes, &settingsSplitter);
  TLineSplitter splitter(Delimiter, QuoteSetting, text.Encoding().Encoding);
  const int fieldCount =
      text.CountedFields() >= 0 ? text.CountedFields() : text.FieldCount(splitter);
  TWorkTableLoad load(TableBaseName, DatabaseDir);
  if (!load.Create(fieldCount)) return;
  scope.ShowProgress();
  ImportCsvText(text, splitter, fieldCount, load.Table(), [this](int position) {
    ProgressBar1->setValue(position);
    ProgressBar1->repaint();
  });

  scope.FreezeTable();
  // The work table returns to the order the file was written in.
  load.Commit(*Table1);
  SetDocumentEncoding(text.Encoding());
  setWindowTitle(CsvImportTexts::Caption(AppTitle, fileName));
  FieldCount = fieldCount;
  OpenDialog1->FileName = fileName;
  // As after appending and posting record by record: the last line is the
  // current record (the table is in file order), so the grid shows the end.
  Table1->Last();
  completed = true;
}
