#pragma once
// Group box: a framed container with a title.
#include <QGroupBox>

class TCustomGroupBox : public QGroupBox {
  Q_OBJECT
 public:
  explicit TCustomGroupBox(QWidget* parent = nullptr) : QGroupBox(parent) {}
};

class TGroupBox : public TCustomGroupBox {
  Q_OBJECT
 public:
  using TCustomGroupBox::TCustomGroupBox;
};
