/*
 * Gives a QPainter a GDI-like drawing model: pen, brush, font, current position and origin live in
 * TCanvas fields and are applied per call. Thin lines and rectangle edges are filled pixel by
 * pixel with end points left out, and text and blits follow DT_/ETO_ flags. A canvas either owns a
 * painter on an image or widget, or borrows one and saves its state in Init. ApplyBaseState
 * re-establishes the base settings, the origin translation over the painter's original transform
 * and the extra clip after every clip change.
 */
#include "platform/gui/Canvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>
#include <QRegularExpression>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

// Img is kept so that Pixel and the blits can read pixels back.
TCanvas::TCanvas(QImage* image) : OwnPainter(std::make_unique<QPainter>(image)), Img(image) {
  P = OwnPainter.get();
  Init();
}

TCanvas::TCanvas(QPainter* painter) : P(painter) { Init(); }

TCanvas::TCanvas(QWidget* widget) : OwnPainter(std::make_unique<QPainter>(widget)), Widget(widget) {
  P = OwnPainter.get();
  Init();
}

// An owned painter is ended; a borrowed one gets back the state saved in Init, so the lender sees
// its settings unchanged.
TCanvas::~TCanvas() {
  if (OwnPainter)
    OwnPainter->end();
  else
    P->restore();
}

void TCanvas::Init() {
  // Only a borrowed painter is saved; that saved state is the base that SetClipRect and ClearClip
  // return to.
  if (!OwnPainter) P->save();
  BaseTransform = P->transform();
  ApplyBaseState();
  if (QPaintDevice* device = P->device()) Bpp = device->depth();
  if (Bpp < 24 && Img && Img->format() == QImage::Format_RGB32) Bpp = 32;
  if (!Widget && P->device() && P->device()->devType() == QInternal::Widget)
    Widget = static_cast<QWidget*>(P->device());
}

void TCanvas::ApplyBaseState() {
  P->setRenderHint(QPainter::Antialiasing, false);
  P->setRenderHint(QPainter::SmoothPixmapTransform, false);
  P->setCompositionMode(QPainter::CompositionMode_SourceOver);
  P->setOpacity(1.0);
  P->setTransform(QTransform::fromTranslate(Org.x(), Org.y()) * BaseTransform);
  if (HasExtraClip) P->setClipRect(ExtraClip, Qt::IntersectClip);
}

QWidget* TCanvas::Window() const { return Widget; }

void TCanvas::SetOrigin(QPoint origin) {
  // The clip rectangle stays where it was on the device.
  if (HasExtraClip) ExtraClip.translate(Org - origin);
  Org = origin;
  P->setTransform(QTransform::fromTranslate(Org.x(), Org.y()) * BaseTransform);
}

void TCanvas::SetClipRect(const TRect& r) {
  // Back to the surface's own clip, then narrow it.
  if (!OwnPainter) {
    P->restore();
    P->save();
  } else {
    P->setClipping(false);
  }
  HasExtraClip = true;
  ExtraClip = r.ToQRect();
  ApplyBaseState();
}

void TCanvas::ClearClip() {
  HasExtraClip = false;
  if (!OwnPainter) {
    P->restore();
    P->save();
  } else {
    P->setClipping(false);
  }
  ApplyBaseState();
}

void TCanvas::SetBrushColor(const QColor& c) {
  BrushColorValue = c;
  // A colour alone does not make a Clear brush solid; only SetBrushStyle changes transparency.
  BkTransparent = BrushStyleValue == TBrushStyle::Clear;
}

void TCanvas::SetBrushStyle(TBrushStyle s) {
  BrushStyleValue = s;
  BkTransparent = s == TBrushStyle::Clear;
}

void TCanvas::FillPixels(const QRect& r, const QColor& c) {
  if (r.width() <= 0 || r.height() <= 0) return;
  P->fillRect(r, c);
}

