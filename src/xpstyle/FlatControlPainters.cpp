// Flat one-pixel borders for edits, combo boxes, list boxes, progress bars,
// panels and group boxes, drawn over what the control painted itself. The
// colours come from the control's own colour, its parent's background and
// the theme's working colours, recomputed at every paint.
#include "xpstyle/FlatControlPainters.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QWidget>

#include "toolkit/TControlProps.h"
#include "toolkit/TCustomPanel.h"
#include "xpstyle/PainterSupport.h"
#include "xpstyle/Painters.h"
#include "xpstyle/TControlSubClass.h"
#include "xpstyle/TXPStyle.h"

QColor MeanColor(std::initializer_list<TColor> colours) {
  const int n = int(colours.size());
  if (n == 0) return QColor(Qt::black);
  int r = 0, g = 0, b = 0;
  for (TColor c : colours) {
    const TColor rgb = ResolveColor(c);
    r += GetRValue(rgb) / n;
    g += GetGValue(rgb) / n;
    b += GetBValue(rgb) / n;
  }
  return QColor(r, g, b);
}

namespace {

// Combo box styles of the class library; only the simple style matters
// here (it has no drop-down button).
constexpr int csSimple = 1;
constexpr int csDropDownList = 2;

}  // namespace

void PaintEdit(TControlSubClass& Record, TCanvas& Canvas) {
  QWidget* control = Record.Control;
  TXPStyle* style = Record.Component;
  if (!control || !style) return;
  if (Ctl3D(control)) {
    Record.Recreating = true;
    SetCtl3D(control, false);
  }
  const TColor colour = ControlColor(control), parent = ParentColor(control);
  QColor f =
      Record.Hot || Record.Focused ? Lighten(style->WorkSelectBorderColor, 60) : Darken(parent, 60);
  if (Record.SavedBorderStyle == 0)
    f = Record.Hot && !Record.Focused ? Lighten(MeanColor({colour, parent}), 40) : Rgb(colour);
  Canvas.SetPenStyle(TPenStyle::Solid);
  Canvas.SetPenColor(f);
  Canvas.SetBrushStyle(TBrushStyle::Clear);
  Canvas.Rectangle(TRect::FromQRect(control->rect()));
}

namespace {

// The combo box's three colours: arrow A, frame B and button K.
struct TComboColors {
  QColor Arrow, Frame, Button;
};

// Steps 1 and 2: the colours at rest, hot or focused.
TComboColors ComboColors(const TXPStyle& style, const TControlSubClass& record,
                         const QWidget* control) {
  TComboColors k;
  k.Arrow = control->isEnabled() ? QColor(Qt::black) : QColor(Qt::white);
  if (record.Hot) {
    k.Frame = Rgb(style.WorkSelectBorderColor);
    k.Button = Rgb(style.WorkSelectColor);
  } else {
    k.Frame = Rgb(ControlColor(control));
    k.Button = Tag(control) == 1000 ? Lighten(ParentColor(control), style.ControlTintLevel)
                                    : Rgb(SysColorValue(clBtnFace));
  }
  if (!record.Hot && record.Focused) {
    k.Frame = Lighten(style.WorkSelectBorderColor, 60);
    k.Button = Rgb(style.WorkCheckedAreaColor);
  }
  return k;
}

// Steps 3 to 6: the outer ring in the parent's colour, then the frame in
// the control's colour and in B; returns the frame's rectangle.
TRect PaintComboFrame(TCanvas& c, const TRect& client, const QColor& colour, const QColor& parent,
                      const QColor& frame, bool hotOrFocused) {
  TRect r = client;
  c.SetBrushStyle(TBrushStyle::Solid);
  c.SetBrushColor(parent);
  c.FrameRect(r);
  r = r.Inflated(-1, -1);
  c.SetPenStyle(TPenStyle::Solid);
  c.SetPenColor(parent);
  c.MoveTo(r.Left, r.Top);
  c.LineTo(r.Right, r.Top);
  r.Top += 1;
  r.Bottom -= 1;
  if (hotOrFocused) r = r.Inflated(1, 1);
  c.SetBrushColor(colour);
  c.FrameRect(r);
  r.Bottom += 1;
  c.SetBrushColor(frame);
  c.FrameRect(r);
  return r;
}

// Steps 9 and 10: the drop-down button inside the frame, and a 5-pixel
// strip in the control's colour with a line in B between it and the text.
void PaintComboButton(TCanvas& c, TRect r, const QColor& colour, const TComboColors& k, bool rtl,
                      bool hotOrFocused) {
  r = r.Inflated(-1, -1);
  if (rtl)
    r.Right = r.Left + ComboThumbWidth + 1;
  else
    r.Left = r.Right - ComboThumbWidth - 1;
  if (hotOrFocused) {
    if (rtl)
      r.Right += 2;
    else
      r.Left -= 1;
  }
  c.SetBrushColor(k.Button);
  c.FillRect(r);
  int lineX;
  if (rtl) {
    r.Left = r.Right - 5;
    lineX = r.Left;
  } else {
    r.Right = r.Left + 5;
    lineX = r.Right - 1;
  }
  c.SetBrushColor(colour);
  c.FillRect(r);
  c.SetPenColor(k.Frame);
  c.MoveTo(lineX, r.Top);
  c.LineTo(lineX, r.Bottom);
}

// Step 11: a downward triangle of 5, 3 and 1 pixels.
void PaintComboArrow(TCanvas& c, const TRect& client, const QColor& arrow, bool rtl) {
  const int x0 = rtl ? client.Left + 5 : client.Right - 10;
  c.SetPenColor(arrow);
  for (int row = 0; row < 3; ++row) {
    c.MoveTo(x0 + row, client.Top + 10 + row);
    c.LineTo(x0 + 5 - row, client.Top + 10 + row);
  }
}

}  // namespace

