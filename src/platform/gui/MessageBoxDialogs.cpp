#include "platform/gui/MessageBoxDialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "platform/core/MessageBoxes.h"

namespace {
TMsgResult Show(const TMessageRequest& request) {
  QMessageBox box(QApplication::activeWindow());
  box.setWindowTitle(request.Caption);
  box.setText(request.Text);
  box.setObjectName(QStringLiteral("MessageBox"));
  switch (request.Kind) {
    case TMsgKind::Error:
    case TMsgKind::GeneralError: {
      box.setIcon(QMessageBox::Critical);
      box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
      box.exec();
      return TMsgResult::Ok;
    }
    case TMsgKind::Plain: {
      box.setIcon(QMessageBox::NoIcon);
      box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
      box.exec();
      return TMsgResult::Ok;
    }
    case TMsgKind::Confirmation: {
      box.setIcon(QMessageBox::Question);
      QPushButton* yes = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
      QPushButton* no = box.addButton(QStringLiteral("&Nein"), QMessageBox::NoRole);
      box.setDefaultButton(yes);
      box.setEscapeButton(no);
      box.exec();
      return box.clickedButton() == yes ? TMsgResult::Yes : TMsgResult::No;
    }
    case TMsgKind::OkCancel: {
      box.setIcon(QMessageBox::Question);
      QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
      QPushButton* cancel = box.addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
      box.setDefaultButton(ok);
      box.setEscapeButton(cancel);
      box.exec();
      return box.clickedButton() == ok ? TMsgResult::Ok : TMsgResult::Cancel;
    }
  }
  return TMsgResult::Ok;
}
}  // namespace

void InstallMessageBoxDialogs() { SetMessageHandler(Show); }