// Bresenham from `from` towards `to`; the end point itself is left out, as
// GDI's LineTo does.
void TCanvas::DrawPixelLine(QPoint from, QPoint to, const QColor& c) {
  int x0 = from.x(), y0 = from.y();
  const int x1 = to.x(), y1 = to.y();
  // Horizontal and vertical lines are one fill each; going left, the span starts one past the end
  // point, e.g. from x 5 to x 2 it fills x 3..5.
  if (y0 == y1) {
    if (x1 > x0)
      FillPixels(QRect(x0, y0, x1 - x0, 1), c);
    else if (x1 < x0)
      FillPixels(QRect(x1 + 1, y0, x0 - x1, 1), c);
    return;
  }
  if (x0 == x1) {
    if (y1 > y0)
      FillPixels(QRect(x0, y0, 1, y1 - y0), c);
    else
      FillPixels(QRect(x0, y1 + 1, 1, y0 - y1), c);
    return;
  }
  // Error-term stepping with dy kept negative; the loop stops on reaching the end point before
  // drawing it.
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  while (x0 != x1 || y0 != y1) {
    FillPixels(QRect(x0, y0, 1, 1), c);
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

void TCanvas::LineTo(int x, int y) {
  const QPoint to(x, y);
  if (PenStyleValue != TPenStyle::Clear) {
    // Pens of width 1 or less go through the pixel routine; wider pens are stroked by Qt with
    // round caps.
    if (PenWidthValue <= 1) {
      DrawPixelLine(Pos, to, PenColorValue);
    } else {
      P->save();
      P->setPen(QPen(PenColorValue, PenWidthValue, Qt::SolidLine, Qt::RoundCap));
      P->drawLine(Pos, to);
      P->restore();
    }
  }
  Pos = to;
}

void TCanvas::Polyline(std::initializer_list<QPoint> points) {
  // The first point only moves the position; each later point draws a segment from the one before.
  bool first = true;
  for (const QPoint& p : points) {
    if (first)
      MoveTo(p.x(), p.y());
    else
      LineTo(p.x(), p.y());
    first = false;
  }
}

void TCanvas::Polygon(const std::vector<QPoint>& points) {
  if (points.empty()) return;
  P->save();
  // Width 0 gives Qt's cosmetic one-pixel outline; the fill uses the odd-even rule.
  P->setPen(PenStyleValue == TPenStyle::Clear ? QPen(Qt::NoPen) : QPen(PenColorValue, 0));
  P->setBrush(BrushStyleValue == TBrushStyle::Clear ? QBrush(Qt::NoBrush)
                                                    : QBrush(BrushColorValue));
  P->drawPolygon(QPolygon(QList<QPoint>(points.begin(), points.end())), Qt::OddEvenFill);
  P->restore();
}

void TCanvas::Rectangle(const TRect& rect) {
  // Corners are normalised first, so a rectangle given right to left or bottom to top draws the
  // same.
  TRect r(std::min(rect.Left, rect.Right), std::min(rect.Top, rect.Bottom),
          std::max(rect.Left, rect.Right), std::max(rect.Top, rect.Bottom));
  if (PenStyleValue == TPenStyle::Clear) {
    // Without a pen, the fill is one pixel narrower and shorter, e.g. (0,0,10,10) fills 9 by 9.
    if (BrushStyleValue == TBrushStyle::Solid)
      FillPixels(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1), BrushColorValue);
    return;
  }
  if (r.IsEmpty()) return;
  // The pen rings lie inside r (one per pen width), the brush fills the rest.
  const int w = std::min({PenWidthValue, (r.Width() + 1) / 2, (r.Height() + 1) / 2});
  const TRect inner = r.Inflated(-w, -w);
  if (BrushStyleValue == TBrushStyle::Solid && !inner.IsEmpty())
    FillPixels(inner.ToQRect(), BrushColorValue);
  for (int i = 0; i < w; ++i) {
    const TRect ring = r.Inflated(-i, -i);
    FillPixels(QRect(ring.Left, ring.Top, ring.Width(), 1), PenColorValue);
    FillPixels(QRect(ring.Left, ring.Bottom - 1, ring.Width(), 1), PenColorValue);
    FillPixels(QRect(ring.Left, ring.Top, 1, ring.Height()), PenColorValue);
    FillPixels(QRect(ring.Right - 1, ring.Top, 1, ring.Height()), PenColorValue);
  }
}

void TCanvas::FillRect(const TRect& r) {
  if (BrushStyleValue == TBrushStyle::Solid) FillPixels(r.ToQRect(), BrushColorValue);
}

void TCanvas::FrameRect(const TRect& r) {
  // Frames use the brush colour, one pixel wide, and draw nothing with a Clear brush.
  if (BrushStyleValue == TBrushStyle::Clear || r.IsEmpty()) return;
  const QColor& c = BrushColorValue;
  FillPixels(QRect(r.Left, r.Top, r.Width(), 1), c);
  FillPixels(QRect(r.Left, r.Bottom - 1, r.Width(), 1), c);
  FillPixels(QRect(r.Left, r.Top, 1, r.Height()), c);
  FillPixels(QRect(r.Right - 1, r.Top, 1, r.Height()), c);
}

void TCanvas::Ellipse(const TRect& r) {
  // Qt's outlines include the right and bottom edges, so the rectangle passed in is one pixel
  // smaller in each direction.
  if (r.Width() < 2 || r.Height() < 2) return;
  P->save();
  P->setPen(PenStyleValue == TPenStyle::Clear ? QPen(Qt::NoPen) : QPen(PenColorValue, 0));
  P->setBrush(BrushStyleValue == TBrushStyle::Clear ? QBrush(Qt::NoBrush)
                                                    : QBrush(BrushColorValue));
  P->drawEllipse(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1));
  P->restore();
}

