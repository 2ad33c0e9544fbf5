// Flat faces for speed buttons, push buttons and bitmap buttons: a face
// tinted from the button face or the parent's colour, a thin outline, a
// raised or sunken edge, and the glyph and caption through the menu
// painter's icon and text routines. Glyph properties that the toolkit's
// buttons do not carry themselves (Layout; for bitmap buttons also Glyph,
// NumGlyphs and Spacing) are read as dynamic properties.
#include <QAbstractButton>
#include <QCursor>
#include <QPainter>

#include "toolkit/TButton.h"
#include "toolkit/TControlProps.h"
#include "toolkit/TSpeedButton.h"
#include "xpstyle/PainterSupport.h"
#include "xpstyle/Painters.h"
#include "xpstyle/TControlSubClass.h"
#include "xpstyle/TXPStyle.h"

namespace {

// Glyph positions (the class library's TButtonLayout).
enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

QSize CaptionSize(TCanvas& c, const QString& caption, bool rightToLeft) {
  if (caption.isEmpty()) return QSize(0, 0);
  TRect r;
  c.DrawText(caption, r, DT_CALCRECT | (rightToLeft ? unsigned(DT_RTLREADING) : 0u));
  return QSize(r.Width(), r.Height());
}

// Cell k (1-based) of a strip of numGlyphs glyphs, on a white bitmap whose
// bottom-left pixel then marks the transparent colour.
QImage GlyphCell(const QPixmap& glyph, int numGlyphs, int k) {
  const int gw = glyph.width() / numGlyphs, gh = glyph.height();
  if (gw <= 0 || gh <= 0) return QImage();
  QImage cell = NewBitmap(gw, gh);
  QPainter p(&cell);
  p.drawPixmap(QRect(0, 0, gw, gh), glyph, QRect((k - 1) * gw, 0, gw, gh));
  return cell;
}

struct TGlyphLayout {
  TRect Glyph, Text;
};

// Glyph and caption rectangles in a w x h button, s pixels apart. All
// halves truncate toward zero.
TGlyphLayout LayOut(int layout, int w, int h, int gw, int gh, int tw, int th, int s,
                    int glyphLeftTopShift) {
  TRect g, t;
  switch (layout) {
    case blGlyphRight:
      g.Right = (s + gw + tw + w) / 2;
      g.Left = g.Right - gw;
      g.Top = (h - gh) / 2;
      t.Right = g.Left - s;
      t.Left = t.Right - tw;
      t.Top = (h - th) / 2;
      break;
    case blGlyphTop:
      g.Left = (w - gw) / 2;
      g.Top = (h - (s + gh + th)) / 2;
      t.Left = (w - tw) / 2;
      t.Top = g.Top + gh + s;
      break;
    case blGlyphBottom:
      g.Left = (w - gw) / 2;
      g.Top = (s + gh + th + h) / 2 - gh;
      t.Left = (w - tw) / 2;
      t.Top = g.Top - s - th;
      break;
    default:
      g.Left = (w - (s + gw + tw)) / 2;
      g.Top = (h - gh) / 2 + glyphLeftTopShift;
      t.Left = g.Left + gw + s;
      t.Top = (h - th) / 2;
      break;
  }
  g.Right = g.Left + gw;
  g.Bottom = g.Top + gh;
  t.Right = t.Left + tw;
  t.Bottom = t.Top + th;
  return {g, t};
}

void SunkenEdge(TCanvas& c, const TRect& r) {
  c.Polyline({{r.Left, r.Bottom - 1}, {r.Left, r.Top}, {r.Right, r.Top}});
}

// The rounded face of push buttons and bitmap buttons with its edge.
void PaintRoundFace(TCanvas& c, const TRect& r, const QColor& parent, const QColor& face,
                    const QColor& border, bool edge, bool pressed) {
  c.SetBrushStyle(TBrushStyle::Solid);
  c.SetBrushColor(parent);
  c.FillRect(r);
  c.SetPenStyle(TPenStyle::Solid);
  c.SetBrushColor(face);
  c.SetPenColor(Lighten(border, 30));
  c.RoundRect(r, 4, 4);
  if (!edge) return;
  c.SetPenColor(Darken(border, 50));
  if (pressed)
    c.Polyline(
        {{r.Left, r.Bottom - 2}, {r.Left, r.Top + 1}, {r.Left + 1, r.Top}, {r.Right - 1, r.Top}});
  else
    c.Polyline({{r.Right - 1, r.Top + 1},
                {r.Right - 1, r.Bottom - 2},
                {r.Right - 2, r.Bottom - 1},
                {r.Left, r.Bottom - 1}});
}

// Face and outline colours of push buttons and bitmap buttons: tinted when
// hot, else the parent's tint (`parentFace`) or the icon background, with a
// highlighted outline while hot or focused.
struct TFaceColors {
  TColor Face, Border;
};
TFaceColors PushFaceColors(const TXPStyle& style, TColor parent, bool parentFace, bool hot,
                           bool focused) {
  if (hot)
    return {LightenColor(parentFace ? parent : clBtnFaceValue, style.ControlHotTintLevel),
            LightenColor(style.WorkSelectBorderColor, 60)};
  return {parentFace ? LightenColor(parent, style.ControlTintLevel) : style.WorkIconBackColor,
          focused ? LightenColor(style.WorkSelectBorderColor, 60) : clBtnShadowValue};
}

// ---- The speed button's steps ----

// Step 1: a flat button whose mouse-left notice went missing stops looking
// hot (the one record field a painter keeps up to date).
void RecheckHot(TControlSubClass& record, const TSpeedButton& button, const TRect& r) {
  if (!button.Flat() || !record.Hot) return;
  const QPoint p = button.mapFromGlobal(QCursor::pos());
  record.Hot = p.x() >= r.Left && p.x() <= r.Right && p.y() >= r.Top && p.y() <= r.Bottom;
}

// Step 2: face F and frame B for hot, resting, down and disabled buttons.
TFaceColors SpeedFaceColors(const TXPStyle& style, const TSpeedButton& button, bool hot) {
  const TColor parent = ParentColor(&button);
  const bool parentFace = Tag(&button) == 1000;
  TColor f, b;
  if (hot) {
    f = LightenColor(parentFace ? parent : clBtnFaceValue, style.ControlHotTintLevel);
    if (button.Flat()) f = style.WorkSelectColor;
    b = LightenColor(style.WorkSelectBorderColor, 60);
  } else {
    f = parentFace ? LightenColor(parent, style.ControlTintLevel) : style.WorkIconBackColor;
    if (button.Flat()) f = parent;
    b = clBtnShadowValue;
  }
  if (button.Down()) {
    f = hot ? style.WorkCheckedAreaSelectColor : style.WorkCheckedAreaColor;
    b = style.WorkSelectBorderColor;
  }
  if (!button.isEnabled()) b = clBtnShadowValue;
  return {f, b};
}

// Steps 4 to 6: the see-through tint, the face and the outline.
void PaintSpeedFace(const TXPStyle& style, const TSpeedButton& button, TCanvas& c, const TRect& r,
                    TFaceColors colors, bool hot) {
  const bool flat = button.Flat(), transparent = button.Transparent(), down = button.Down();
  const TColor f = colors.Face;
  if ((down || hot) && transparent && r.Width() > 0 && r.Height() > 0) {
    // The background shows through, darkened by the tint.
    const bool deep = c.BitsPerPixel() > 16;
    const TColor tint = flat ? (deep ? LightenColor(style.WorkSelectColor, 20) : f)
                             : (deep ? LightenColor(f, 5) : f);
    QImage scratch = NewBitmap(r.Width(), r.Height());
    scratch.fill(Rgb(tint));
    c.BitBlt(r.Left, r.Top, r.Width(), r.Height(), scratch, 0, 0, TRasterOp::SrcAnd);
  }
  c.SetBrushStyle(TBrushStyle::Solid);
  c.SetBrushColor(Rgb(f));
  // Navigator buttons are always filled.
  const bool navButton = qstrcmp(button.metaObject()->className(), "TNavButton") == 0;
  if (!transparent || navButton) c.FillRect(r);

  c.SetPenStyle(TPenStyle::Solid);
  c.SetPenColor(flat && !transparent && !down && !hot ? Rgb(f) : Lighten(colors.Border, 30));
  if (transparent) c.SetBrushStyle(TBrushStyle::Clear);
  if (!(transparent && flat && !hot && !down)) c.Rectangle(r);
}

// Step 7: an enabled button's pressed, hot or raised edge.
void PaintSpeedEdges(const TXPStyle& style, const TSpeedButton& button, TCanvas& c, const TRect& r,
                     TColor b, bool hot, bool pressed) {
  if (!button.isEnabled()) return;
  if (button.Flat()) {
    if (pressed || button.Down()) {
      c.SetPenColor(Rgb(b));
      c.Rectangle(r);
      c.SetPenColor(Darken(b, 50));
      SunkenEdge(c, r);
    } else if (hot) {
      c.SetPenColor(Rgb(style.WorkSelectBorderColor));
      c.Rectangle(r);
    }
    return;
  }
  c.SetPenColor(Darken(b, 50));
  if (pressed || button.Down())
    SunkenEdge(c, r);
  else
    c.Polyline({{r.Right - 1, r.Top}, {r.Right - 1, r.Bottom - 1}, {r.Left, r.Bottom - 1}});
}

// Step 9: the glyph cell for the state: 1; 2 disabled, 3 pressed, 4 down
// (as far as the glyph has cells).
int SpeedGlyphCell(const TSpeedButton& button, int numGlyphs, bool pressed) {
  int cell = 1;
  if (!button.isEnabled() && numGlyphs > 1) cell = 2;
  if (pressed && numGlyphs > 2) cell = 3;
  if (button.Down() && numGlyphs > 3) cell = 4;
  return cell;
}

// Steps 8 to 12: caption size, glyph cell, layout (glyph left and right
// change places right to left), glyph and caption.
void PaintSpeedGlyphAndCaption(TXPStyle& style, TControlSubClass& record, TSpeedButton& button,
                               TCanvas& c, const TRect& r, unsigned format) {
  const bool rtl = button.isRightToLeft(), enabled = button.isEnabled();
  const TStyleFont font = ControlFont(&button);
  const QString caption = button.text();
  c.SetFont(font.Font);
  const QSize text = CaptionSize(c, caption, rtl);

  const int numGlyphs = std::max(1, button.NumGlyphs());
  const QPixmap& glyph = button.Glyph();
  const int gw = glyph.width() / numGlyphs, gh = glyph.height();
  const int spacing = caption.isEmpty() ? 0 : button.Spacing();
  QImage g = GlyphCell(glyph, numGlyphs, SpeedGlyphCell(button, numGlyphs, record.LButtonDown));

  int layout = IntProperty(&button, "Layout", blGlyphLeft);
  if (rtl && layout == blGlyphLeft)
    layout = blGlyphRight;
  else if (rtl && layout == blGlyphRight)
    layout = blGlyphLeft;
  const TGlyphLayout rects =
      LayOut(layout, r.Width(), r.Height(), gw, gh, text.width(), text.height(), spacing, -1);
  style.DrawItemIcon(&button, c, rtl, false, button.Down() || record.LButtonDown, enabled,
                     record.Focused, record.Hot, rects.Glyph.Offset(r.Left, r.Top), g);
  style.DrawItemText(&button, caption, QString(), c, rects.Text.Offset(r.Left, r.Top), false,
                     enabled, false, false, rtl, font, format);
}

}  // namespace

