/*
 * Check box built with a name and caption; its accessible name drops every '&' from the caption,
 * so mnemonic markers are not read aloud.
 */
#pragma once
// Check box.
#include <QCheckBox>

class TCheckBox : public QCheckBox {
  Q_OBJECT
 public:
  explicit TCheckBox(QWidget* parent = nullptr) : QCheckBox(parent) {}
  TCheckBox(const QString& name, const QString& caption, QWidget* parent)
      : QCheckBox(caption, parent) {
    setObjectName(name);
    setAccessibleName(QString(caption).remove(QLatin1Char('&')));
  }
  bool Checked() const { return isChecked(); }
  void SetChecked(bool on) { setChecked(on); }
};
