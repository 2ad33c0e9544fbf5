// Flat tool buttons and control-bar bands. The tool bar asks its
// OnCustomDrawButton handler to paint each button; this painter draws the
// whole button and leaves nothing to the default drawing. Properties the
// toolkit's tool bar does not carry itself (Transparent, List,
// ShowCaptions, HotImages, DisabledImages) are read as dynamic properties.
#include <QPainter>

#include "toolkit/TControlProps.h"
#include "toolkit/TImageList.h"
#include "toolkit/TMenuItem.h"
#include "toolkit/TToolBar.h"
#include "xpstyle/PainterSupport.h"
#include "xpstyle/TXPStyle.h"

namespace {

TImageList* ImageListProperty(const QObject* o, const char* name) {
  return qobject_cast<TImageList*>(o->property(name).value<QObject*>());
}

bool IsSeparatorStyle(TToolButtonStyle style) {
  return style == tbsSeparator || style == tbsDivider;
}

// Four lines around (l, t)-(r, b), both corners included.
void FrameLines(TCanvas& c, int l, int t, int r, int b) {
  c.Polyline({{l, t}, {r, t}, {r, b}, {l, b}, {l, t}});
}

int IndexOf(const TToolBar* bar, const TToolButton* button) {
  for (int i = 0; i < bar->ButtonCount(); ++i)
    if (bar->Button(i) == button) return i;
  return -1;
}

// What every step of DrawToolButton reads, gathered once per call.
struct TButtonPaint {
  TXPStyle& Style;
  TToolBar* Bar;
  TToolButton* Button;
  TCanvas& C;
  TCustomDrawState State;
  TColor BarColor;  // the bar's Color
  TColor Back;      // the bar lightened (on deep screens)
  TColor Hot;       // the fill under the mouse
  bool Transparent, List, RightToLeft, DropDown, HasMenuItem;
  TRect Bounds;
  int Index;
};

// Step 9 (and the separators' own painting): a separator's bounds in the
// back colour, with a line when its Tag asks for one.
void RepaintSeparator(const TButtonPaint& p, const TToolButton* separator) {
  const TRect s = TRect::FromQRect(separator->geometry());
  p.C.SetBrushStyle(TBrushStyle::Solid);
  p.C.SetBrushColor(Rgb(p.Back));
  if (!p.Transparent) p.C.FillRect(s);
  if (Tag(separator) > 0) {
    p.C.SetPenColor(Darken(p.BarColor, 30));
    const int x = s.Left + (s.Right - s.Left) / 2;
    p.C.MoveTo(x, s.Top + 2);
    p.C.LineTo(x, s.Bottom - 1);
  }
}

// Here every separator paints itself; it takes the look that the button
// after it gives it. Without such a button it keeps its own (false).
bool PaintSeparatorButton(const TButtonPaint& p) {
  const bool followed = p.Index >= 0 && p.Index + 1 < p.Bar->ButtonCount() &&
                        !IsSeparatorStyle(p.Bar->Button(p.Index + 1)->Style());
  if (followed) RepaintSeparator(p, p.Button);
  return followed;
}

// Steps 1 to 5: the back colour, the highlight's fill and frame (a
// drop-down button gets one frame around the button and one around the
// arrow), and a pressed menu button drawn as a selected menu-bar item.
void PaintButtonFace(const TButtonPaint& p) {
  TCanvas& c = p.C;
  TRect r = p.Bounds;
  c.SetBrushStyle(TBrushStyle::Solid);
  c.SetBrushColor(Rgb(p.Back));
  if (!p.Transparent) c.FillRect(r);

  bool fill = false, frame = false;
  if (p.State & cdsHot) {
    const bool latched = (p.State & cdsChecked) || p.Button->isChecked() || (p.State & cdsSelected);
    c.SetBrushColor(Rgb(latched ? p.Style.WorkCheckedAreaSelectColor : p.Hot));
    fill = frame = true;
  } else if (p.State & cdsChecked) {
    c.SetBrushColor(Rgb(p.Style.WorkCheckedAreaColor));
    fill = frame = true;
  } else if (p.State & cdsIndeterminate) {
    c.SetBrushColor(Rgb(p.Hot));
    fill = true;
  } else if (p.HasMenuItem && p.State == 0) {
    c.SetBrushColor(Rgb(p.BarColor));
    fill = !p.Transparent;
  }
  r.Top += 1;
  if (fill) c.FillRect(r);
  if (frame) {
    c.SetPenColor(Rgb(p.Style.WorkSelectBorderColor));
    const int l = p.Bounds.Left, t = p.Bounds.Top + 1, rt = p.Bounds.Right - 1,
              b = p.Bounds.Bottom - 1;
    if (p.DropDown) {
      FrameLines(c, l, t, rt - 13, b);
      FrameLines(c, rt - 13, t, rt, b);
    } else {
      FrameLines(c, l, t, rt, b);
    }
  }
  const bool hasDropdownMenu = p.Button->menu() != nullptr;
  if ((p.HasMenuItem || hasDropdownMenu) && (p.State & cdsSelected))
    p.Style.DrawTopItemSelection(p.Button, c, false, p.BarColor, r);
}

// Step 6: a black triangle of 5, 3 and 1 pixels, 10 pixels left of the
// right edge.
void PaintDropDownArrow(const TButtonPaint& p) {
  p.C.SetBrushStyle(TBrushStyle::Solid);
  p.C.SetBrushColor(Qt::black);
  const int x = p.Bounds.Right - 10;
  const int y = p.Bounds.Top + (p.Bounds.Bottom - p.Bounds.Top - 3) / 2 + 1;
  for (int row = 0; row < 3; ++row) p.C.FillRect(TRect(x + row, y + row, x + 5 - row, y + row + 1));
}

// Step 7: the icon from the hot, the disabled or the normal list, placed
// in the bounds; returns its width (0 without an icon).
int PaintButtonIcon(const TButtonPaint& p) {
  const int imageIndex = p.Button->ImageIndex();
  auto has = [&](const TImageList* images) {
    return images && imageIndex != -1 && imageIndex < images->Count();
  };
  const TImageList* images = nullptr;
  if ((p.State & cdsHot) && has(ImageListProperty(p.Bar, "HotImages")))
    images = ImageListProperty(p.Bar, "HotImages");
  else if ((p.State & cdsDisabled) && has(ImageListProperty(p.Bar, "DisabledImages")))
    images = ImageListProperty(p.Bar, "DisabledImages");
  else if (has(p.Bar->Images()))
    images = p.Bar->Images();
  if (!images) return 0;

  QImage icon = NewBitmap(images->Width(), images->Height());
  if (!icon.isNull()) {
    icon.fill(icon.pixel(0, icon.height() - 1));
    QPainter painter(&icon);
    painter.drawPixmap(0, 0, images->Image(imageIndex));
  }
  const int iw = icon.width();
  TRect r = p.Bounds;
  if (p.DropDown) r.Right -= 12;
  if (!p.List) {
    r.Left = RoundEven((r.Right - r.Left - iw) / 2.0 + r.Left);
  } else if (p.RightToLeft) {
    r.Right -= 3;
    r.Left = r.Right - iw;
  } else {
    r.Left += 3;
    r.Right = r.Left + iw;
  }
  r.Top += 2;
  r.Bottom = r.Top + icon.height() + 6;
  p.Style.DrawItemIcon(p.Button, p.C, false, false, p.State & cdsChecked, p.Button->isEnabled(),
                       p.State & cdsSelected, p.State & cdsHot, r, icon);
  return iw;
}

// Step 8: the caption below the icon, or beside it in List mode.
void PaintButtonCaption(const TButtonPaint& p, int iw) {
  TCanvas& c = p.C;
  const QString caption = p.Button->text();
  TRect r = p.Bounds;
  if (p.DropDown) r.Right -= 12;
  c.SetFont(p.Style.Font().Font);
  unsigned format;
  if (!p.List) {
    r.Top = r.Bottom - c.TextHeight(caption) - 6;
    format = DT_CENTER;
  } else if (p.RightToLeft) {
    r.Right -= iw + 7;
    format = DT_RIGHT | DT_VCENTER;
  } else {
    if (iw > 0) r.Left += iw + 6;
    format = DT_VCENTER;
  }
  if (p.HasMenuItem) format = DT_CENTER;
  if (p.RightToLeft) format |= DT_RTLREADING;
  if (p.Button->isChecked() && !p.Button->isEnabled()) r = r.Inflated(-1, -1);
  r.Top += (r.Height() - c.TextHeight(QStringLiteral("W"))) / 2;
  p.Style.DrawItemText(p.Button, caption, QString(), c, r, p.State & cdsSelected,
                       p.Button->isEnabled(), false, p.HasMenuItem, p.RightToLeft, p.Style.Font(),
                       format);
}

}  // namespace

