#pragma once
// Developer test form for line lists and the word routines, working on
// "test.txt" in the program directory (";" separates the words). Created
// hidden at start; nothing in the program shows it.
#include <functional>

#include "toolkit/TCustomForm.h"

class TBitBtn;
class TButton;
class TMemo;

class TStringListForm : public TForm {
  Q_OBJECT
 public:
  explicit TStringListForm(QWidget* parent = nullptr);
  ~TStringListForm() override;

  TMemo* Memo1;
  TMemo* Memo2;
  TBitBtn* BitBtn1;    // "Load in Memo"
  TButton* Button1;    // "Sort"
  TButton* WordCount;  // "WordCount"
  TBitBtn* BitBtn2;    // "Pos"
  TButton* Button2;    // "Copy"

  void SetProgramDirSource(std::function<QString()> source) {
    ProgramDirSource = std::move(source);
  }

  // Each reads "test.txt" and throws ETabuloError when it cannot.
  void BitBtn1Click();           // the file's lines appended to Memo1
  void Button1Click();           // lines sorted into "sortiert-test.txt"
  void WordCountClick();         // words to Memo1, the first five of each line to Memo2
  void BitBtn2Click();           // lines holding ";Katzentüre" to Memo2
  void Button2Click();           // those lines with it in capitals to Memo2
  void FormActivate() override;  // empties Memo1

 private:
  QString FilePath(const QString& name) const;
  std::function<QString()> ProgramDirSource;
};

TStringListForm* StringListForm();
