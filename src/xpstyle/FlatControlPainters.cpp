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

void PaintComboBox(TControlSubClass& Record, TCanvas& Canvas) {
  QWidget* control = Record.Control;
  TXPStyle* style = Record.Component;
  if (!control || !style) return;
  TCanvas& c = Canvas;
  const TRect client = TRect::FromQRect(control->rect());
  const QColor colour = Rgb(ControlColor(control)), parent = Rgb(ParentColor(control));
  const bool hot = Record.Hot, focused = Record.Focused;
  const bool rtl = control->isRightToLeft();

  QColor a = control->isEnabled() ? QColor(Qt::black) : QColor(Qt::white);
  QColor b, k;
  if (hot) {
    b = Rgb(style->WorkSelectBorderColor);
    k = Rgb(style->WorkSelectColor);
  } else {
    b = colour;
    k = Tag(control) == 1000 ? Lighten(parent, style->ControlTintLevel)
                             : Rgb(SysColorValue(clBtnFace));
  }
  if (!hot && focused) {
    b = Lighten(style->WorkSelectBorderColor, 60);
    k = Rgb(style->WorkCheckedAreaColor);
  }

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
  if (hot || focused) r = r.Inflated(1, 1);
  c.SetBrushColor(colour);
  c.FrameRect(r);
  r.Bottom += 1;
  c.SetBrushColor(b);
  c.FrameRect(r);

  auto* combo = qobject_cast<QComboBox*>(control);
  if (combo && combo->view() && combo->view()->isVisible()) {
    b = Rgb(style->WorkSelectBorderColor);
    a = Qt::white;
    k = Rgb(style->WorkCheckedAreaSelectColor);
  }
  if (IntProperty(control, "Style", csDropDownList) == csSimple) return;

  // The drop-down button, a strip in the control's colour between it and
  // the text, and the arrow.
  r = r.Inflated(-1, -1);
  if (rtl)
    r.Right = r.Left + ComboThumbWidth + 1;
  else
    r.Left = r.Right - ComboThumbWidth - 1;
  if (hot || focused) {
    if (rtl)
      r.Right += 2;
    else
      r.Left -= 1;
  }
  c.SetBrushColor(k);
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
  c.SetPenColor(b);
  c.MoveTo(lineX, r.Top);
  c.LineTo(lineX, r.Bottom);

  const int x0 = rtl ? client.Left + 5 : client.Right - 10;
  c.SetPenColor(a);
  for (int row = 0; row < 3; ++row) {
    c.MoveTo(x0 + row, client.Top + 10 + row);
    c.LineTo(x0 + 5 - row, client.Top + 10 + row);
  }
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

void PaintGroupBox(TControlSubClass& Record, TCanvas& Canvas) {
  auto* box = qobject_cast<QGroupBox*>(Record.Control.data());
  if (!box || Record.LastMessage != WM_PAINT) return;
  TCanvas& c = Canvas;
  const TRect client = TRect::FromQRect(box->rect());
  const QString caption = box->title();
  const QColor colour = Rgb(ControlColor(box)), parent = Rgb(ParentColor(box));
  const QColor d = Darken(colour, 60), l = Lighten(colour, 60);
  const bool ctl3D = Ctl3D(box);
  const bool rtl = box->isRightToLeft();
  const TStyleFont font = ControlFont(box);

  c.SetFont(font.Font);
  c.SetFontColor(Rgb(font.Color));
  const int h = c.TextHeight(caption.isEmpty() ? QStringLiteral(" ") : caption);
  const int w = c.TextWidth(caption);
  const int h2 = h / 2;
  c.SetPenStyle(TPenStyle::Solid);

  // Erase the frame the group box drew itself.
  TRect r = client.Inflated(-1, -1);
  r.Top += h - 1;
  c.SetBrushStyle(TBrushStyle::Clear);
  c.SetPenColor(colour);
  c.Rectangle(r);

  // The flat frame.
  r = client;
  r.Top += h2 - 1;
  c.SetPenColor(colour);
  c.MoveTo(r.Left + 1, r.Top);
  c.LineTo(r.Left + 1, r.Bottom);
  if (ctl3D)
    c.Frame3D(r, l, d, 1);
  else
    c.Frame3D(r, d, d, 1);

  // The band above the frame takes the parent's colour.
  r = client;
  r.Bottom = client.Top + h2 + 1;
  c.SetBrushStyle(TBrushStyle::Solid);
  c.SetBrushColor(parent);
  c.SetPenColor(parent);
  c.FillRect(r);

  TRect k;
  if (rtl) {
    c.SetTextFlags(c.TextFlags() | ETO_RTLREADING);
    k.Right = client.Right - 9;
    k.Left = k.Right - w;
  } else {
    k.Left = client.Left + 9;
    k.Right = k.Left + w;
  }
  k.Top = client.Top;
  k.Bottom = client.Top + h;

  c.SetBrushColor(colour);
  c.FillRect(TRect(k.Left, client.Top + h2 + 1, k.Right, client.Top + h2 + 1 + h2 + 1));
  c.SetPenColor(colour);
  c.MoveTo(client.Right - 2, client.Top + h2 + 1);
  c.LineTo(client.Right - 2, k.Bottom);

  c.SetBrushStyle(TBrushStyle::Clear);
  if (rtl) c.SetTextFlags(c.TextFlags() | ETO_RTLREADING);
  c.TextRect(k, k.Left, k.Top, caption);

  // The top edge of the frame, left and right of the caption.
  const int y = client.Top + h2 + 1;
  c.SetPenColor(ctl3D ? l : d);
  c.MoveTo(client.Left, y);
  c.LineTo(k.Left, y);
  c.MoveTo(k.Right, y);
  c.LineTo(client.Right - 1, y);
}