void TXPStyle::DrawToolButton(TToolBar* Sender, TToolButton* Button, TCanvas& Canvas,
                              TCustomDrawState State, bool& DefaultDraw) {
  if (ColorsChanged) ComputeWorkColors(Canvas);
  const TColor barColor = ToTColor(Sender->palette().color(Sender->backgroundRole()));
  const TButtonPaint p{
      *this,
      Sender,
      Button,
      Canvas,
      State,
      barColor,
      HighColor ? LightenColor(barColor, 16) : barColor,
      HighColor && !UseSystemColors() ? LightenColor(SelectColor(), 68) : WorkSelectColor,
      BoolProperty(Sender, "Transparent", false),
      BoolProperty(Sender, "List", false),
      Button->isRightToLeft(),
      Button->Style() == tbsDropDown,
      qobject_cast<TMenuItem*>(Button->defaultAction()) != nullptr,
      TRect::FromQRect(Button->geometry()),
      IndexOf(Sender, Button)};
  DefaultDraw = false;
  if (IsSeparatorStyle(Button->Style())) {
    DefaultDraw = !PaintSeparatorButton(p);
    return;
  }
  PaintButtonFace(p);
  if (p.DropDown) PaintDropDownArrow(p);
  const int iw = PaintButtonIcon(p);
  if (BoolProperty(Sender, "ShowCaptions", false)) PaintButtonCaption(p, iw);
  if (p.Index > 0 && IsSeparatorStyle(Sender->Button(p.Index - 1)->Style()))
    RepaintSeparator(p, Sender->Button(p.Index - 1));
}

void TXPStyle::DrawControlBarBand(QWidget* Sender, QWidget* /*Control*/, TCanvas& Canvas,
                                  TRect& ARect, unsigned& Options) {
  if (ColorsChanged) ComputeWorkColors(Canvas);
  Options = 0;
  const TColor barColor = ToTColor(Sender->palette().color(Sender->backgroundRole()));
  Canvas.SetBrushStyle(TBrushStyle::Solid);
  Canvas.SetBrushColor(Rgb(HighColor ? LightenColor(barColor, 6) : barColor));
  Canvas.FillRect(ARect);
  if (ARect.Height() < 10) return;
  // The grip: a dash on every even row, darker downwards.
  int shade = 30;
  for (int y = ARect.Top + 5; y <= ARect.Bottom - 5; ++y) {
    if (y % 2 != 0) continue;
    Canvas.SetPenColor(Darken(barColor, shade));
    Canvas.MoveTo(ARect.Left + 3, y);
    Canvas.LineTo(ARect.Left + 6, y);
    shade += 7;
  }
}