void TCanvas::RoundRect(const TRect& r, int w, int h) {
  if (w <= 1 || h <= 1) {
    Rectangle(r);
    return;
  }
  if (r.Width() < 2 || r.Height() < 2) return;
  P->save();
  P->setPen(PenStyleValue == TPenStyle::Clear ? QPen(Qt::NoPen) : QPen(PenColorValue, 0));
  P->setBrush(BrushStyleValue == TBrushStyle::Clear ? QBrush(Qt::NoBrush)
                                                    : QBrush(BrushColorValue));
  P->drawRoundedRect(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1), w / 2.0, h / 2.0,
                     Qt::AbsoluteSize);
  P->restore();
}

// Draws `width` nested bevels with a temporary one-pixel solid pen; r shrinks by one per bevel, so
// on return it is the area inside the frame. Pen style and width are restored, but the pen colour
// stays bottomRight.
void TCanvas::Frame3D(TRect& r, const QColor& topLeft, const QColor& bottomRight, int width) {
  const TPenStyle oldStyle = PenStyleValue;
  const int oldWidth = PenWidthValue;
  PenStyleValue = TPenStyle::Solid;
  PenWidthValue = 1;
  r.Right -= 1;
  r.Bottom -= 1;
  for (int i = 0; i < width; ++i) {
    PenColorValue = topLeft;
    Polyline({QPoint(r.Left, r.Bottom), QPoint(r.Left, r.Top), QPoint(r.Right, r.Top)});
    PenColorValue = bottomRight;
    // Running to Left - 1 makes the pixel at (Left, Bottom) drawn, since LineTo leaves out its end
    // point.
    Polyline({QPoint(r.Right, r.Top), QPoint(r.Right, r.Bottom), QPoint(r.Left - 1, r.Bottom)});
    r = r.Inflated(-1, -1);
  }
  r.Right += 1;
  r.Bottom += 1;
  PenStyleValue = oldStyle;
  PenWidthValue = oldWidth;
}

const QImage* TCanvas::ReadableImage() const {
  // Pixels are readable from an owned image or from a borrowed painter drawing on an image.
  if (Img) return Img;
  QPaintDevice* device = P->device();
  if (device && device->devType() == QInternal::Image) return static_cast<QImage*>(device);
  return nullptr;
}

QColor TCanvas::Pixel(int x, int y) const {
  const QImage* image = ReadableImage();
  if (!image) return BrushColorValue;
  // The point is mapped through the painter's transform, origin included; alpha is forced opaque.
  // Without an image, or outside it, the brush colour is returned.
  const QPoint d = P->transform().map(QPoint(x, y));
  if (!image->rect().contains(d)) return BrushColorValue;
  return QColor::fromRgb(image->pixel(d) | 0xFF000000u);
}

void TCanvas::SetPixel(int x, int y, const QColor& c) { FillPixels(QRect(x, y, 1, 1), c); }

int TCanvas::TextWidth(const QString& text) const {
  return QFontMetrics(FontValue, P->device()).horizontalAdvance(text);
}

int TCanvas::TextHeight(const QString& /*text*/) const {
  return QFontMetrics(FontValue, P->device()).height();
}

QSize TCanvas::TextExtent(const QString& text) const {
  return QSize(TextWidth(text), TextHeight(text));
}

