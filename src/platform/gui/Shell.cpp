/*
 * Routes document opening through a replaceable handler kept in a function-local static; without
 * one, an existing file goes to the desktop's registered program.
 */
#include "platform/gui/Shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {
TShellOpenHandler& Handler() {
  static TShellOpenHandler handler;
  return handler;
}
}  // namespace

TShellOpenHandler SetShellOpenHandler(TShellOpenHandler handler) {
  TShellOpenHandler previous = std::move(Handler());
  Handler() = std::move(handler);
  return previous;
}

bool ShellOpenDocument(const QString& path) {
  // A set handler decides alone; the file check applies only to the desktop path.
  if (Handler()) return Handler()(path);
  if (!QFileInfo(path).isFile()) return false;
  return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
