#pragma once
// The common open and save dialogs. Execute shows a real file dialog unless
// a handler is installed (tests install one that answers with a path or
// with cancel).
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

enum class TFileDialogKind { Open, Save };

struct TFileDialogRequest {
  TFileDialogKind Kind;
  QString Title;
  QString InitialDir;
  QString FileName;  // proposed name
  QString Filter;    // "Name|*.ext|Name|*.ext" pairs, as the Filter of the dialogs
};

// Returns the chosen path, or nothing for cancel.
using TFileDialogHandler = std::function<std::optional<QString>(const TFileDialogRequest&)>;
TFileDialogHandler SetFileDialogHandler(TFileDialogHandler handler);

class TFileDialog : public QObject {
  Q_OBJECT
 public:
  TFileDialog(TFileDialogKind kind, const QString& name, QObject* owner);

  QString FileName;  // the chosen path after Execute; kept when cancelled
  QString InitialDir;
  QString Filter;
  QString Title;

  // Shows the dialog; true when the user confirmed a file.
  bool Execute();

 private:
  TFileDialogKind Kind;
};

class TOpenDialog : public TFileDialog {
  Q_OBJECT
 public:
  TOpenDialog(const QString& name, QObject* owner)
      : TFileDialog(TFileDialogKind::Open, name, owner) {}
};

class TSaveDialog : public TFileDialog {
  Q_OBJECT
 public:
  TSaveDialog(const QString& name, QObject* owner)
      : TFileDialog(TFileDialogKind::Save, name, owner) {}
};