void PaintSpeedButton(TControlSubClass& Record, TCanvas& Canvas) {
  auto* button = qobject_cast<TSpeedButton*>(Record.Control.data());
  TXPStyle* style = Record.Component;
  if (!button || !style) return;
  const TRect r = TRect::FromQRect(button->rect());
  RecheckHot(Record, *button, r);
  const bool hot = Record.Hot;
  const TFaceColors colors = SpeedFaceColors(*style, *button, hot);
  unsigned format = DT_CENTER | DT_VCENTER;
  if (button->isRightToLeft()) format |= DT_RTLREADING;
  PaintSpeedFace(*style, *button, Canvas, r, colors, hot);
  PaintSpeedEdges(*style, *button, Canvas, r, colors.Border, hot, Record.LButtonDown);
  PaintSpeedGlyphAndCaption(*style, Record, *button, Canvas, r, format);
}

void PaintButton(TControlSubClass& Record, TCanvas& Canvas) {
  auto* button = qobject_cast<QAbstractButton*>(Record.Control.data());
  TXPStyle* style = Record.Component;
  if (!button || !style) return;
  TCanvas& c = Canvas;
  const TRect r = TRect::FromQRect(button->rect());
  const int w = r.Width(), h = r.Height();
  const bool rtl = button->isRightToLeft(), enabled = button->isEnabled();
  const TColor parent = ParentColor(button);
  const TFaceColors colors =
      PushFaceColors(*style, parent, Tag(button) == 1000, Record.Hot, Record.Focused);
  const TColor f = colors.Face, b = colors.Border;
  const bool pressed = Record.SpaceDown || (Record.LButtonDown && Record.Hot);
  PaintRoundFace(c, r, Rgb(parent), Rgb(f), Rgb(b), enabled, pressed);

  const TStyleFont font = ControlFont(button);
  const QString caption = button->text();
  c.SetFont(font.Font);
  const QSize text = CaptionSize(c, caption, rtl);
  const TRect tr(r.Left + (w - text.width()) / 2, r.Top + (h - text.height()) / 2,
                 r.Left + (w - text.width()) / 2 + text.width(),
                 r.Top + (h - text.height()) / 2 + text.height());
  auto* tbutton = qobject_cast<TButton*>(button);
  const bool isDefault = tbutton ? tbutton->Default() : false;
  style->DrawItemText(button, caption, QString(), c, tr, false, enabled, isDefault, false, rtl,
                      font, DT_CENTER | DT_VCENTER | (rtl ? unsigned(DT_RTLREADING) : 0u));
}