void TCanvas::TextOut(int x, int y, const QString& text) {
  const QFontMetrics fm(FontValue, P->device());
  const int w = fm.horizontalAdvance(text);
  // An opaque background covers the advance width by the font height; the baseline goes ascent
  // below y, so y is the text's top. The position then moves past the text.
  if (!BkTransparent) FillPixels(QRect(x, y, w, fm.height()), BrushColorValue);
  P->save();
  if (TextFlagsValue & ETO_RTLREADING) P->setLayoutDirection(Qt::RightToLeft);
  P->setFont(FontValue);
  P->setPen(FontColorValue);
  P->drawText(QPoint(x, y + fm.ascent()), text);
  P->restore();
  MoveTo(x + w, y);
}

void TCanvas::TextRect(const TRect& r, int x, int y, const QString& text) {
  const QFontMetrics fm(FontValue, P->device());
  P->save();
  P->setClipRect(r.ToQRect(), Qt::IntersectClip);
  // Filled when the brush is solid or ETO_OPAQUE is set; the text is clipped to r.
  if (BrushStyleValue == TBrushStyle::Solid || (TextFlagsValue & ETO_OPAQUE))
    FillPixels(r.ToQRect(), BrushColorValue);
  if (TextFlagsValue & ETO_RTLREADING) P->setLayoutDirection(Qt::RightToLeft);
  P->setFont(FontValue);
  P->setPen(FontColorValue);
  P->drawText(QPoint(x, y + fm.ascent()), text);
  P->restore();
}

int TCanvas::QtTextFlags(unsigned flags) const {
  // AlignAbsolute keeps left and right from swapping under right-to-left layout. Vertical
  // alignment applies only to single lines; multi-line text is top-aligned and wraps with
  // DT_WORDBREAK.
  int qt = Qt::AlignAbsolute;
  if (flags & DT_CENTER)
    qt |= Qt::AlignHCenter;
  else if (flags & DT_RIGHT)
    qt |= Qt::AlignRight;
  else
    qt |= Qt::AlignLeft;
  if (flags & DT_SINGLELINE) {
    qt |= Qt::TextSingleLine;
    if (flags & DT_VCENTER)
      qt |= Qt::AlignVCenter;
    else if (flags & DT_BOTTOM)
      qt |= Qt::AlignBottom;
    else
      qt |= Qt::AlignTop;
  } else {
    qt |= Qt::AlignTop;
    if (flags & DT_WORDBREAK) qt |= Qt::TextWordWrap;
  }
  if (!(flags & DT_NOPREFIX))
    qt |= (flags & DT_HIDEPREFIX) ? Qt::TextHideMnemonic : Qt::TextShowMnemonic;
  if (flags & DT_EXPANDTABS) qt |= Qt::TextExpandTabs;
  if (flags & DT_NOCLIP) qt |= Qt::TextDontClip;
  return qt;
}

// The text as shown: "&&" gives "&", a single "&" disappears.
QString StripPrefix(const QString& text) {
  QString shown;
  shown.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == '&') {
      if (i + 1 < text.size() && text[i + 1] == '&') {
        shown += '&';
        ++i;
      }
      continue;
    }
    shown += text[i];
  }
  return shown;
}

QSize TCanvas::TextSize(const QString& text, const TRect& r, unsigned flags, int qt) const {
  const QFontMetrics fm(FontValue, P->device());
  const bool wrap = (flags & DT_WORDBREAK) && !(flags & DT_SINGLELINE);
  // Empty text measures zero wide and one line high.
  if (text.isEmpty()) return QSize(0, fm.height());
  // Wrapping and tab expansion need Qt's layout; alignment bits are dropped so the size does not
  // depend on placement.
  if (wrap || ((flags & DT_EXPANDTABS) && text.contains('\t'))) {
    const int limit = wrap ? std::max(r.Width(), 1) : 0;
    const int alignless = qt & ~(Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask);
    return fm.boundingRect(QRect(0, 0, limit, 0), alignless | Qt::AlignLeft | Qt::AlignTop, text)
        .size();
  }
  // Advance widths, as TextWidth measures them.
  const QStringList lines =
      (flags & DT_SINGLELINE) ? QStringList{text} : text.split(QRegularExpression("\r\n|\n|\r"));
  // Other text is measured line by line at advance width, with '&' prefixes removed unless
  // DT_NOPREFIX is set; e.g. "a&&b" measures as "a&b".
  int width = 0;
  for (const QString& line : lines)
    width = std::max(width, fm.horizontalAdvance((flags & DT_NOPREFIX) ? line : StripPrefix(line)));
  return QSize(width, int(lines.size()) * fm.height());
}

