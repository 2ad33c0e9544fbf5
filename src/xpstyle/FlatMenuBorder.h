#pragma once
// The flat frame of an owner-drawn popup menu window: a one-pixel frame,
// margins in the colours of the items, and (before the XP look) a two-pixel
// shadow inside a window mask. A window can only be painted inside its own
// paint event, so the frame is painted by TFlatMenuWindowHook, an event
// filter on the popup window that stands in for FlatMenuWindowProc: it lets
// the window paint itself and then paints the frame over it. It leaves the
// window (mask removed, filter gone) when the window is hidden, closed or
// destroyed.
#include <QObject>
#include <QPointer>
#include <QRect>

#include "platform/gui/Canvas.h"

class QWidget;
class TXPStyle;

class TFlatMenuWindowHook : public QObject {
  Q_OBJECT
 public:
  TFlatMenuWindowHook(TXPStyle* style, QWidget* window);
  ~TFlatMenuWindowHook() override;

  // The hook a window runs, or null.
  static TFlatMenuWindowHook* Of(const QWidget* window);

  void SetRightToLeft(bool on) { RightToLeft = on; }
  bool IsRightToLeft() const { return RightToLeft; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void PaintBorder();
  void Leave();

  QPointer<TXPStyle> Style;
  QWidget* Window;
  bool RightToLeft = false;
  bool Busy = false;
  bool Left = false;
  QRect LastGeometry;
};

// The frame on a canvas the size of the window, over what the window
// painted. The row that fills the top margin (and, in the XP look, the
// bottom margin) is read back from the canvas itself, or from rowSource
// when the canvas cannot be read.
void PaintFlatMenuFrame(const TXPStyle& style, TCanvas& canvas, QSize size, bool rightToLeft,
                        const TCanvas* rowSource = nullptr);
