#pragma once
// Static text; a graphic control in the class library's model.
#include <QLabel>

class TLabel : public QLabel {
  Q_OBJECT
 public:
  explicit TLabel(QWidget* parent = nullptr) : QLabel(parent) {}
  TLabel(const QString& name, const QString& caption, QWidget* parent) : QLabel(caption, parent) {
    setObjectName(name);
  }

  // The control this label stands for: the mnemonic focuses it, and
  // assistive technology takes the caption as the control's name (for a
  // combo box also as the name of its edit field and drop-down list).
  void SetFocusControl(QWidget* control);
  QWidget* FocusControl() const { return buddy(); }
};
