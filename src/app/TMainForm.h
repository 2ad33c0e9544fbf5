#pragma once
// The main window: menu, tool bar, progress panel, grid, record button bar,
// status bar, the document state the commands share, and the handlers that
// hand each command to the subsystem doing the work.
#include <QString>
#include <memory>
#include <vector>

#include "platform/core/ProgramPaths.h"
#include "platform/core/TextEncoding.h"
#include "toolkit/TCustomForm.h"

class TBitBtn;
class TButton;
class TDataSource;
class TEditHistory;
class TRecordSearch;
class TSearchForm;
struct TSearchRequest;
class TCustomDBGrid;
class TDBNavigator;
class TImageList;
class TMainMenu;
class TMenuItem;
class TOpenDialog;
class TPanel;
class TProgressBar;
class TSaveDialog;
class TStatusBar;
class TTable;
class TToolBar;
class TToolButton;
class TXPStyle;
class QVBoxLayout;

class TMainForm : public TForm {
  Q_OBJECT
 public:
  // `programFile` is the full path of the program file; ProgramDir is its
  // directory.
  explicit TMainForm(const QString& programFile, QWidget* parent = nullptr);
  ~TMainForm() override;

  // Document state.
  QString TableBaseName;
  QString DatabaseDir;
  int FieldCount = 0;
  bool RecordPosted = false;
  QString ProgramDir;
  QString AppTitle;
  QByteArray Delimiter;     // Windows-1252 bytes; "Tab"/"Space" translated
  QByteArray QuoteSetting;  // the quote character, or "keiner"
  // How the loaded file's bytes are characters, and whether it began with
  // a byte-order mark: set by the open command, used by Save, Save as and
  // the HTML export; the grid and the sort read it from Table1.
  TDocumentEncoding DocumentEncoding;
  // Where the settings, the work table and the help page are: beside the
  // program in a writable program folder, in the user's folders for an
  // installed program.
  TProgramPaths Paths;

  // Components.
  TMainMenu* MainMenu1;
  TMenuItem *Datei1, *ffnen1, *Speichern1, *Speichernals1, *HTMLExport1, *N1, *Programmbeenden1;
  TMenuItem *Bearbeiten1, *Rckgngig1, *Wiederholen1, *N2, *Suchen1, *Weitersuchen1, *N3, *Filter1,
      *Filteraufheben1;
  TMenuItem *Optionen1, *Einstellungen1;
  TMenuItem *Hilfe1, *Dokumentation1, *ber1;
  TPanel* Panel1;
  TToolBar* ToolBar1;
  TToolButton *ToolButton1, *ToolButton2, *ToolButton3, *ToolButton4, *ToolButton15, *ToolButton13,
      *ToolButton12, *ToolButton5, *ToolButton11, *ToolButton6, *ToolButton7, *ToolButton10,
      *ToolButton8, *ToolButton14, *ToolButton9;
  TPanel* Panel4;
  TProgressBar* ProgressBar1;
  TPanel* Panel3;
  TCustomDBGrid* DBGrid1;  // of the class the grid factory makes (the themed grid)
  TPanel* Panel2;
  TDBNavigator* DBNavigator1;
  TButton* Button3;
  TBitBtn *BitBtn7, *BitBtn8, *BitBtn10, *BitBtn1, *BitBtn9;
  TStatusBar* StatusBar1;
  TDataSource* DataSource1;
  TTable* Table1;
  TOpenDialog* OpenDialog1;
  TSaveDialog* SaveDialog1;
  TSaveDialog* SaveDialog2;
  TImageList* ImageList1;
  TXPStyle* XPStyle1 = nullptr;
  // The "Bearbeiten" menu's helpers: the record history, the search with
  // what it learned, and the two dialogs.
  TEditHistory* EditHistory;
  std::unique_ptr<TRecordSearch> Search;
  TSearchForm* FindForm;
  TSearchForm* FilterForm;

  // Opens `fileName` as the open command does when its dialog returns that
  // file (relative names against the current folder): the program start
  // with a file named on the command line, and a file dropped on the
  // window. Errors are thrown like the command's.
  void OpenFile(const QString& fileName);
  void SetStatusText(const QString& text);
  // Makes `encoding` the document's encoding: Table1 sorts and the grid
  // shows by it, and status panel 1 names it ("UTF-8"; empty for
  // Windows-1252, the program's own encoding).
  void SetDocumentEncoding(const TDocumentEncoding& encoding);
  // Every column of DBGrid1 `width` pixels wide, applied in one batch.
  void SetGridColumnWidths(int width);
  QString StatusText() const;

  // Handlers.
  void FormCreate(const QString& programFile);
  void DataSource1DataChange();
  void ffnen1Click();
  void Speichern1Click();
  void Speichernals1Click();
  void HTMLExport1Click();
  void Programmbeenden1Click();
  void Einstellungen1Click();
  void Dokumentation1Click();
  void ber1Click();
  void Button3Click();
  void BitBtn7Click();
  void BitBtn8Click();
  void BitBtn10Click();
  void BitBtn1Click();
  void BitBtn9Click();
  void DBGrid1TitleClick(int column);
  void Rckgngig1Click();
  void Wiederholen1Click();
  void Suchen1Click();
  void Weitersuchen1Click();
  void Filter1Click();
  void Filteraufheben1Click();

  // Save and Save as tell the history that this state is saved.
  void DocumentSaved();
  // The filter's panel: the counts while a filter is on (and, after an
  // HTML export, that the page holds only those records); hidden otherwise.
  void ShowFilterStatus(bool exported = false);
  // The column titles marked as filtered (underlined): those of `fields`.
  void MarkFilteredTitles(const std::vector<int>& fields);

 protected:
  bool CloseQuery() override;  // FormCloseQuery
  void FormShow() override;
  // A file dragged from the file manager: the first local file of a drop
  // is opened; while a record is being edited the user is asked first.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildMenu();
  void BuildToolBar();
  void BuildPanels();
  // The open command's set-up before its dialog: folder, filter, progress.
  void PrepareOpen();
  void LoadFile(const QString& fileName);
  void BuildEditCommands();
  void UpdateEditMenu();
  // The request the dialog describes, over the grid's columns in their order.
  TSearchRequest SearchRequest(const TSearchForm& form) const;
  std::vector<int> FilteredFields;
};

// The single main window of the running program (set by its constructor).
TMainForm* MainForm();