void PaintComboBox(TControlSubClass& Record, TCanvas& Canvas) {
  QWidget* control = Record.Control;
  TXPStyle* style = Record.Component;
  if (!control || !style) return;
  const TRect client = TRect::FromQRect(control->rect());
  const QColor colour = Rgb(ControlColor(control));
  const bool hotOrFocused = Record.Hot || Record.Focused;
  const bool rtl = control->isRightToLeft();
  TComboColors k = ComboColors(*style, Record, control);
  const TRect frame =
      PaintComboFrame(Canvas, client, colour, Rgb(ParentColor(control)), k.Frame, hotOrFocused);
  // Step 7: an open list shows in the button.
  auto* combo = qobject_cast<QComboBox*>(control);
  if (combo && combo->view() && combo->view()->isVisible())
    k = {QColor(Qt::white), Rgb(style->WorkSelectBorderColor),
         Rgb(style->WorkCheckedAreaSelectColor)};
  // Step 8: the simple style has no button.
  if (IntProperty(control, "Style", csDropDownList) == csSimple) return;
  PaintComboButton(Canvas, frame, colour, k, rtl, hotOrFocused);
  PaintComboArrow(Canvas, client, k.Arrow, rtl);
}

void PaintLookupComboBox(TControlSubClass& /*Record*/, TCanvas& /*Canvas*/) {
  // No lookup combo box exists in this program; it keeps its own look.
}

void PaintListBoxBorder(TControlSubClass& Record, TCanvas& Canvas) {
  QWidget* control = Record.Control;
  TXPStyle* style = Record.Component;
  if (!control || !style) return;
  style->ComputeWorkColors(Canvas);
  const TColor parent = ParentColor(control);
  QColor f;
  if (Record.Hot || Record.Focused)
    f = Lighten(style->WorkSelectBorderColor, Record.SavedBorderStyle == 1 ? 60 : 80);
  else
    f = Record.SavedBorderStyle == 1 ? Darken(parent, 60) : Rgb(parent);
  if (Ctl3D(control)) {
    Record.Recreating = true;
    SetCtl3D(control, false);
  }
  Canvas.SetPenStyle(TPenStyle::Solid);
  Canvas.SetPenColor(f);
  Canvas.SetBrushStyle(TBrushStyle::Clear);
  Canvas.Rectangle(0, 0, control->width(), control->height());
}

void PaintProgressBar(TControlSubClass& Record, TCanvas& Canvas) {
  QWidget* control = Record.Control;
  TXPStyle* style = Record.Component;
  if (!control || !style) return;
  Canvas.SetPenStyle(TPenStyle::Solid);
  Canvas.SetPenColor(Record.Hot ? Rgb(style->WorkSelectBorderColor)
                                : Darken(ParentColor(control), 60));
  Canvas.SetBrushStyle(TBrushStyle::Clear);
  Canvas.Rectangle(0, 0, control->width(), control->height());
}

void PaintPanel(TControlSubClass& Record, TCanvas& Canvas) {
  auto* panel = qobject_cast<TCustomPanel*>(Record.Control.data());
  if (!panel || Record.LastMessage != WM_PAINT) return;
  const TColor colour = ControlColor(panel);
  const QColor d = Darken(colour, 60), l = Lighten(colour, 60);
  const int bevelWidth = IntProperty(panel, "BevelWidth", 1);
  const int borderWidth = IntProperty(panel, "BorderWidth", 0);
  TRect r = TRect::FromQRect(panel->rect());
  auto frame = [&](TBevelCut cut) {
    if (cut == bvLowered)
      Canvas.Frame3D(r, d, l, bevelWidth);
    else
      Canvas.Frame3D(r, l, d, bevelWidth);
  };
  if (panel->BevelOuter() != bvNone) frame(panel->BevelOuter());
  if (panel->BevelInner() != bvNone) {
    r = r.Inflated(-borderWidth, -borderWidth);
    frame(panel->BevelInner());
  }
}

