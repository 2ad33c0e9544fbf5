#pragma once
// Program start: the application object, the forms in their fixed order, and
// the message loop.
#include <QString>
#include <memory>

class TMainForm;
class TOptionsForm;
class TAboutForm;
class TFindFirstForm;
class TStringListForm;

// The program's forms, created in this order; only the main window is shown
// by the program, the others wait hidden for the command that shows them.
struct TTabuloForms {
  explicit TTabuloForms(const QString& programFile);
  ~TTabuloForms();
  std::unique_ptr<TMainForm> MainForm;
  std::unique_ptr<TOptionsForm> OptionsForm;
  std::unique_ptr<TAboutForm> AboutForm;
  std::unique_ptr<TFindFirstForm> FindFirstForm;
  std::unique_ptr<TStringListForm> StringListForm;
};

int RunTabulo(int argc, char** argv);
