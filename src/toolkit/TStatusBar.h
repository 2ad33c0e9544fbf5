#pragma once
// Status bar with fixed-width text panels, left to right.
#include <QStatusBar>
#include <vector>

class QLabel;

class TStatusBar : public QStatusBar {
  Q_OBJECT
 public:
  explicit TStatusBar(QWidget* parent = nullptr);
  void AddPanel(int width);
  int PanelCount() const { return int(Panels.size()); }
  QString PanelText(int index) const;
  void SetPanelText(int index, const QString& text);

 private:
  std::vector<QLabel*> Panels;
};
