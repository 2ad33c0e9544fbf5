#pragma once
// Developer test form: lists the "*.pas" entries of the program directory.
// Created hidden at start; nothing in the program shows it.
#include <functional>

#include "toolkit/TCustomForm.h"

class TBitBtn;
class TMemo;

class TFindFirstForm : public TForm {
  Q_OBJECT
 public:
  explicit TFindFirstForm(QWidget* parent = nullptr);
  ~TFindFirstForm() override;

  TMemo* Memo1;
  TBitBtn* BitBtn1;

  // Where the form finds the program directory (with its trailing separator).
  void SetProgramDirSource(std::function<QString()> source) {
    ProgramDirSource = std::move(source);
  }

  // Adds the name of every entry matching "*.pas" — files and folders,
  // hidden ones included — in the order the file system gives them.
  void BitBtn1Click();
  void FormActivate() override;  // empties Memo1

 private:
  std::function<QString()> ProgramDirSource;
};

TFindFirstForm* FindFirstForm();
