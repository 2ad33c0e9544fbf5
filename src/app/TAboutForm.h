#pragma once
// The about dialog: program title, tagline and the program directory.
#include <functional>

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
  TBitBtn* BitBtn1;

  // Where FormActivate reads the program directory from.
  void SetProgramDirSource(std::function<QString()> source) {
    ProgramDirSource = std::move(source);
  }

 protected:
  void FormActivate() override;

 private:
  std::function<QString()> ProgramDirSource;
};

TAboutForm* AboutForm();
