/*
 * Paints a panel in three layers, each one pixel inside the last: an optional single black-frame
 * border, the outer bevel, then the inner bevel. The centred caption goes in whatever area is left
 * inside those layers. Each setter stores its value and calls update(), so all drawing happens in
 * paintEvent.
 */
#include "toolkit/TCustomPanel.h"

#include <QPainter>

#include "platform/gui/SystemColors.h"
#include "toolkit/ControlAccessibility.h"

TCustomPanel::TCustomPanel(QWidget* parent) : QFrame(parent) {
  InstallControlAccessibility();
  // Qt fills the widget with its palette background before paintEvent runs, so the painting below
  // only adds lines and text.
  setAutoFillBackground(true);
}

// update() only schedules a repaint, so setting several properties in a row still leads to a
// single paint.
void TCustomPanel::SetBevelOuter(TBevelCut cut) {
  Outer = cut;
  update();
}
void TCustomPanel::SetBevelInner(TBevelCut cut) {
  Inner = cut;
  update();
}
void TCustomPanel::SetBorderStyle(TBorderStyle style) {
  Border = style;
  update();
}
void TCustomPanel::SetCaption(const QString& caption) {
  Text = caption;
  update();
}

void TCustomPanel::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter p(this);
  QRect r = rect();
  // A raised cut is light at the top and left and dark at the bottom and right; a lowered cut
  // swaps the two colours. After drawing, r shrinks by one pixel on each side so the next layer
  // nests inside. For example, a 100x40 panel with a single border and a raised outer bevel has
  // its border on pixels 0–99, its bevel on pixels 1–98, and its caption inside 2–97.
  auto bevel = [&](TBevelCut cut) {
    if (cut == bvNone) return;
    const QColor light = SysColor(clBtnHighlight), dark = SysColor(clBtnShadow);
    const QColor tl = cut == bvRaised ? light : dark, br = cut == bvRaised ? dark : light;
    p.fillRect(r.left(), r.top(), r.width(), 1, tl);
    p.fillRect(r.left(), r.top(), 1, r.height(), tl);
    p.fillRect(r.left(), r.bottom(), r.width(), 1, br);
    p.fillRect(r.right(), r.top(), 1, r.height(), br);
    r.adjust(1, 1, -1, -1);
  };
  if (Border == bsSingle) {
    p.setPen(SysColor(clWindowFrame));
    // A one-pixel pen draws one pixel past a QRect's right and bottom, so the rectangle is cut by
    // one to keep the frame inside the widget.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    r.adjust(1, 1, -1, -1);
  }
  bevel(Outer);
  bevel(Inner);
  // The caption is centred in the rectangle left after the border and both bevels.
  if (!Text.isEmpty()) {
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(r, Qt::AlignCenter, Text);
  }
}
