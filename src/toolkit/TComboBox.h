#pragma once
// Combo box; the forms use the drop-down list style (no free text).
#include <QComboBox>

#include "toolkit/ControlAccessibility.h"

class TCustomCombo : public QComboBox {
  Q_OBJECT
 public:
  explicit TCustomCombo(QWidget* parent = nullptr) : QComboBox(parent) {
    InstallControlAccessibility();
  }
};

class TComboBox : public TCustomCombo {
  Q_OBJECT
 public:
  using TCustomCombo::TCustomCombo;
  int ItemIndex() const { return currentIndex(); }
  void SetItemIndex(int index) { setCurrentIndex(index); }
  QString Text() const { return currentText(); }
};
