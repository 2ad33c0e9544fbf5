/*
 * Builds the test form that lists the "*.pas" entries of the program directory in its memo. A
 * file-level pointer holds the most recently constructed form, and FindFirstForm() returns it. The
 * directory comes from the source given to SetProgramDirSource; without one, the path is empty and
 * QDir lists the working directory instead.
 */
#include "testforms/TFindFirstForm.h"

#include <QDir>

#include "platform/gui/TApplication.h"
#include "toolkit/TButton.h"
#include "toolkit/TMemo.h"

namespace {
// The destructor clears this only when it still points at the form being destroyed, so a newer
// form stays reachable.
TFindFirstForm* Instance = nullptr;
}

TFindFirstForm* FindFirstForm() { return Instance; }

TFindFirstForm::TFindFirstForm(QWidget* parent) : TForm(parent) {
  Instance = this;
  setObjectName("FindFirstForm");
  setWindowTitle("FindFirstForm");
  setAccessibleName("FindFirstForm");
  UseFormFont();
  resize(591, 387);

  Memo1 = new TMemo(this);
  Memo1->setObjectName("Memo1");
  Memo1->setAccessibleName("Memo1");
  Memo1->setPlainText("Memo1");
  Memo1->setGeometry(8, 8, 473, 369);

  BitBtn1 = new TBitBtn("BitBtn1", "BitBtn1", this);
  BitBtn1->setAccessibleName("BitBtn1");
  BitBtn1->setGeometry(496, 8, 75, 25);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { RunGuarded([this] { BitBtn1Click(); }); });

  CenterOnScreen();
}

TFindFirstForm::~TFindFirstForm() {
  if (Instance == this) Instance = nullptr;
}

void TFindFirstForm::FormActivate() { Memo1->clear(); }

void TFindFirstForm::BitBtn1Click() {
  // An unset source gives an empty path, which QDir treats as the current directory.
  const QString dir = ProgramDirSource ? ProgramDirSource() : QString();
  // Name patterns match without regard to case, as on the file system the
  // program came from.
  const QStringList names = QDir(dir).entryList(
      {"*.pas"}, QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Unsorted);
  for (const QString& name : names) Memo1->AddLine(name);
}
