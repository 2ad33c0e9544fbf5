/*
 * Wraps QListWidget as a base class and a concrete TListBox reusing its constructor.
 */
#pragma once
// List box.
#include <QListWidget>

class TCustomListBox : public QListWidget {
  Q_OBJECT
 public:
  explicit TCustomListBox(QWidget* parent = nullptr) : QListWidget(parent) {}
};

class TListBox : public TCustomListBox {
  Q_OBJECT
 public:
  using TCustomListBox::TCustomListBox;
};
