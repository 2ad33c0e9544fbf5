/*
 * Builds the test form whose buttons read "test.txt" from the program directory to load, sort,
 * split, search or rewrite its lines. Lines stay as Windows-1252 bytes throughout and become
 * Unicode through Text only when they are shown or compared. FilePath prepends whatever
 * SetProgramDirSource supplied. Without a source, names stay relative and resolve against the
 * working directory.
 */
#include "testforms/TStringListForm.h"

#include <QApplication>
#include <QCollator>
#include <algorithm>

#include "platform/core/Cp1252.h"
#include "platform/gui/TApplication.h"
#include "table/WordUtils.h"
#include "testforms/TestFileLines.h"
#include "toolkit/TButton.h"
#include "toolkit/TMemo.h"

namespace {

TStringListForm* Instance = nullptr;

const QByteArray Delimiter = ";";
// The leading delimiter is part of the search, so the word is found only after a ";", never at the
// very start of a line.
const QByteArray Word = ";Katzent\xFCre";      // ";Katzentüre" in Windows-1252
// It has the same byte length as Word, so Button2Click swaps it in without shifting the rest of
// the line.
const QByteArray Capitals = ";KATZENT\xDCRE";  // ";KATZENTÜRE"

QString Text(const QByteArray& bytes) { return Cp1252::ToUnicode(bytes); }

// The hourglass for the length of one action, whatever way it ends.
class TWaitCursor {
 public:
  TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

TStringListForm* StringListForm() { return Instance; }

TStringListForm::TStringListForm(QWidget* parent) : TForm(parent) {
  Instance = this;
  setObjectName("StringListForm");
  setWindowTitle("StringListForm");
  setAccessibleName("StringListForm");
  UseFormFont();
  resize(1016, 480);

  // Stacks the buttons 32 pixels apart by row (row 2 sits at y = 72) and wires each click to its
  // member handler through RunGuarded.
  auto button = [this](auto* b, void (TStringListForm::*handler)(), int row) {
    b->setAccessibleName(b->text());
    b->setGeometry(8, 8 + row * 32, 89, 25);
    connect(b, &QPushButton::clicked, this,
            [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); });
    return b;
  };
  BitBtn1 = button(new TBitBtn("BitBtn1", "Load in Memo", this), &TStringListForm::BitBtn1Click, 0);
  Button1 = button(new TButton("Button1", "Sort", this), &TStringListForm::Button1Click, 1);
  WordCount =
      button(new TButton("WordCount", "WordCount", this), &TStringListForm::WordCountClick, 2);
  BitBtn2 = button(new TBitBtn("BitBtn2", "Pos", this), &TStringListForm::BitBtn2Click, 3);
  Button2 = button(new TButton("Button2", "Copy", this), &TStringListForm::Button2Click, 4);

  Memo1 = new TMemo(this);
  Memo1->setObjectName("Memo1");
  Memo1->setAccessibleName("Memo1");
  Memo1->setPlainText("Memo1");
  Memo1->setGeometry(112, 8, 441, 465);

  Memo2 = new TMemo(this);
  Memo2->setObjectName("Memo2");
  Memo2->setAccessibleName("Memo2");
  Memo2->setPlainText("Memo2");
  Memo2->SetWordWrap(false);
  Memo2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo2->setGeometry(568, 8, 441, 465);
}

TStringListForm::~TStringListForm() {
  if (Instance == this) Instance = nullptr;
}

QString TStringListForm::FilePath(const QString& name) const {
  return (ProgramDirSource ? ProgramDirSource() : QString()) + name;
}

void TStringListForm::FormActivate() { Memo1->clear(); }

void TStringListForm::BitBtn1Click() {
  for (const QByteArray& line : ReadFileLines(FilePath("test.txt"))) Memo1->AddLine(Text(line));
}

void TStringListForm::Button1Click() {
  TWaitCursor hourglass;
  QList<QByteArray> lines = ReadFileLines(FilePath("test.txt"));
  // stable_sort keeps lines that compare equal, such as "abc" and "ABC", in their file order.
  QCollator collator;  // the user's locale
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::stable_sort(lines.begin(), lines.end(), [&](const QByteArray& a, const QByteArray& b) {
    return collator.compare(Text(a), Text(b)) < 0;
  });
  WriteFileLines(FilePath("sortiert-test.txt"), lines);
}

void TStringListForm::WordCountClick() {
  QStringList firstFive;
  for (const QByteArray& line : ReadFileLines(FilePath("test.txt"))) {
    const int count = CountWords(line, Delimiter);
    for (int k = 1; k <= count; ++k) Memo1->AddLine(Text(NthWord(k, line, Delimiter)));
    QByteArray joined;
    // This always produces five fields, because NthWord gives an empty string for a missing word.
    // For example, "a;b" becomes "a|b||||".
    for (int k = 1; k <= 5; ++k) joined += NthWord(k, line, Delimiter) + '|';
    firstFive << Text(joined);
  }
  // Memo2 gets one summary line per file line, added in a single call after the loop.
  Memo2->AddLines(firstFive);
}

void TStringListForm::BitBtn2Click() {
  Memo2->clear();
  for (const QByteArray& line : ReadFileLines(FilePath("test.txt")))
    if (line.contains(Word)) Memo2->AddLine(Text(line));
}

void TStringListForm::Button2Click() {
  Memo2->clear();
  for (const QByteArray& line : ReadFileLines(FilePath("test.txt"))) {
    // Only the first occurrence in a line is replaced; any later ones keep their case.
    const qsizetype at = line.indexOf(Word);
    if (at < 0) continue;
    Memo2->AddLine(Text(line.left(at) + Capitals + line.mid(at + Word.size())));
  }
}
