/*
 * Runs top-level forms either modelessly or as application-modal dialogs. ShowModal spins a nested
 * event loop and keeps it in Loop, and SetModalResult or a close ends it. closeEvent asks
 * CloseQuery before it lets the window close. Return and Escape are routed to child buttons marked
 * default or cancel, and Escape falls back to a cancel result inside a modal loop.
 */
#include "toolkit/TCustomForm.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QFont>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>

#include "toolkit/ControlAccessibility.h"
#include "toolkit/TButton.h"

TCustomForm::TCustomForm(QWidget* parent) : QWidget(parent, Qt::Window) {
  InstallControlAccessibility();
}

// Loop and InModalLoop are set before exec so that closeEvent and SetModalResult can end this
// loop. A close that leaves Result at mrNone, such as the window's close button, reports mrCancel.
int TCustomForm::ShowModal() {
  Result = mrNone;
  setWindowModality(Qt::ApplicationModal);
  show();
  raise();
  activateWindow();
  QEventLoop loop;
  Loop = &loop;
  InModalLoop = true;
  loop.exec(QEventLoop::DialogExec);
  InModalLoop = false;
  Loop = nullptr;
  hide();
  setWindowModality(Qt::NonModal);
  if (Result == mrNone) Result = mrCancel;
  return Result;
}

void TCustomForm::SetModalResult(int result) {
  Result = result;
  // mrNone never closes the form, so a caller can clear the result without ending the loop.
  if (InModalLoop && result != mrNone) Close();
}

void TCustomForm::Close() { close(); }

void TCustomForm::CenterOnScreen() {
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
  }
}

void TCustomForm::closeEvent(QCloseEvent* event) {
  if (!CloseQuery()) {
    event->ignore();
    // A refused close inside the modal loop clears the result that was just set. The loop goes on,
    // and a later plain close then yields mrCancel.
    if (InModalLoop) Result = mrNone;
    return;
  }
  event->accept();
  if (Loop) Loop->exit();
}

void TCustomForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Only shows triggered inside the program call FormShow. Spontaneous ones from the window system
  // do not.
  if (!event->spontaneous()) FormShow();
}

bool TCustomForm::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) FormActivate();
  return QWidget::event(event);
}

void TCustomForm::keyPressEvent(QKeyEvent* event) {
  // Return presses the default button, Escape the cancel button (or closes
  // a modal form), as in dialogs.
  const auto buttons = findChildren<TButton*>();
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // The first visible, enabled default button in findChildren order is pressed. With none, the
    // key falls through to QWidget.
    for (TButton* b : buttons)
      if (b->Default() && b->isVisible() && b->isEnabled()) {
        b->click();
        return;
      }
  } else if (event->key() == Qt::Key_Escape) {
    for (TButton* b : buttons)
      if (b->Cancel() && b->isVisible() && b->isEnabled()) {
        b->click();
        return;
      }
    // With no usable cancel button, Escape ends a modal loop as a cancel. Outside a modal loop it
    // falls through.
    if (InModalLoop) {
      SetModalResult(mrCancel);
      return;
    }
  }
  QWidget::keyPressEvent(event);
}

void TCustomForm::UseFormFont() {
  QFont font("Microsoft Sans Serif");
  font.setPixelSize(11);
  setFont(font);
}

void TCustomForm::BeDialog() {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}
