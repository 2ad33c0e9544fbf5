/*
 * Declares a panel whose border style, outer and inner bevels and caption are set through setters
 * that trigger a repaint. TPanel adds nothing beyond the constructor.
 */
#pragma once
// Panel: a container with optional bevels and a centred caption.
#include <QFrame>

enum TBevelCut { bvNone, bvLowered, bvRaised };
enum TBorderStyle { bsNone, bsSingle };

class TCustomPanel : public QFrame {
  Q_OBJECT
 public:
  explicit TCustomPanel(QWidget* parent = nullptr);

  void SetBevelOuter(TBevelCut cut);
  TBevelCut BevelOuter() const { return Outer; }
  void SetBevelInner(TBevelCut cut);
  TBevelCut BevelInner() const { return Inner; }
  void SetBorderStyle(TBorderStyle style);
  TBorderStyle BorderStyle() const { return Border; }
  void SetCaption(const QString& caption);
  QString Caption() const { return Text; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // With these defaults a new panel shows only a raised outer bevel and no border.
  TBevelCut Outer = bvRaised;
  TBevelCut Inner = bvNone;
  TBorderStyle Border = bsNone;
  QString Text;
};

class TPanel : public TCustomPanel {
  Q_OBJECT
 public:
  using TCustomPanel::TCustomPanel;
};
