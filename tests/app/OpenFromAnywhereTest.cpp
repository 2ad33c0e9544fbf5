// Opening a file without the open dialog: the file named at start and a
// file dropped on the main window load exactly as the open command does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "app/MainFormFixture.h"
#include "platform/core/TabuloError.h"

using TestSupport::TMessageRecorder;

namespace {

// The fixture adds drag-and-drop delivery to TMainFormFixture; the tests use its Form, Dir, Open,
// Value and Requests.
class OpenFromAnywhereTest : public TMainFormFixture {
 protected:
  // Drops `urls` on the main window as a file manager does.
  void Drop(const QList<QUrl>& urls) {
    // Both events keep a pointer to this mime data, so it has to stay alive until the second
    // sendEvent returns.
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Form.get(), &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Form.get(), &drop);
    // Only the enter event's acceptance is kept. The window decides at that point whether the drag
    // carries anything it can open, and the last drop in DropOpensTheFirstLocalFile expects it to
    // be refused.
    Accepted = enter.isAccepted();
  }
  bool Accepted = false;
};

TEST_F(OpenFromAnywhereTest, NamedFileLoadsLikeTheOpenCommand) {
  TestSupport::WriteBytes(Dir.filePath("data.csv"), "a;b\r\nc;d\r\n");
  const QString previous = QDir::currentPath();
  // The current folder is changed only around OpenFile, so that the relative name resolves inside
  // Dir. It is then restored, so that no later test depends on it.
  QDir::setCurrent(Dir.path());
  Form->OpenFile("data.csv");  // relative to the current folder
  QDir::setCurrent(previous);
  const QString path = QDir(Dir.path()).absoluteFilePath("data.csv");
  // The title shows the absolute path even though a relative name was passed in.
  EXPECT_EQ(Form->windowTitle(), "Kavlor Tabulo V1.2 - " + path);
  EXPECT_EQ(Form->StatusText(), "Ungespeichert");
  EXPECT_EQ(Form->FieldCount, 2);
  EXPECT_EQ(Form->Table1->RecordCount(), 2);
  EXPECT_EQ(Form->OpenDialog1->FileName, path) << "Save writes this file";
  EXPECT_EQ(Form->OpenDialog1->InitialDir, Form->ProgramDir);
  EXPECT_TRUE(Requests.empty()) << "no dialog";
}

TEST_F(OpenFromAnywhereTest, MissingFileLeavesTheEmptyWindow) {
  const QString missing = Dir.filePath("missing.csv");
  QString message;
  // A missing file is reported by throwing ETabuloError. If nothing is thrown, message stays empty
  // and the comparison below fails.
  try {
    Form->OpenFile(missing);
  } catch (const ETabuloError& e) {
    message = e.message();
  }
  EXPECT_EQ(message,
            "Die Datei \"" + QDir::toNativeSeparators(missing) + "\" wurde nicht gefunden.");
  EXPECT_FALSE(Form->Table1->Active());
  EXPECT_EQ(Form->windowTitle(), "Kavlor Tabulo V1.2");
  EXPECT_TRUE(Form->OpenDialog1->FileName.isEmpty());
}

TEST_F(OpenFromAnywhereTest, DropOpensTheFirstLocalFile) {
  TestSupport::WriteBytes(Dir.filePath("one.csv"), "1;2;3\r\n");
  TestSupport::WriteBytes(Dir.filePath("two.csv"), "x\r\n");
  // The first URL is not a local file, so one.csv is the first local file and is opened; two.csv
  // is ignored.
  Drop({QUrl("https://example.org/web.csv"), QUrl::fromLocalFile(Dir.filePath("one.csv")),
        QUrl::fromLocalFile(Dir.filePath("two.csv"))});
  EXPECT_TRUE(Accepted);
  EXPECT_EQ(Form->OpenDialog1->FileName, Dir.filePath("one.csv"));
  // One.csv holds "1;2;3", which gives three fields.
  EXPECT_EQ(Form->FieldCount, 3);
  EXPECT_EQ(Form->StatusText(), "Ungespeichert");

  // Nothing to open: the drag is refused and nothing changes.
  Drop({QUrl("https://example.org/web.csv")});
  EXPECT_FALSE(Accepted);
  EXPECT_EQ(Form->OpenDialog1->FileName, Dir.filePath("one.csv"));
}

TEST_F(OpenFromAnywhereTest, DropWhileEditingAsksFirst) {
  Open("one.csv", "1;2\r\n");
  TestSupport::WriteBytes(Dir.filePath("two.csv"), "x\r\n");
  Form->Table1->Edit();
  Form->Table1->Fields(1).SetAsString("changed");
  {
    TMessageRecorder messages;
    messages.Answer(TMsgResult::No);
    Drop({QUrl::fromLocalFile(Dir.filePath("two.csv"))});
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].Kind, TMsgKind::Confirmation);
    EXPECT_EQ(messages.LastText(), "Nicht Gespeichert? Datei öffnen?");
    EXPECT_EQ(Form->Table1->State(), TDataSetState::dsEdit) << "No keeps the edit";
    EXPECT_EQ(Form->OpenDialog1->FileName, Dir.filePath("one.csv"));
  }
  TMessageRecorder messages;
  messages.Answer(TMsgResult::Yes);
  Drop({QUrl::fromLocalFile(Dir.filePath("two.csv"))});
  // The Yes answer still comes from exactly one confirmation, after which two.csv replaces the
  // edited document.
  EXPECT_EQ(messages.Shown().size(), 1u);
  EXPECT_EQ(Form->OpenDialog1->FileName, Dir.filePath("two.csv"));
  EXPECT_EQ(Value(1, 1), "x");
  EXPECT_EQ(Form->Table1->State(), TDataSetState::dsBrowse);
}

}  // namespace
