/*
 * Drives two test forms through their click handlers inside a temporary program directory and
 * checks what the memos show, what files appear and which errors come out. TProgramDir owns the
 * directory and writes test.txt into it. TStringListFixture builds on it and points the
 * string-list form's program-directory source at that directory before calling FormActivate. The
 * string-list tests cover word splitting, a case-sensitive search with uppercasing, appending
 * loads, sorting into a new file and errors that name the missing file. The file-search test
 * creates entries directly and compares the listed names as a set, because their order is not
 * fixed.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QSet>
#include <QTemporaryDir>

#include "common/TestSupport.h"
#include "platform/core/TabuloError.h"
#include "testforms/TFindFirstForm.h"
#include "testforms/TStringListForm.h"
#include "toolkit/TButton.h"
#include "toolkit/TMemo.h"

using namespace TestSupport;

namespace {

// A program directory holding "test.txt" (Windows-1252 bytes).
struct TProgramDir {
  // QTemporaryDir removes the directory and everything written into it when the fixture is
  // destroyed.
  QTemporaryDir Dir;
  // Ends in "/" so a file name can be appended directly.
  QString Path() const { return Dir.path() + "/"; }
  void WriteTest(const QByteArray& bytes) const { WriteBytes(Path() + "test.txt", bytes); }
};

struct TStringListFixture : TProgramDir {
  TStringListForm Form;
  TStringListFixture() {
    // Set before FormActivate so activation already runs with the temporary directory as its
    // source. The captured this stays valid because Form is destroyed before its TProgramDir base.
    Form.SetProgramDirSource([this] { return Path(); });
    Form.FormActivate();
  }
};

TEST(TestForms, Layout) {
  TStringListForm strings;
  // Constructing the form is enough for the global accessor to return it.
  EXPECT_EQ(StringListForm(), &strings);
  EXPECT_EQ(strings.windowTitle(), "StringListForm");
  EXPECT_EQ(strings.size(), QSize(1016, 480));
  EXPECT_EQ(strings.Memo1->toPlainText(), "Memo1");
  EXPECT_EQ(strings.Memo2->toPlainText(), "Memo2");
  EXPECT_EQ(strings.Memo2->lineWrapMode(), QPlainTextEdit::NoWrap);
  const QList<QPushButton*> buttons = {strings.BitBtn1, strings.Button1, strings.WordCount,
                                       strings.BitBtn2, strings.Button2};
  const QStringList captions = {"Load in Memo", "Sort", "WordCount", "Pos", "Copy"};
  for (int i = 0; i < buttons.size(); ++i) {
    EXPECT_EQ(buttons[i]->text(), captions[i]);
    // Buttons must appear in caption order from top to bottom, each entirely left of Memo1.
    if (i > 0) {
      EXPECT_GT(buttons[i]->y(), buttons[i - 1]->y()) << "stacked";
    }
    EXPECT_LT(buttons[i]->geometry().right(), strings.Memo1->x()) << "at the left";
  }
  EXPECT_EQ(strings.WordCount->objectName(), "WordCount");

  TFindFirstForm files;
  EXPECT_EQ(FindFirstForm(), &files);
  EXPECT_EQ(files.windowTitle(), "FindFirstForm");
  EXPECT_EQ(files.size(), QSize(591, 387));
  EXPECT_EQ(files.Memo1->toPlainText(), "Memo1");
  EXPECT_EQ(files.BitBtn1->text(), "BitBtn1");
  // Construction alone does not show the form.
  EXPECT_FALSE(files.isVisible());
}

TEST(TestForms, WordCountSplitsAtSemicolons) {
  TStringListFixture f;
  // Memo1 receives every non-empty word of every line, in file order. Memo2 keeps its caption and
  // adds one entry per line with words 1 to 5, each followed by "|". So "a;b;c" becomes "a|b|c|||"
  // and the sixth word "six" is missing there.
  f.WriteTest("a;b;c\r\n;x;;y;\r\none;two;three;four;five;six\r\n");
  f.Form.WordCountClick();
  EXPECT_EQ(f.Form.Memo1->Lines(),
            QStringList({"a", "b", "c", "x", "y", "one", "two", "three", "four", "five", "six"}));
  EXPECT_EQ(f.Form.Memo2->Lines(),
            QStringList({"Memo2", "a|b|c|||", "x|y||||", "one|two|three|four|five|"}));
}

TEST(TestForms, PosAndCopyFindTheWordCaseSensitively) {
  TStringListFixture f;
  // FC bytes are read as Windows-1252 "ü". Only the first and last lines are kept: the lowercase
  // line and the line holding the bare word are not. Copy uppercases only the first occurrence on
  // a line.
  f.WriteTest(
      "x;Katzent\xFCre;y\r\np;katzent\xFCre;q\r\nKatzent\xFCre\r\n;Katzent\xFCre;Katzent\xFCre\n");
  f.Form.BitBtn2Click();
  EXPECT_EQ(f.Form.Memo2->Lines(), QStringList({"x;Katzentüre;y", ";Katzentüre;Katzentüre"}));
  f.Form.Button2Click();
  EXPECT_EQ(f.Form.Memo2->Lines(), QStringList({"x;KATZENTÜRE;y", ";KATZENTÜRE;Katzentüre"}));
}

TEST(TestForms, LoadAppendsTheLines) {
  TStringListFixture f;
  // A lone CR ends a line, LF followed by CR LF yields one empty line, the final CR LF adds none,
  // and A7 arrives as "§". The second click appends a second copy instead of replacing the first.
  f.WriteTest("eins\rzwei\n\r\ndrei \xA7\r\n");
  f.Form.BitBtn1Click();
  f.Form.BitBtn1Click();
  EXPECT_EQ(f.Form.Memo1->Lines(),
            QStringList({"eins", "zwei", "", "drei §", "eins", "zwei", "", "drei §"}));
}

TEST(TestForms, SortWritesTheSortedFile) {
  TStringListFixture f;
  // Letters are ordered regardless of case and the duplicate "beta" is kept. The output ends every
  // line, including the one read with LF only, with CR LF.
  f.WriteTest("beta\r\nGamma\r\nalpha\r\nbeta\r\nAlpha\n");
  f.Form.Button1Click();
  EXPECT_EQ(ReadBytes(f.Path() + "sortiert-test.txt"),
            QByteArray("alpha\r\nAlpha\r\nbeta\r\nbeta\r\nGamma\r\n"));
  EXPECT_FALSE(QGuiApplication::overrideCursor());
}

TEST(TestForms, MissingTestFileIsAnErrorNamingIt) {
  TStringListFixture f;
  // With no test.txt present, each of the five handlers must throw ETabuloError. ADD_FAILURE
  // catches a handler that returns normally.
  const std::function<void()> actions[] = {
      [&] { f.Form.BitBtn1Click(); }, [&] { f.Form.Button1Click(); },
      [&] { f.Form.WordCountClick(); }, [&] { f.Form.BitBtn2Click(); },
      [&] { f.Form.Button2Click(); }};
  for (const auto& action : actions) {
    try {
      action();
      ADD_FAILURE() << "no error";
    } catch (const ETabuloError& e) {
      EXPECT_TRUE(e.message().contains("test.txt")) << e.message().toStdString();
    }
  }
  EXPECT_FALSE(QGuiApplication::overrideCursor()) << "hourglass restored after the error";
  // Failed sorts leave no output file behind.
  EXPECT_FALSE(QFile::exists(f.Path() + "sortiert-test.txt"));

  // A click shows it in the general error box and the form goes on.
  TMessageRecorder messages;
  // Clicking through the widget, unlike calling the handler directly, must not let the error
  // escape. It reaches the general error box, which TMessageRecorder captures while in scope.
  f.Form.BitBtn2->click();
  ASSERT_EQ(messages.Shown().size(), 1u);
  EXPECT_EQ(messages.Shown()[0].Kind, TMsgKind::GeneralError);
}

TEST(TestForms, FileSearchListsPasEntries) {
  TProgramDir dir;
  // Only names ending in ".pas" in any case are expected, including a hidden file and the
  // directory created below. "pas", "x.pas.bak" and "three.txt" must not appear.
  for (const char* name : {"one.pas", "TWO.PAS", ".hidden.pas", "three.txt", "pas", "x.pas.bak"})
    WriteBytes(dir.Path() + name, "");
  QDir(dir.Dir.path()).mkdir("unit.pas");
  TFindFirstForm form;
  form.SetProgramDirSource([&] { return dir.Path(); });
  form.FormActivate();
  // Activation clears the "Memo1" caption text seen in the layout test.
  EXPECT_TRUE(form.Memo1->toPlainText().isEmpty());
  form.BitBtn1Click();
  const QStringList lines = form.Memo1->Lines();
  EXPECT_EQ(QSet<QString>(lines.begin(), lines.end()),
            QSet<QString>({"one.pas", "TWO.PAS", ".hidden.pas", "unit.pas"}));
  // The set comparison ignores order; the size check catches a name listed twice.
  EXPECT_EQ(lines.size(), 4);
}

}  // namespace
