#pragma once
// A work table with rows, a data source and a data grid in a shown, active
// window, with helpers that drive the grid by keys and mouse events the way
// a user does. Shared by the toolkit and grid tests.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "dbe/DbeTestSupport.h"
#include "dbe/TDataSource.h"
#include "toolkit/TCustomDBGrid.h"

namespace GridTest {

using DbeTest::TRows;

// n rows of `fields` values "r<row>f<field>" with zero-padded row numbers.
inline TRows NumberedRows(int n, int fields) {
  TRows rows;
  for (int r = 1; r <= n; ++r) {
    std::vector<QByteArray> row;
    for (int f = 1; f <= fields; ++f)
      row.push_back(QStringLiteral("r%1f%2").arg(r, 7, 10, QChar('0')).arg(f).toLatin1());
    rows.push_back(row);
  }
  return rows;
}

class TGridFixture : public ::testing::Test {
 protected:
  ~TGridFixture() override {
    delete Grid;
    Source.SetDataSet(nullptr);
    Table.Close();
  }

  // Creates and opens a table with `fields` text fields and the rows.
  void Load(int fields, const TRows& rows) {
    Table.Close();
    DbeTest::CreateTable(Dir.filePath("database"), fields);
    Table.SetTableName(Dir.filePath("database"));
    Table.Open();
    Table.BeginBulkAppend();
    for (const auto& row : rows) Table.BulkAppend(row);
    Table.EndBulkAppend();
    Source.SetDataSet(&Table);
  }

  // A grid from the factory, bound to the source, in a shown active window.
  TCustomDBGrid* MakeGrid(QSize size = QSize(420, 300)) {
    Grid = CreateDBGrid("DBGrid1", nullptr);
    auto* layout = new QVBoxLayout(&Window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Grid);
    Grid->SetDataSource(&Source);
    Window.resize(size);
    Window.show();
    Window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&Window));
    Grid->setFocus();
    QApplication::processEvents();
    return Grid;
  }

  QWidget* Target() const {
    QWidget* w = QApplication::focusWidget();
    return w ? w : static_cast<QWidget*>(Grid);
  }
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(Target(), static_cast<Qt::Key>(key), modifiers);
  }
  void Type(const QString& text) {
    for (QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(Target(), &press);
      QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(Target(), &release);
    }
  }

  void Mouse(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* vp = Grid->viewport();
    QMouseEvent e(type, p, vp->mapToGlobal(p), button, buttons, modifiers);
    QApplication::sendEvent(vp, &e);
  }
  void Press(QPoint p, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    Mouse(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, modifiers);
  }
  void MoveTo(QPoint p, bool leftHeld = true) {
    Mouse(QEvent::MouseMove, p, Qt::NoButton, leftHeld ? Qt::LeftButton : Qt::NoButton);
  }
  void Release(QPoint p) { Mouse(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton); }
  void Click(QPoint p) {
    Press(p);
    Release(p);
  }
  // Middle of a cell (grid column and row).
  QPoint At(int col, int row) const { return Grid->CellRect(col, row).center(); }
  // A wheel turn over the grid; returns whether the grid handled it.
  bool Wheel(int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* vp = Grid->viewport();
    const QPoint p = vp->rect().center();
    QWheelEvent e(p, vp->mapToGlobal(p), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(vp, &e);
    return e.isAccepted();
  }

  QTemporaryDir Dir;
  TTable Table;
  TDataSource Source;
  QWidget Window;
  TCustomDBGrid* Grid = nullptr;
};

}  // namespace GridTest
