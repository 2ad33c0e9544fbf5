/*
 * Wraps QLineEdit in a base class and a concrete TEdit reusing its constructor.
 */
#pragma once
// Single-line edit.
#include <QLineEdit>

class TCustomEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit TCustomEdit(QWidget* parent = nullptr) : QLineEdit(parent) {}
};

class TEdit : public TCustomEdit {
  Q_OBJECT
 public:
  using TCustomEdit::TCustomEdit;
};