void PaintBitBtn(TControlSubClass& Record, TCanvas& Canvas) {
  auto* button = qobject_cast<QAbstractButton*>(Record.Control.data());
  TXPStyle* style = Record.Component;
  if (!button || !style) return;
  TCanvas& c = Canvas;
  const TRect r = TRect::FromQRect(button->rect());
  const int w = r.Width(), h = r.Height();
  const bool rtl = button->isRightToLeft(), enabled = button->isEnabled();
  const TColor parent = ParentColor(button);
  const int tag = Tag(button);
  // The tag's bits: 1000 face from the parent's colour, 1001 no outline
  // and no edge, 1002 caption aligned to a side.
  const bool parentFace = (tag & 1000) == 1000;
  const bool plain = (tag & 1001) == 1001;
  const bool sideCaption = (tag & 1002) == 1002;
  const TFaceColors colors =
      PushFaceColors(*style, parent, parentFace, Record.Hot || Record.SpaceDown, Record.Focused);
  const TColor f = colors.Face, b = plain ? colors.Face : colors.Border;
  const bool pressed = (Record.LButtonDown && Record.Hot) || Record.SpaceDown;
  PaintRoundFace(c, r, Rgb(parent), Rgb(f), Rgb(b), enabled && !plain, pressed);

  const TStyleFont font = ControlFont(button);
  const QString caption = button->text();
  c.SetFont(font.Font);
  const QSize text = CaptionSize(c, caption, rtl);
  QPixmap glyph = PixmapProperty(button, "Glyph");
  if (glyph.isNull() && !button->icon().isNull()) glyph = button->icon().pixmap(button->iconSize());
  const int numGlyphs = std::max(1, IntProperty(button, "NumGlyphs", 1));
  const int gw = glyph.width() / numGlyphs, gh = glyph.height();
  const int spacing = caption.trimmed().isEmpty() ? 0 : IntProperty(button, "Spacing", 4);
  QImage g = GlyphCell(glyph, numGlyphs, 1);
  const TGlyphLayout rects = LayOut(IntProperty(button, "Layout", blGlyphLeft), w, h, gw, gh,
                                    text.width(), text.height(), spacing, 0);
  style->DrawItemIcon(button, c, rtl, false, false, enabled, Record.Focused, Record.Hot,
                      rects.Glyph.Offset(r.Left, r.Top), g);

  unsigned format = DT_CENTER | DT_VCENTER | (rtl ? unsigned(DT_RTLREADING) : 0u);
  TRect tr = rects.Text.Offset(r.Left, r.Top);
  if (sideCaption) {
    format = rtl ? (DT_RIGHT | DT_VCENTER) : (DT_LEFT | DT_VCENTER);
    tr = r.Inflated(-4, -2);
  }
  auto* tbutton = qobject_cast<TButton*>(button);
  style->DrawItemText(button, caption, QString(), c, tr, false, enabled,
                      tbutton ? tbutton->Default() : false, false, rtl, font, format);
}