int TCanvas::DrawText(const QString& text, TRect& r, unsigned flags) {
  const QFontMetrics fm(FontValue, P->device());
  const int qt = QtTextFlags(flags);
  // Only measures: r gets the text's size from its top-left corner, and nothing is drawn.
  if (flags & DT_CALCRECT) {
    const QSize size = TextSize(text, r, flags, qt);
    r.Right = r.Left + size.width();
    r.Bottom = r.Top + size.height();
    return size.height();
  }
  const QRect target = r.ToQRect();
  const QRect extent = fm.boundingRect(target, qt, text);
  P->save();
  if (flags & DT_RTLREADING) P->setLayoutDirection(Qt::RightToLeft);
  if (!BkTransparent && !text.isEmpty())
    FillPixels((flags & DT_NOCLIP) ? extent : extent.intersected(target), BrushColorValue);
  P->setFont(FontValue);
  P->setPen(FontColorValue);
  if (!(flags & DT_NOCLIP)) P->setClipRect(target, Qt::IntersectClip);
  P->drawText(target, qt, text);
  P->restore();
  return extent.height();
}

void TCanvas::BitBlt(int x, int y, int w, int h, const QImage& src, int sx, int sy, TRasterOp rop) {
  if (w <= 0 || h <= 0 || src.isNull()) return;
  P->save();
  // SrcAnd combines with the destination; any other op copies the source pixels, alpha included.
  P->setCompositionMode(rop == TRasterOp::SrcAnd ? QPainter::RasterOp_SourceAndDestination
                                                 : QPainter::CompositionMode_Source);
  P->drawImage(QRect(x, y, w, h), src, QRect(sx, sy, w, h));
  P->restore();
}

void TCanvas::BitBlt(int x, int y, int w, int h, const TCanvas& src, int sx, int sy,
                     TRasterOp rop) {
  const QImage* image = src.ReadableImage();
  if (!image) return;
  // The source point goes through the source canvas's transform, so its origin counts.
  const QPoint s = src.P->transform().map(QPoint(sx, sy));
  // A canvas may copy from itself: take the pixels first.
  const QImage pixels = image->copy(QRect(s, QSize(w, h)));
  BitBlt(x, y, w, h, pixels, 0, 0, rop);
}

void TCanvas::StretchBlt(const TRect& dst, const QImage& src, const TRect& srcRect) {
  if (dst.IsEmpty() || srcRect.IsEmpty() || src.isNull()) return;
  P->save();
  P->setCompositionMode(QPainter::CompositionMode_Source);
  P->drawImage(dst.ToQRect(), src, srcRect.ToQRect());
  P->restore();
}

void TCanvas::StretchBlt(const TRect& dst, const TCanvas& src, const TRect& srcRect) {
  const QImage* image = src.ReadableImage();
  if (!image || srcRect.IsEmpty()) return;
  const QPoint s = src.P->transform().map(QPoint(srcRect.Left, srcRect.Top));
  const QImage pixels = image->copy(QRect(s, QSize(srcRect.Width(), srcRect.Height())));
  StretchBlt(dst, pixels, TRect(0, 0, srcRect.Width(), srcRect.Height()));
}

void TCanvas::Draw(int x, int y, const QImage& image) {
  if (image.isNull()) return;
  P->drawImage(QPoint(x, y), image);
}

void TCanvas::DrawTransparent(int x, int y, const QImage& image, const QColor& transparent) {
  if (image.isNull()) return;
  // Pixels matching the key colour, alpha ignored, become fully transparent, and all others become
  // opaque.
  QImage masked = image.convertToFormat(QImage::Format_ARGB32);
  const QRgb key = transparent.rgb() & 0xFFFFFFu;
  for (int row = 0; row < masked.height(); ++row) {
    auto* line = reinterpret_cast<QRgb*>(masked.scanLine(row));
    for (int col = 0; col < masked.width(); ++col)
      line[col] = (line[col] & 0xFFFFFFu) == key ? 0u : (line[col] | 0xFF000000u);
  }
  P->drawImage(QPoint(x, y), masked);
}

void TCanvas::DrawAutoTransparent(int x, int y, const QImage& image) {
  if (image.isNull()) return;
  // The bottom-left pixel chooses the transparent colour.
  DrawTransparent(x, y, image, QColor::fromRgb(image.pixel(0, image.height() - 1)));
}

// Negative sizes become 0 and give an empty image; new bitmaps start white.
QImage NewBitmap(int w, int h) {
  QImage image(std::max(w, 0), std::max(h, 0), QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}
