// Save, Save as and the HTML export: the work table walked in its current
// order and written as delimited text or as an HTML page.
#include "app/TMainForm.h"
#include "export/DelimitedText.h"
#include "export/HtmlPage.h"
#include "export/TTableRecords.h"
#include "platform/core/MessageBoxes.h"
#include "platform/core/TextEncoding.h"
#include "platform/gui/FileDialogs.h"
#include "table/CsvImportTexts.h"

namespace {

const char* const HtmlFilter = "HTML Dateien|*.html;*.htm";

// The open dialog's file name is the document's file: empty until a file
// has been opened. All three commands refuse to work without one.
bool DataLoaded(const TMainForm& form) {
  if (!form.OpenDialog1->FileName.isEmpty()) return true;
  ShowErrorBox("Noch keine Daten geladen, Speichern nicht möglich!");
  return false;
}

// Every use starts in the program folder (the home folder of an installed
// program) with the fixed proposal, never with the name chosen last time.
void Prepare(TSaveDialog& dialog, const QString& filter, const QString& startDir,
             const QString& fileName) {
  dialog.Filter = filter;
  dialog.InitialDir = startDir;
  dialog.FileName = fileName;
}

// Every record is written, whatever a filter shows.
void SaveAsDelimitedText(TMainForm& form, const QString& path) {
  TTableRecords records(*form.Table1, form.FieldCount, TScanScope::All);
  // The delimiter is a character: in a UTF-8 document "§" is written as
  // the bytes that stand for it there.
  SaveDelimitedFile(path, records,
                    TextEncoding::FromWindows1252(form.DocumentEncoding.Encoding, form.Delimiter),
                    form.DocumentEncoding);
  form.DocumentSaved();
}

}  // namespace

void TMainForm::Speichern1Click() {
  if (!DataLoaded(*this)) return;
  SaveAsDelimitedText(*this, OpenDialog1->FileName);
  SetStatusText(QString());
}

void TMainForm::Speichernals1Click() {
  if (!DataLoaded(*this)) return;
  Prepare(*SaveDialog1, CsvImportTexts::FileFilter, Paths.DocumentDir, "untitled.csv");
  if (SaveDialog1->Execute()) SaveAsDelimitedText(*this, SaveDialog1->FileName);
  SetStatusText(QString());
}

void TMainForm::HTMLExport1Click() {
  if (!DataLoaded(*this)) return;
  Prepare(*SaveDialog2, HtmlFilter, Paths.DocumentDir, "untitled.html");
  if (!SaveDialog2->Execute()) return;
  // The page shows what the grid shows: under a filter, the shown records.
  TTableRecords records(*Table1, FieldCount);
  const TTextEncoding encoding = DocumentEncoding.Encoding;
  SaveHtmlFile(SaveDialog2->FileName, records,
               TextEncoding::Encode(encoding, AppTitle).value_or(QByteArray()), encoding);
  if (Table1->Filtered()) ShowFilterStatus(true);
}
