#include "app/TabuloApplication.h"

#include <QFileInfo>
#include <QStringList>
#include <QTimer>

#include "app/TAboutForm.h"
#include "app/TMainForm.h"
#include "grid/Kav_ThemedDBGrid.h"
#include "platform/core/MessageBoxes.h"
#include "platform/core/TabuloError.h"
#include "platform/gui/MessageBoxDialogs.h"
#include "platform/gui/TApplication.h"
#include "settings/TOptionsForm.h"
#include "testforms/TFindFirstForm.h"
#include "testforms/TStringListForm.h"

namespace {
// The units' start-up work that must precede the first form: every data
// grid the forms create is of the themed class.
std::unique_ptr<TMainForm> CreateMainForm(const QString& programFile) {
  RegisterThemedDBGrid();
  return std::make_unique<TMainForm>(programFile);
}
}  // namespace

TTabuloForms::TTabuloForms(const QString& programFile)
    : MainForm(CreateMainForm(programFile)),
      OptionsForm(std::make_unique<TOptionsForm>()),
      AboutForm(std::make_unique<TAboutForm>()),
      FindFirstForm(std::make_unique<TFindFirstForm>()),
      StringListForm(std::make_unique<TStringListForm>()) {
  TMainForm* main = MainForm.get();
  const auto programDir = [main] { return main->ProgramDir; };
  OptionsForm->Bind(main->Paths.SettingsFile, [main](const TDocumentSettings& settings) {
    main->Delimiter = settings.Delimiter;
    main->QuoteSetting = settings.QuoteSetting;
  });
  AboutForm->SetProgramDirSource(programDir);
  AboutForm->SetFilesSource(
      [main] { return std::make_pair(main->Paths.SettingsFile, main->DatabaseDir); });
  FindFirstForm->SetProgramDirSource(programDir);
  StringListForm->SetProgramDirSource(programDir);
}

// The forms close before the main window, which owns the work table.
TTabuloForms::~TTabuloForms() {
  StringListForm.reset();
  FindFirstForm.reset();
  AboutForm.reset();
  OptionsForm.reset();
  MainForm.reset();
}

int RunTabulo(int argc, char** argv) {
  TApplication app(argc, argv);
  TApplication::setApplicationName("Tabulo");
  TApplication::SetUpLook();
  InstallMessageBoxDialogs();

  // "tabulo FILE" opens FILE at start; relative to the folder the program
  // was started in. Qt has taken its own options out of the arguments.
  QString startFile;
  const QStringList arguments = TApplication::arguments();
  if (arguments.size() > 1 && !arguments[1].isEmpty())
    startFile = QFileInfo(arguments[1]).absoluteFilePath();

  std::unique_ptr<TTabuloForms> forms;
  try {
    forms = std::make_unique<TTabuloForms>(TApplication::applicationFilePath());
  } catch (const ETabuloError& e) {
    // Most likely another running Tabulo holds the work table.
    ShowGeneralError(e.message());
    return 1;
  }
  forms->MainForm->show();
  if (!startFile.isEmpty()) {
    // Once the window is up with its settings loaded, as if the open
    // command's dialog had returned the file; a failure shows the command's
    // message over the empty window.
    TMainForm* main = forms->MainForm.get();
    QTimer::singleShot(0, main, [main, startFile] { main->OpenFile(startFile); });
  }
  return app.exec();
}
