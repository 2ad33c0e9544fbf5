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

}  // namespace

void TXPStyle::DrawToolButton(TToolBar* Sender, TToolButton* Button, TCanvas& Canvas,
                              TCustomDrawState State, bool& DefaultDraw) {
  TCanvas& c = Canvas;
  if (ColorsChanged) ComputeWorkColors(c);
  const TColor barColor = ToTColor(Sender->palette().color(Sender->backgroundRole()));
  const bool transparent = BoolProperty(Sender, "Transparent", false);
  const bool list = BoolProperty(Sender, "List", false);
  const bool rtl = Button->isRightToLeft();
  const TColor back = HighColor ? LightenColor(barColor, 16) : barColor;
  const TColor hot =
      HighColor && !UseSystemColors() ? LightenColor(SelectColor(), 68) : WorkSelectColor;
  const TRect bounds = TRect::FromQRect(Button->geometry());
  const int index = IndexOf(Sender, Button);
  DefaultDraw = false;

  auto repaintSeparator = [&](const TToolButton* separator) {
    const TRect s = TRect::FromQRect(separator->geometry());
    c.SetBrushStyle(TBrushStyle::Solid);
    c.SetBrushColor(Rgb(back));
    if (!transparent) c.FillRect(s);
    if (Tag(separator) > 0) {
      c.SetPenColor(Darken(barColor, 30));
      const int x = s.Left + (s.Right - s.Left) / 2;
      c.MoveTo(x, s.Top + 2);
      c.LineTo(x, s.Bottom - 1);
    }
  };

  if (IsSeparatorStyle(Button->Style())) {
    // Here every separator paints itself; it takes the look that the
    // button after it gives it. Without such a button it keeps its own.
    const bool followed = index >= 0 && index + 1 < Sender->ButtonCount() &&
                          !IsSeparatorStyle(Sender->Button(index + 1)->Style());
    if (followed)
      repaintSeparator(Button);
    else
      DefaultDraw = true;
    return;
  }

  const bool dropDown = Button->Style() == tbsDropDown;
  const bool hasMenuItem = qobject_cast<TMenuItem*>(Button->defaultAction()) != nullptr;
  const bool hasDropdownMenu = Button->menu() != nullptr;
  const bool down = Button->isChecked();
  TRect r = bounds;
  c.SetBrushStyle(TBrushStyle::Solid);
  c.SetBrushColor(Rgb(back));
  if (!transparent) c.FillRect(r);

  bool fill = false, frame = false;
  if (State & cdsHot) {
    const bool latched = (State & cdsChecked) || down || (State & cdsSelected);
    c.SetBrushColor(Rgb(latched ? WorkCheckedAreaSelectColor : hot));
    fill = frame = true;
  } else if (State & cdsChecked) {
    c.SetBrushColor(Rgb(WorkCheckedAreaColor));
    fill = frame = true;
  } else if (State & cdsIndeterminate) {
    c.SetBrushColor(Rgb(hot));
    fill = true;
  } else if (hasMenuItem && State == 0) {
    c.SetBrushColor(Rgb(barColor));
    fill = !transparent;
  }
  r.Top += 1;
  if (fill) c.FillRect(r);
  if (frame) {
    c.SetPenColor(Rgb(WorkSelectBorderColor));
    const int l = bounds.Left, t = bounds.Top + 1, rt = bounds.Right - 1, b = bounds.Bottom - 1;
    if (dropDown) {
      FrameLines(c, l, t, rt - 13, b);
      FrameLines(c, rt - 13, t, rt, b);
    } else {
      FrameLines(c, l, t, rt, b);
    }
  }
  if ((hasMenuItem || hasDropdownMenu) && (State & cdsSelected))
    DrawTopItemSelection(Button, c, false, barColor, r);

  r = bounds;
  if (dropDown) {
    // A black triangle of 5, 3 and 1 pixels.
    c.SetBrushStyle(TBrushStyle::Solid);
    c.SetBrushColor(Qt::black);
    const int x = bounds.Right - 10;
    const int y = bounds.Top + (bounds.Bottom - bounds.Top - 3) / 2 + 1;
    for (int row = 0; row < 3; ++row) c.FillRect(TRect(x + row, y + row, x + 5 - row, y + row + 1));
  }

  // The icon from the hot, the disabled or the normal list.
  const int imageIndex = Button->ImageIndex();
  auto has = [&](const TImageList* images) {
    return images && imageIndex != -1 && imageIndex < images->Count();
  };
  const TImageList* images = nullptr;
  if ((State & cdsHot) && has(ImageListProperty(Sender, "HotImages")))
    images = ImageListProperty(Sender, "HotImages");
  else if ((State & cdsDisabled) && has(ImageListProperty(Sender, "DisabledImages")))
    images = ImageListProperty(Sender, "DisabledImages");
  else if (has(Sender->Images()))
    images = Sender->Images();
  int iw = 0;
  if (images) {
    QImage icon = NewBitmap(images->Width(), images->Height());
    if (!icon.isNull()) {
      icon.fill(icon.pixel(0, icon.height() - 1));
      QPainter p(&icon);
      p.drawPixmap(0, 0, images->Image(imageIndex));
    }
    iw = icon.width();
    if (dropDown) r.Right -= 12;
    if (!list) {
      r.Left = RoundEven((r.Right - r.Left - iw) / 2.0 + r.Left);
    } else if (rtl) {
      r.Right -= 3;
      r.Left = r.Right - iw;
    } else {
      r.Left += 3;
      r.Right = r.Left + iw;
    }
    r.Top += 2;
    r.Bottom = r.Top + icon.height() + 6;
    DrawItemIcon(Button, c, false, false, State & cdsChecked, Button->isEnabled(),
                 State & cdsSelected, State & cdsHot, r, icon);
  }

  if (BoolProperty(Sender, "ShowCaptions", false)) {
    const QString caption = Button->text();
    r = bounds;
    if (dropDown) r.Right -= 12;
    c.SetFont(Font().Font);
    unsigned format;
    if (!list) {
      r.Top = r.Bottom - c.TextHeight(caption) - 6;
      format = DT_CENTER;
    } else if (rtl) {
      r.Right -= iw + 7;
      format = DT_RIGHT | DT_VCENTER;
    } else {
      if (iw > 0) r.Left += iw + 6;
      format = DT_VCENTER;
    }
    if (hasMenuItem) format = DT_CENTER;
    if (rtl) format |= DT_RTLREADING;
    if (down && !Button->isEnabled()) r = r.Inflated(-1, -1);
    r.Top += (r.Height() - c.TextHeight(QStringLiteral("W"))) / 2;
    DrawItemText(Button, caption, QString(), c, r, State & cdsSelected, Button->isEnabled(), false,
                 hasMenuItem, rtl, Font(), format);
  }

  if (index > 0 && IsSeparatorStyle(Sender->Button(index - 1)->Style()))
    repaintSeparator(Sender->Button(index - 1));
  DefaultDraw = false;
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
