#include "xpstyle/FlatMenuBorder.h"

#include <QApplication>
#include <QEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QWidget>

#include "xpstyle/PainterSupport.h"
#include "xpstyle/TXPStyle.h"

namespace {

// The window region of the look before XP: the window minus the two-pixel
// corners that the shadow leaves out.
QRegion ShadowRegion(const TRect& b) {
  return QRegion(TRect(b.Left, b.Top, b.Right - 2, b.Bottom - 2).ToQRect()) |
         QRegion(TRect(b.Left + 2, b.Top + 2, b.Right, b.Bottom).ToQRect());
}

// What the window painted, as far as it can be read back: the image the
// painter draws into (the window's backing store), copied out.
QImage PaintedPixels(QPainter* painter, QSize size) {
  QPaintEngine* engine = painter ? painter->paintEngine() : nullptr;
  QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
  if (!device || device->devType() != QInternal::Image) return QImage();
  const auto* image = static_cast<const QImage*>(device);
  const QPoint offset = painter->deviceTransform().map(QPoint(0, 0));
  return image->copy(QRect(offset, size)).convertToFormat(QImage::Format_RGB32);
}

}  // namespace

void PaintFlatMenuFrame(const TXPStyle& style, TCanvas& c, QSize size, bool rightToLeft,
                        const TCanvas* rowSource) {
  const TCanvas& rows = rowSource ? *rowSource : c;
  TRect b(0, 0, size.width(), size.height());
  if (!style.IsWinXP) {
    b.Right -= 2;
    b.Bottom -= 2;
  }
  c.SetBrushStyle(TBrushStyle::Clear);
  c.SetPenStyle(TPenStyle::Solid);
  c.SetPenColor(Rgb(style.MenuBorderColor));
  c.Rectangle(b);
  c.SetPenColor(Rgb(style.WorkIconBackColor));
  if (rightToLeft) {
    c.MoveTo(b.Right - 3, b.Top + 2);
    c.LineTo(b.Right - 2, b.Bottom - 1);
  } else {
    c.Rectangle(b.Left + 1, b.Top + 2, b.Left + 3, b.Bottom - 1);
  }
  const TRect row(b.Left + 1, b.Top + 3, b.Right - 1, b.Top + 4);
  c.StretchBlt(TRect(b.Left + 1, b.Top + 1, b.Right - 1, b.Top + 3), rows, row);
  if (style.IsWinXP) {
    c.StretchBlt(TRect(b.Left + 1, b.Bottom - 3, b.Right - 1, b.Bottom - 1), rows, row);
    c.SetPenColor(Rgb(style.WorkColor));
    c.Rectangle(b.Right - 3, b.Top + 1, b.Right - 1, b.Bottom - 1);
  }
  b.Right += 2;
  b.Bottom += 2;
  if (!style.IsWinXP) {
    c.SetPenColor(Rgb(style.MenuShadowColor));
    c.Rectangle(b.Left + 2, b.Bottom - 2, b.Right, b.Bottom);
    c.Rectangle(b.Right - 2, b.Top + 2, b.Right, b.Bottom);
  }
}

void TXPStyle::DrawMenuBorder(QWidget* Window, bool RightToLeft) {
  if (!Window || PaintingBorder) return;
  TFlatMenuWindowHook* hook = TFlatMenuWindowHook::Of(Window);
  const bool fresh = !hook;
  if (fresh) hook = new TFlatMenuWindowHook(this, Window);
  hook->SetRightToLeft(RightToLeft);
  bool reshaped = false;
  if (!IsWinXP) {
    const TRect b(0, 0, Window->width(), Window->height());
    const QRegion mask = Window->mask();
    const QRect box = mask.boundingRect();
    if (mask.isEmpty() || std::abs(box.x() + box.width() - b.Right) > 5 ||
        std::abs(box.y() + box.height() - b.Bottom) > 5) {
      Window->setMask(ShadowRegion(b));
      reshaped = true;
    }
  }
  // The frame itself is painted after the window's own painting; a window
  // that already runs the hook has it painted with every repaint.
  if (fresh || reshaped) Window->update();
}

