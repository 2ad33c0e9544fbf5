/*
 * Builds the main window and answers its plain commands. The constructor creates the components
 * without a face first: table, data source, file dialogs and images. It then stacks the visible
 * parts from top to bottom: menu bar, tool bar, hidden progress panel, grid, record button bar and
 * status bar. The theme comes after all of these, and FormCreate runs last to work out the folders
 * and prepare the work table. Menu items and tool buttons call the same member handlers. The data
 * source's state changes keep RecordPosted current, and CloseQuery reads it before the window
 * closes.
 */
#include "app/TMainForm.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QVBoxLayout>

#include "app/AppIcons.h"
#include "app/TAboutForm.h"
#include "app/TSearchForm.h"
#include "dbe/TDataSource.h"
#include "dbe/TSession.h"
#include "dbe/TTable.h"
#include "edit/TEditHistory.h"
#include "edit/TRecordSearch.h"
#include "platform/core/MessageBoxes.h"
#include "platform/gui/FileDialogs.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/Shell.h"
#include "settings/TOptionsForm.h"
#include "table/CsvImportTexts.h"
#include "table/WordUtils.h"
#include "table/WorkTable.h"
#include "toolkit/TButton.h"
#include "toolkit/TCustomDBGrid.h"
#include "toolkit/TCustomPanel.h"
#include "toolkit/TDBNavigator.h"
#include "toolkit/TImageList.h"
#include "toolkit/TLabel.h"
#include "toolkit/TMenuItem.h"
#include "toolkit/TProgressBar.h"
#include "toolkit/TStatusBar.h"
#include "toolkit/TToolBar.h"
#include "xpstyle/TXPStyle.h"

namespace {
// The window MainForm() returns; the constructor sets it and the destructor clears it.
TMainForm* Instance = nullptr;
}  // namespace

TMainForm* MainForm() { return Instance; }

