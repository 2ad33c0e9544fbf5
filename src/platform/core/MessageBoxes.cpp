/*
 * Sends every box request through one installable handler held in a function-local static. Without
 * a handler, each box answers at once: Confirmation with No and every other kind with Ok. So
 * ConfirmBox returns false and OkCancelBox returns true.
 */
#include "platform/core/MessageBoxes.h"

#include <QCoreApplication>

namespace {
TMessageHandler& Handler() {
  static TMessageHandler handler;
  return handler;
}

TMsgResult Ask(TMsgKind kind, const QString& caption, const QString& text) {
  if (!Handler()) return kind == TMsgKind::Confirmation ? TMsgResult::No : TMsgResult::Ok;
  return Handler()(TMessageRequest{kind, caption, text});
}

QString AppTitle() {
  // Falls back to the fixed title when the application has set no name.
  const QString name = QCoreApplication::applicationName();
  return name.isEmpty() ? QStringLiteral("Tabulo") : name;
}
}  // namespace

TMessageHandler SetMessageHandler(TMessageHandler handler) {
  TMessageHandler previous = std::move(Handler());
  Handler() = std::move(handler);
  return previous;
}

void ShowErrorBox(const QString& text) { Ask(TMsgKind::Error, QStringLiteral("Fehler"), text); }

bool ConfirmBox(const QString& text) {
  return Ask(TMsgKind::Confirmation, QStringLiteral("Bestätigung"), text) == TMsgResult::Yes;
}

void ShowPlainBox(const QString& text) { Ask(TMsgKind::Plain, AppTitle(), text); }

void ShowGeneralError(const QString& text) { Ask(TMsgKind::GeneralError, AppTitle(), text); }

bool OkCancelBox(const QString& text) {
  return Ask(TMsgKind::OkCancel, AppTitle(), text) == TMsgResult::Ok;
}
