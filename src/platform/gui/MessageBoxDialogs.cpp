/*
 * Shows message requests as QMessageBox dialogs once InstallMessageBoxDialogs registers Show as
 * the message handler. Show sets the caption, text and object name, then picks by kind. Error
 * kinds and plain messages go through Tell with one OK button, while confirmations and OK/Cancel
 * questions go through Ask with two buttons. The button captions are fixed German text.
 */
#include "platform/gui/MessageBoxDialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "platform/core/MessageBoxes.h"

namespace {
// A message with an "OK" button.
TMsgResult Tell(QMessageBox& box, QMessageBox::Icon icon) {
  box.setIcon(icon);
  box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box.exec();
  return TMsgResult::Ok;
}

// A question with two buttons: the first is the default (Enter), the second
// answers Escape. True when the first was chosen.
bool Ask(QMessageBox& box, const QString& first, QMessageBox::ButtonRole firstRole,
         const QString& second, QMessageBox::ButtonRole secondRole) {
  box.setIcon(QMessageBox::Question);
  QPushButton* accept = box.addButton(first, firstRole);
  QPushButton* reject = box.addButton(second, secondRole);
  box.setDefaultButton(accept);
  box.setEscapeButton(reject);
  box.exec();
  // Any outcome other than the first button, including Escape, counts as false.
  return box.clickedButton() == accept;
}

TMsgResult Show(const TMessageRequest& request) {
  QMessageBox box(QApplication::activeWindow());
  box.setWindowTitle(request.Caption);
  box.setText(request.Text);
  box.setObjectName(QStringLiteral("MessageBox"));
  switch (request.Kind) {
    case TMsgKind::Error:
    case TMsgKind::GeneralError:
      // Both error kinds look the same: a critical icon with a single OK button.
      return Tell(box, QMessageBox::Critical);
    case TMsgKind::Plain:
      return Tell(box, QMessageBox::NoIcon);
    case TMsgKind::Confirmation:
      return Ask(box, QStringLiteral("&Ja"), QMessageBox::YesRole, QStringLiteral("&Nein"),
                 QMessageBox::NoRole)
                 ? TMsgResult::Yes
                 : TMsgResult::No;
    case TMsgKind::OkCancel:
      return Ask(box, QStringLiteral("OK"), QMessageBox::AcceptRole, QStringLiteral("Abbrechen"),
                 QMessageBox::RejectRole)
                 ? TMsgResult::Ok
                 : TMsgResult::Cancel;
  }
  // Reached only for a kind value outside the cases above; it reports Ok.
  return TMsgResult::Ok;
}
}  // namespace

void InstallMessageBoxDialogs() { SetMessageHandler(Show); }