namespace {

// What the group box's steps share: the client rectangle C, the caption's
// height h (of a blank when empty) and width w, and the colours.
struct TGroupBoxPaint {
  TCanvas& C;
  TRect Client;
  QString Caption;
  int H, W, H2;
  QColor Colour, Parent, Dark, Light;
  bool Ctl3D, RightToLeft;
};

// Step 2: erase the frame the group box drew itself.
void EraseOwnFrame(const TGroupBoxPaint& p) {
  TRect r = p.Client.Inflated(-1, -1);
  r.Top += p.H - 1;
  p.C.SetBrushStyle(TBrushStyle::Clear);
  p.C.SetPenColor(p.Colour);
  p.C.Rectangle(r);
}

// Step 3: the flat frame from half the caption's height down.
void PaintFlatFrame(const TGroupBoxPaint& p) {
  TRect r = p.Client;
  r.Top += p.H2 - 1;
  p.C.SetPenColor(p.Colour);
  p.C.MoveTo(r.Left + 1, r.Top);
  p.C.LineTo(r.Left + 1, r.Bottom);
  if (p.Ctl3D)
    p.C.Frame3D(r, p.Light, p.Dark, 1);
  else
    p.C.Frame3D(r, p.Dark, p.Dark, 1);
}

// Step 4: the band above the frame takes the parent's colour.
void ClearBandAboveFrame(const TGroupBoxPaint& p) {
  TRect r = p.Client;
  r.Bottom = p.Client.Top + p.H2 + 1;
  p.C.SetBrushStyle(TBrushStyle::Solid);
  p.C.SetBrushColor(p.Parent);
  p.C.SetPenColor(p.Parent);
  p.C.FillRect(r);
}

// Step 5: the caption's rectangle, 9 pixels in from the left (or right).
TRect CaptionRect(const TGroupBoxPaint& p) {
  TRect k;
  if (p.RightToLeft) {
    p.C.SetTextFlags(p.C.TextFlags() | ETO_RTLREADING);
    k.Right = p.Client.Right - 9;
    k.Left = k.Right - p.W;
  } else {
    k.Left = p.Client.Left + 9;
    k.Right = k.Left + p.W;
  }
  k.Top = p.Client.Top;
  k.Bottom = p.Client.Top + p.H;
  return k;
}

// Steps 6 to 8: clear behind the caption and at the right edge, then the
// caption itself.
void PaintCaption(const TGroupBoxPaint& p, const TRect& k) {
  const int top = p.Client.Top + p.H2 + 1;
  p.C.SetBrushColor(p.Colour);
  p.C.FillRect(TRect(k.Left, top, k.Right, top + p.H2 + 1));
  p.C.SetPenColor(p.Colour);
  p.C.MoveTo(p.Client.Right - 2, top);
  p.C.LineTo(p.Client.Right - 2, k.Bottom);
  p.C.SetBrushStyle(TBrushStyle::Clear);
  if (p.RightToLeft) p.C.SetTextFlags(p.C.TextFlags() | ETO_RTLREADING);
  p.C.TextRect(k, k.Left, k.Top, p.Caption);
}

// Step 9: the top edge of the frame, left and right of the caption.
void PaintTopEdge(const TGroupBoxPaint& p, const TRect& k) {
  const int y = p.Client.Top + p.H2 + 1;
  p.C.SetPenColor(p.Ctl3D ? p.Light : p.Dark);
  p.C.MoveTo(p.Client.Left, y);
  p.C.LineTo(k.Left, y);
  p.C.MoveTo(k.Right, y);
  p.C.LineTo(p.Client.Right - 1, y);
}

}  // namespace

void PaintGroupBox(TControlSubClass& Record, TCanvas& Canvas) {
  auto* box = qobject_cast<QGroupBox*>(Record.Control.data());
  if (!box || Record.LastMessage != WM_PAINT) return;
  // Step 1: the control's font.
  const TStyleFont font = ControlFont(box);
  Canvas.SetFont(font.Font);
  Canvas.SetFontColor(Rgb(font.Color));
  Canvas.SetPenStyle(TPenStyle::Solid);
  const QString caption = box->title();
  const QColor colour = Rgb(ControlColor(box));
  const int h = Canvas.TextHeight(caption.isEmpty() ? QStringLiteral(" ") : caption);
  const TGroupBoxPaint p{Canvas,
                         TRect::FromQRect(box->rect()),
                         caption,
                         h,
                         Canvas.TextWidth(caption),
                         h / 2,
                         colour,
                         Rgb(ParentColor(box)),
                         Darken(colour, 60),
                         Lighten(colour, 60),
                         Ctl3D(box),
                         box->isRightToLeft()};
  EraseOwnFrame(p);
  PaintFlatFrame(p);
  ClearBandAboveFrame(p);
  const TRect k = CaptionRect(p);
  PaintCaption(p, k);
  PaintTopEdge(p, k);
}
