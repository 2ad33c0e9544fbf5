/*
 * Runs the open and save dialogs either through an installed handler or through a non-native
 * QFileDialog. Handler() holds one function-local static handler that SetFileDialogHandler
 * replaces and Execute consults. While that handler is empty, Execute builds a request from the
 * object's fields and shows the real dialog. On the way, the pipe-separated Filter is converted to
 * Qt's filter syntax.
 */
#include "platform/gui/FileDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QStringList>

namespace {
TFileDialogHandler& Handler() {
  static TFileDialogHandler handler;
  return handler;
}

// "Text|*.a;*.b|Other|*" -> "Text (*.a *.b);;Other (*)"
QString QtFilter(const QString& filter) {
  const QStringList parts = filter.split('|');
  QStringList out;
  // A trailing name without a pattern is dropped, because the loop needs both i and i + 1, and the
  // ';' between patterns becomes a space.
  for (int i = 0; i + 1 < parts.size(); i += 2)
    out << QStringLiteral("%1 (%2)").arg(parts[i], QString(parts[i + 1]).replace(';', ' '));
  return out.join(QStringLiteral(";;"));
}

std::optional<QString> ShowRealDialog(const TFileDialogRequest& r) {
  QFileDialog dialog(QApplication::activeWindow(), r.Title, r.InitialDir, QtFilter(r.Filter));
  dialog.setObjectName(r.Kind == TFileDialogKind::Open ? "OpenDialog" : "SaveDialog");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // No question before a file is replaced; no default extension.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (r.Kind == TFileDialogKind::Open) {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
  }
  if (!r.FileName.isEmpty()) dialog.selectFile(r.FileName);
  // Both cancel and an empty selection give nothing, so Execute returns false without touching
  // FileName.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first();
}
}  // namespace

TFileDialogHandler SetFileDialogHandler(TFileDialogHandler handler) {
  // The old handler is handed back so a caller can put it back later; installing an empty handler
  // restores the real dialog.
  TFileDialogHandler previous = std::move(Handler());
  Handler() = std::move(handler);
  return previous;
}

TFileDialog::TFileDialog(TFileDialogKind kind, const QString& name, QObject* owner)
    : QObject(owner), Kind(kind) {
  setObjectName(name);
}

bool TFileDialog::Execute() {
  const TFileDialogRequest request{Kind, Title, InitialDir, FileName, Filter};
  const std::optional<QString> chosen = Handler() ? Handler()(request) : ShowRealDialog(request);
  if (!chosen) return false;
  FileName = *chosen;
  return true;
}