TMainForm::TMainForm(const QString& programFile, QWidget* parent) : TForm(parent) {
  // Set before anything else, so MainForm() already returns this window while the rest of the
  // constructor runs.
  Instance = this;
  setObjectName("MainForm");
  // Without this the window never receives the drag and drop events its drop handlers need.
  setAcceptDrops(true);
  resize(867, 530);
  UseFormFont();

  Table1 = new TTable(this);
  Table1->setObjectName("Table1");
  DataSource1 = new TDataSource(this);
  DataSource1->setObjectName("DataSource1");
  // The grid and the navigator are later bound to DataSource1, so every view of the records goes
  // through this one table.
  DataSource1->SetDataSet(Table1);
  // Each data change runs DataSource1DataChange, which keeps the status text and RecordPosted in
  // step with the table's state.
  connect(DataSource1, &TDataSource::DataChange, this, [this] { DataSource1DataChange(); });

  OpenDialog1 = new TOpenDialog("OpenDialog1", this);
  OpenDialog1->Filter = CsvImportTexts::FileFilter;
  SaveDialog1 = new TSaveDialog("SaveDialog1", this);
  SaveDialog1->Filter = CsvImportTexts::FileFilter;
  SaveDialog2 = new TSaveDialog("SaveDialog2", this);
  SaveDialog2->Filter = "HTML Dateien|*.html;*.htm";

  ImageList1 = new TImageList(this);
  ImageList1->setObjectName("ImageList1");
  // Filled before BuildMenu and BuildToolBar, which hand this list to the menu and the tool bar
  // for their image indexes.
  FillAppImages(*ImageList1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // Widgets stack in the order they are added, so the calls below set the window's top-to-bottom
  // order.
  BuildMenu();
  layout->setMenuBar(MainMenu1);
  BuildToolBar();
  layout->addWidget(Panel1);
  BuildPanels();
  layout->addWidget(Panel4);
  // Panel3 alone gets stretch factor 1, so the grid takes all extra height. The panels around it
  // keep their fixed heights.
  layout->addWidget(Panel3, 1);
  layout->addWidget(Panel2);
  StatusBar1 = new TStatusBar(this);
  StatusBar1->setObjectName("StatusBar1");
  // Panel 0 holds the status text (SetStatusText), and panel 1 holds the encoding name
  // (SetDocumentEncoding).
  StatusBar1->AddPanel(150);
  StatusBar1->AddPanel(50);
  StatusBar1->AddPanel(400);  // the filter's panel, shown only while a filter is on
  layout->addWidget(StatusBar1);
  BuildEditCommands();

  // The theme component comes last, when every control it styles exists.
  XPStyle1 = CreateMainFormXPStyle(this);
  // Runs after every control exists, because it sets the title and the font and may show an error
  // box. A throw from it leaves the constructor, and CenterOnScreen is not reached.
  FormCreate(programFile);
  CenterOnScreen();
}

TMainForm::~TMainForm() {
  // The theme goes first, while every control it restores still exists.
  delete XPStyle1;
  XPStyle1 = nullptr;
  // Cleared only while it still points to this window, so destroying some other window leaves
  // MainForm() unchanged.
  if (Instance == this) Instance = nullptr;
}

// Each item helper adds an entry, gives it an image index from ImageList1 and connects its
// triggered signal to a member handler through a pointer-to-member. The tool bar uses the same
// handlers, so a command does the same from either place. The "-" entries are added without image
// or handler.
void TMainForm::BuildMenu() {
  MainMenu1 = new TMainMenu(this);
  MainMenu1->setObjectName("MainMenu1");
  MainMenu1->SetImages(ImageList1);
  MainMenu1->SetOwnerDraw(true);
  auto item = [this](TMenuItem* menu, const char* name, const QString& caption, int image,
                     void (TMainForm::*handler)()) {
    TMenuItem* it = menu->Add(name, caption);
    it->SetImageIndex(image);
    connect(it, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    return it;
  };
  Datei1 = MainMenu1->Add("Datei1", "&Datei");
  ffnen1 = item(Datei1, "ffnen1", "Ö&ffnen", iconOpen, &TMainForm::ffnen1Click);
  Speichern1 = item(Datei1, "Speichern1", "&Speichern", iconSave, &TMainForm::Speichern1Click);
  Speichernals1 = item(Datei1, "Speichernals1", "Speichern &als...", iconSaveAs,
                       &TMainForm::Speichernals1Click);
  HTMLExport1 = item(Datei1, "HTMLExport1", "&HTML Export", iconHtml, &TMainForm::HTMLExport1Click);
  N1 = Datei1->Add("N1", "-");
  Programmbeenden1 = item(Datei1, "Programmbeenden1", "Programm &beenden", iconQuit,
                          &TMainForm::Programmbeenden1Click);
  Programmbeenden1->SetHint("Programm beenden");
  Bearbeiten1 = MainMenu1->Add("Bearbeiten1", "&Bearbeiten");
  Rckgngig1 = item(Bearbeiten1, "Rckgngig1", "&Rückgängig", iconUndo, &TMainForm::Rckgngig1Click);
  Rckgngig1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  Wiederholen1 =
      item(Bearbeiten1, "Wiederholen1", "&Wiederholen", iconRedo, &TMainForm::Wiederholen1Click);
  // Redo answers to both Ctrl+Y and Ctrl+Shift+Z.
  Wiederholen1->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
  N2 = Bearbeiten1->Add("N2", "-");
  Suchen1 = item(Bearbeiten1, "Suchen1", "&Suchen...", iconFind, &TMainForm::Suchen1Click);
  Suchen1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
  Weitersuchen1 = item(Bearbeiten1, "Weitersuchen1", "W&eitersuchen", iconFindNext,
                       &TMainForm::Weitersuchen1Click);
  Weitersuchen1->setShortcut(QKeySequence(Qt::Key_F3));
  N3 = Bearbeiten1->Add("N3", "-");
  Filter1 = item(Bearbeiten1, "Filter1", "&Filter...", iconFilter, &TMainForm::Filter1Click);
  Filteraufheben1 = item(Bearbeiten1, "Filteraufheben1", "Filter &aufheben", iconFilterOff,
                         &TMainForm::Filteraufheben1Click);
  Optionen1 = MainMenu1->Add("Optionen1", "&Optionen");
  Einstellungen1 = item(Optionen1, "Einstellungen1", "&Einstellungen", iconSettings,
                        &TMainForm::Einstellungen1Click);
  Hilfe1 = MainMenu1->Add("Hilfe1", "&Hilfe");
  Dokumentation1 =
      item(Hilfe1, "Dokumentation1", "&Dokumentation", iconHelp, &TMainForm::Dokumentation1Click);
  ber1 = item(Hilfe1, "ber1", "Ü&ber", iconAbout, &TMainForm::ber1Click);
}

// Panel1 is 27 pixels high and holds only the tool bar. The separators are 8 pixels wide unless a
// width is given, and the button helper connects clicks to the same handlers the menu uses.
void TMainForm::BuildToolBar() {
  Panel1 = new TPanel(this);
  Panel1->setObjectName("Panel1");
  Panel1->SetBevelOuter(bvNone);
  Panel1->setFixedHeight(27);
  ToolBar1 = new TToolBar(Panel1);
  ToolBar1->setObjectName("ToolBar1");
  ToolBar1->SetImages(ImageList1);
  auto* panelLayout = new QVBoxLayout(Panel1);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  panelLayout->addWidget(ToolBar1);

  auto separator = [this](const char* name, int width = 8) {
    return ToolBar1->AddButton(name, tbsSeparator, width);
  };
  auto button = [this](const char* name, const QString& hint, int image,
                       void (TMainForm::*handler)()) {
    TToolButton* b = ToolBar1->AddButton(name);
    b->SetHint(hint);
    b->SetImageIndex(image);
    connect(b, &QToolButton::clicked, this, [this, handler] { (this->*handler)(); });
    return b;
  };
  ToolButton1 = separator("ToolButton1");
  ToolButton2 = button("ToolButton2", "Datei öffnen", iconOpen, &TMainForm::ffnen1Click);
  ToolButton3 = button("ToolButton3", "Datei speichern", iconSave, &TMainForm::Speichern1Click);
  ToolButton4 =
      button("ToolButton4", "Datei speichern als...", iconSaveAs, &TMainForm::Speichernals1Click);
  ToolButton15 = separator("ToolButton15");
  ToolButton13 = button("ToolButton13", "HTML Export", iconHtml, &TMainForm::HTMLExport1Click);
  ToolButton12 = separator("ToolButton12");
  ToolButton5 =
      button("ToolButton5", "Einstellungen", iconSettings, &TMainForm::Einstellungen1Click);
  ToolButton11 = separator("ToolButton11");
  ToolButton6 = button("ToolButton6", "Dokumentation", iconHelp, &TMainForm::Dokumentation1Click);
  ToolButton7 = button("ToolButton7", "Über", iconAbout, &TMainForm::ber1Click);
  ToolButton10 = separator("ToolButton10");
  ToolButton8 =
      button("ToolButton8", "Programm beenden", iconQuit, &TMainForm::Programmbeenden1Click);
  // A separator only 1 pixel wide, directly before the last normal-width one.
  ToolButton14 = separator("ToolButton14", 1);
  ToolButton9 = separator("ToolButton9");
}

// Panel4 and its progress bar both start hidden. The bar's range is 0 to 100. Panel2 is the record
// button bar below the grid.
void TMainForm::BuildPanels() {
  Panel4 = new TPanel(this);
  Panel4->setObjectName("Panel4");
  Panel4->setFixedHeight(33);
  Panel4->hide();
  ProgressBar1 = new TProgressBar(Panel4);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->setAccessibleName("Fortschritt");
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setGeometry(16, 8, 825, 17);
  ProgressBar1->hide();

  Panel3 = new TPanel(this);
  Panel3->setObjectName("Panel3");
  Panel3->SetBevelOuter(bvNone);
  auto* gridLayout = new QVBoxLayout(Panel3);
  gridLayout->setContentsMargins(0, 0, 0, 0);
  DBGrid1 = CreateDBGrid("DBGrid1", Panel3);
  DBGrid1->SetDataSource(DataSource1);
  QFont titleFont("Microsoft Sans Serif");
  titleFont.setPixelSize(11);
  // The title font is fixed at 11 pixels and does not follow the form's font.
  DBGrid1->SetTitleFont(titleFont);
  connect(DBGrid1, &TCustomDBGrid::OnTitleClick, this,
          [this](int column) { DBGrid1TitleClick(column); });
  gridLayout->addWidget(DBGrid1);

  Panel2 = new TPanel(this);
  Panel2->setObjectName("Panel2");
  Panel2->setFixedHeight(32);
  DBNavigator1 = new TDBNavigator("DBNavigator1", Panel2);
  DBNavigator1->setGeometry(8, 4, 240, 25);
  DBNavigator1->SetDataSource(DataSource1);
  // The helper is generic because TButton and TBitBtn are different types; both are used through
  // QPushButton::clicked. Each button is 75×25 at y = 4.
  auto button = [this](auto* b, int left, void (TMainForm::*handler)()) {
    b->setGeometry(left, 4, 75, 25);
    connect(b, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    return b;
  };
  // The left edges step by 80 (256, 336, 416, 496, 576), which leaves 5 pixels between 75-pixel
  // buttons. Post sits apart at 736 and is hidden.
  Button3 = button(new TButton("Button3", "Neu", Panel2), 256, &TMainForm::Button3Click);
  BitBtn7 = button(new TBitBtn("BitBtn7", "Bearbeiten", Panel2), 336, &TMainForm::BitBtn7Click);
  BitBtn8 = button(new TBitBtn("BitBtn8", "Löschen", Panel2), 416, &TMainForm::BitBtn8Click);
  BitBtn10 = button(new TBitBtn("BitBtn10", "Erster", Panel2), 496, &TMainForm::BitBtn10Click);
  BitBtn1 = button(new TBitBtn("BitBtn1", "Letzter", Panel2), 576, &TMainForm::BitBtn1Click);
  BitBtn9 = button(new TBitBtn("BitBtn9", "Post", Panel2), 736, &TMainForm::BitBtn9Click);
  BitBtn9->hide();
}

void TMainForm::FormCreate(const QString& programFile) {
  AppTitle = "Kavlor Tabulo V1.2";
  setWindowTitle(AppTitle);
  TableBaseName = "database";
  // ProgramDir is the directory of the absolute program path, with a trailing backslash. Paths and
  // DatabaseDir are both derived from it.
  ProgramDir = WithTrailingBackslash(DirectoryOfPath(QFileInfo(programFile).absoluteFilePath()));
  Paths = ProgramPaths::For(ProgramDir);
  DatabaseDir = Paths.DatabaseDir;
  // Folders are created only for an installed program. mkpath also creates missing parents and
  // succeeds when the folder already exists.
  if (Paths.Installed) {
    // The user's folders for the settings and the work table; the settings
    // file itself is written only by the settings dialog.
    QDir().mkpath(Paths.DataDir);
    QDir().mkpath(QFileInfo(Paths.SettingsFile).absolutePath());
  }
  // The lock beside the work-table folder keeps a second running Tabulo
  // away from this work table; it throws when one already holds it.
  TSession::Default().SetNetFileDir(Paths.DataDir);
  // A work-table folder that cannot be used is told now, not at each open.
  if (const QString problem = PrepareDatabaseDirectory(DatabaseDir); !problem.isEmpty())
    ShowErrorBox(problem);
  // This is reached even after a reported problem, so the work-table folder is emptied at every
  // start whatever the check found.
  EmptyDatabaseDirectory(DatabaseDir);
  // With nothing loaded yet, closing asks no question.
  RecordPosted = true;
  QFont f = font();
  SetFontQuality(f, 1);
  setFont(f);
}

void TMainForm::SetStatusText(const QString& text) { StatusBar1->SetPanelText(0, text); }

QString TMainForm::StatusText() const { return StatusBar1->PanelText(0); }

void TMainForm::SetDocumentEncoding(const TDocumentEncoding& encoding) {
  DocumentEncoding = encoding;
  // The table sorts and displays by the encoding the document now has.
  Table1->SetTextEncoding(encoding.Encoding);
  // Only UTF-8 shows a name, for example "UTF-8" for a UTF-8 file. Windows-1252 leaves panel 1
  // empty.
  StatusBar1->SetPanelText(1, encoding.Encoding == TTextEncoding::Utf8
                                  ? TextEncoding::Name(encoding.Encoding)
                                  : QString());
}

void TMainForm::SetGridColumnWidths(int width) {
  DBGrid1->BeginLayout();
  // With no columns the loop does nothing, but the layout is still begun and ended.
  for (int i = 0; i < DBGrid1->ColumnCount(); ++i) DBGrid1->Column(i).SetWidth(width);
  DBGrid1->EndLayout();
}

void TMainForm::DataSource1DataChange() {
  // Edit and Insert mark the record as unsaved, and any change seen while browsing marks it as
  // saved. Other states leave both the text and RecordPosted as they were.
  switch (Table1->State()) {
    case TDataSetState::dsBrowse:
      SetStatusText("Gespeichert");
      RecordPosted = true;
      break;
    case TDataSetState::dsEdit:
      SetStatusText("Bearbeiten");
      RecordPosted = false;
      break;
    case TDataSetState::dsInsert:
      SetStatusText("Einfügen");
      RecordPosted = false;
      break;
    default:
      break;
  }
}

bool TMainForm::CloseQuery() {
  // A saved record lets the window close without asking. Otherwise the user's answer decides.
  if (RecordPosted) return true;
  return ConfirmBox("Nicht Gespeichert? Programm beenden?");
}

void TMainForm::FormShow() {
  // OptionsForm() may return null; then no settings are loaded.
  if (TOptionsForm* options = OptionsForm()) options->LoadSettings();
}

void TMainForm::Programmbeenden1Click() { Close(); }

void TMainForm::Dokumentation1Click() {
  // The help file is handed to the system to open. A false result only shows the hint box and
  // nothing more.
  if (!ShellOpenDocument(Paths.HelpFile))
    ShowPlainBox(
        "Achtung! Die Hilfedatei konnte nicht gestartet werden, evtl. haben Sie keinen "
        "Webbrowser installiert!");
}

void TMainForm::ber1Click() {
  TAboutForm* about = AboutForm();
  // Without an about form the command does nothing.
  if (!about) return;
  // The title is written in each time, just before the dialog is shown modally.
  about->Label2->setText(AppTitle);
  about->ShowModal();
}

// ffnen1Click: MainFormOpenCommand.cpp. Speichern1Click, Speichernals1Click,
// HTMLExport1Click: MainFormSaveCommands.cpp. Einstellungen1Click:
// MainFormSettingsCommand.cpp. Record buttons and DBGrid1TitleClick:
// MainFormRecordCommands.cpp.