TFlatMenuWindowHook::TFlatMenuWindowHook(TXPStyle* style, QWidget* window)
    : QObject(window), Style(style), Window(window) {
  setObjectName(QStringLiteral("FlatMenuWindowProc"));
  LastGeometry = window->frameGeometry();
  window->installEventFilter(this);
}

TFlatMenuWindowHook::~TFlatMenuWindowHook() {
  // Destroyed with its window: the neighbour still gets its repaint.
  if (!Left) {
    Left = true;
    if (QApplication::instance() && !QApplication::closingDown()) {
      for (const QPoint& p :
           {QPoint(LastGeometry.x() + LastGeometry.width() + 2, LastGeometry.y() + 2),
            QPoint(LastGeometry.x() + LastGeometry.width() + 2,
                   LastGeometry.y() + LastGeometry.height() - 2)}) {
        QWidget* at = QApplication::widgetAt(p);
        if (!at || at->window() == Window) continue;
        if (TFlatMenuWindowHook* other = Of(at->window())) {
          other->Window->update();
          break;
        }
      }
    }
  }
}

TFlatMenuWindowHook* TFlatMenuWindowHook::Of(const QWidget* window) {
  if (!window) return nullptr;
  for (QObject* child : window->children())
    if (auto* hook = qobject_cast<TFlatMenuWindowHook*>(child); hook && !hook->Left) return hook;
  return nullptr;
}

bool TFlatMenuWindowHook::eventFilter(QObject* watched, QEvent* event) {
  if (watched != Window || Busy || Left) return false;
  switch (event->type()) {
    case QEvent::Paint: {
      // The window paints itself first; the frame goes on top.
      Busy = true;
      static_cast<QObject*>(Window)->event(event);
      Busy = false;
      PaintBorder();
      return true;
    }
    case QEvent::Move:
    case QEvent::Resize:
      LastGeometry = Window->frameGeometry();
      return false;
    case QEvent::Hide:
    case QEvent::Close: {
      Busy = true;
      static_cast<QObject*>(Window)->event(event);
      Busy = false;
      Leave();
      return true;
    }
    default:
      return false;
  }
}

void TFlatMenuWindowHook::PaintBorder() {
  if (!Style || Style->PaintingBorder) return;
  Style->PaintingBorder = true;
  try {
    TCanvas canvas(Window);
    QImage pixels = PaintedPixels(canvas.Painter(), Window->size());
    if (!pixels.isNull()) {
      // Painted over a copy of what the window shows, copied back in one go.
      {
        TCanvas copy(&pixels);
        PaintFlatMenuFrame(*Style, copy, Window->size(), RightToLeft);
      }
      canvas.BitBlt(0, 0, pixels.width(), pixels.height(), pixels, 0, 0, TRasterOp::SrcCopy);
    } else {
      // Unreadable surface: the margins take the popup's own colour.
      QImage fallback = NewBitmap(Window->width(), Window->height());
      fallback.fill(Rgb(Style->WorkColor));
      TCanvas rows(&fallback);
      PaintFlatMenuFrame(*Style, canvas, Window->size(), RightToLeft, &rows);
    }
  } catch (...) {
    Style->PaintingBorder = false;
    throw;
  }
  Style->PaintingBorder = false;
  LastGeometry = Window->frameGeometry();
}

void TFlatMenuWindowHook::Leave() {
  // Window region off, own painting back, then a neighbouring flat popup
  // (the parent menu) repaints its frame.
  Window->clearMask();
  Window->removeEventFilter(this);
  const QRect g = Window->frameGeometry();
  LastGeometry = g;
  Left = true;
  for (const QPoint& p : {QPoint(g.x() + g.width() + 2, g.y() + 2),
                          QPoint(g.x() + g.width() + 2, g.y() + g.height() - 2)}) {
    QWidget* at = QApplication::widgetAt(p);
    if (!at || at->window() == Window) continue;
    if (TFlatMenuWindowHook* other = Of(at->window())) {
      other->Window->update();
      break;
    }
  }
  deleteLater();
}
