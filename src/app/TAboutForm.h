#pragma once
// The about dialog: program title, tagline, the program directory and
// where the settings and the work table are kept.
#include <functional>
#include <utility>

#include "toolkit/TCustomForm.h"

class TBitBtn;
class TGroupBox;
class TLabel;

class TAboutForm : public TForm {
  Q_OBJECT
 public:
  explicit TAboutForm(QWidget* parent = nullptr);

  TGroupBox* GroupBox1;
  TLabel* Label2;  // AppTitle
  TLabel* Label5;  // tagline and rights notice
  TLabel* Label3;
  TLabel* Label1;  // ProgramDir
  TLabel* Label6;
  TLabel* Label7;  // the settings file
  TLabel* Label8;
  TLabel* Label9;  // the work-table folder
  TBitBtn* BitBtn1;

  // Where FormActivate reads the program directory from.
  void SetProgramDirSource(std::function<QString()> source) {
    ProgramDirSource = std::move(source);
  }
  // Where FormActivate reads the settings file and the work-table folder.
  void SetFilesSource(std::function<std::pair<QString, QString>()> source) {
    FilesSource = std::move(source);
  }

 protected:
  void FormActivate() override;

 private:
  std::function<QString()> ProgramDirSource;
  std::function<std::pair<QString, QString>()> FilesSource;
};

TAboutForm* AboutForm();
