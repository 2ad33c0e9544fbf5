#pragma once
// Progress bar with range Min..Max and Position.
#include <QProgressBar>

class TProgressBar : public QProgressBar {
  Q_OBJECT
 public:
  explicit TProgressBar(QWidget* parent = nullptr) : QProgressBar(parent) { setTextVisible(false); }
  int Position() const { return value(); }
  void SetPosition(int position) { setValue(position); }
};
