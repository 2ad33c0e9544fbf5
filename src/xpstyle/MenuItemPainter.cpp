// Owner-drawn menu items: measuring, composing an item off screen and
// copying it to the menu in one blit, and the pieces that the tool-button
// and button painters share (icon, caption, menu-bar selection).
#include <QActionGroup>
#include <QCursor>
#include <QMenu>
#include <QPainter>
#include <QWidget>

#include "toolkit/TImageList.h"
#include "toolkit/TMenuItem.h"
#include "xpstyle/PainterSupport.h"
#include "xpstyle/TXPStyle.h"
#include "xpstyle/TXPStyleManager.h"

namespace {

// What the painter needs to know about one item, gathered once per call.
struct TItemFacts {
  QString Caption;
  QString ShortCutText;
  bool Separator = false;
  bool Enabled = true;
  bool Checked = false;
  bool RadioItem = false;
  bool Default = false;
  bool HasSubItems = false;
  bool TopLevel = false;
  bool LastTopLevel = false;
  bool RightToLeft = false;
  TMainMenu* MainMenu = nullptr;
  TImageList* Images = nullptr;
  int ImageIndex = -1;
  QPixmap Bitmap;
  bool HasListImage() const { return Images && ImageIndex != -1; }
  bool HasBitmap() const { return Bitmap.width() > 0; }
};

TMainMenu* MainMenuOf(const TMenuItem* item) {
  const TMenuItem* top = item;
  while (top->Parent()) top = top->Parent();
  return qobject_cast<TMainMenu*>(top->parent());
}

// The image source: the item's own list (set by its parent item or menu),
// else the main menu's.
TImageList* ImageSourceOf(const TMenuItem* item, const TMainMenu* menu) {
  if (TImageList* list = item->Images()) return list;
  return menu ? menu->Images() : nullptr;
}

TItemFacts FactsOf(TMenuItem* item) {
  TItemFacts f;
  f.Caption = item->text();
  f.Separator = item->isSeparator() || f.Caption == QLatin1String("-");
  f.ShortCutText = item->shortcut().toString(QKeySequence::NativeText).trimmed();
  f.Enabled = item->isEnabled();
  f.Checked = item->isChecked();
  f.RadioItem = item->actionGroup() && item->actionGroup()->isExclusive();
  if (auto* menu = qobject_cast<QMenu*>(item->parent())) f.Default = menu->defaultAction() == item;
  f.HasSubItems = !item->Items().isEmpty();
  f.MainMenu = MainMenuOf(item);
  if (f.MainMenu) {
    const QList<TMenuItem*> top = f.MainMenu->Items();
    f.TopLevel = top.contains(item);
    f.LastTopLevel = f.TopLevel && top.constLast() == item;
    f.RightToLeft = f.MainMenu->isRightToLeft();
  } else if (auto* menu = qobject_cast<QMenu*>(item->parent())) {
    f.RightToLeft = menu->isRightToLeft();
  }
  f.Images = ImageSourceOf(item, f.MainMenu);
  f.ImageIndex = item->ImageIndex();
  f.Bitmap = PixmapProperty(item, "Bitmap");
  return f;
}

// A fresh bitmap of w x h filled with the colour of its own bottom-left
// pixel, with `image` drawn on it at (0, 0), transparent parts left alone.
QImage IconBitmap(int w, int h, const QPixmap& image) {
  QImage icon = NewBitmap(w, h);
  if (w <= 0 || h <= 0) return icon;
  icon.fill(icon.pixel(0, h - 1));
  QPainter p(&icon);
  p.drawPixmap(0, 0, image);
  return icon;
}

// The width a popup item's text needs as DrawMenuItem places it: the
// caption with its leading blank, 3 pixels into the text rectangle that
// starts after the icon column (or after a wider icon and 4 pixels), the
// shortcut ending 10 pixels before the right edge, and the arrow's room.
// The caption's own measure (text + 5 + icon) falls a few pixels short of
// that in most fonts: the blank alone takes 3 or 4, and a caption measured
// with its "&" less the "&" alone may be narrower than the caption shown.
int PopupTextWidth(const TItemFacts& f, const TCanvas& canvas, int iconColumn) {
  const int iconW = f.HasListImage() ? f.Images->Width() : f.HasBitmap() ? f.Bitmap.width() : 0;
  const int textLeft = (iconW > iconColumn ? iconW + 4 : iconColumn) + 3;
  int w = textLeft + canvas.TextWidth(QLatin1Char(' ') + StripPrefix(f.Caption));
  if (!f.ShortCutText.isEmpty()) w += canvas.TextWidth(f.ShortCutText + QLatin1Char(' ')) + 10;
  if (f.HasSubItems) w += 6;
  return w;
}

// The menu bar's colour while painting: MenuBarColor when the component
// draws the bar, else the working colour.
TColor MenuBarShade(const TXPStyle& style) {
  return style.DrawMenuBar() ? style.MenuBarColor() : style.WorkMenuBarColor;
}

}  // namespace

QSize TXPStyle::MenuImageSize(TMenuItem* Item, TMainMenu* M) {
  const TItemFacts f = FactsOf(Item);
  QSize size(0, 0);
  const bool viaMainMenu = M && M->Images() && f.ImageIndex != -1;
  if (viaMainMenu || f.HasListImage()) {
    const TImageList* list = f.Images ? f.Images : M->Images();
    size = QSize(list->Width(), list->Height());
  } else if (f.HasBitmap()) {
    size = f.Bitmap.size();
  }
  if (!M) size.setWidth(std::max(size.width(), IconWidth()));
  return size;
}

void TXPStyle::MeasureMenuItem(TMenuItem* Sender, TCanvas& ACanvas, int& Width, int& Height) {
  if (!Active() || !Sender) return;
  const TItemFacts f = FactsOf(Sender);
  QString s = f.Separator ? QString() : f.Caption;
  if (!f.ShortCutText.isEmpty()) s += f.ShortCutText + QStringLiteral("WWW");
  ACanvas.SetFont(Font().Font);
  int w = ACanvas.TextWidth(s) + 5;
  if (s.contains(QLatin1Char('&'))) w -= ACanvas.TextWidth(QStringLiteral("&"));
  if (!f.TopLevel && f.HasSubItems) w += 6;
  const QSize image = MenuImageSize(Sender, f.TopLevel ? f.MainMenu : nullptr);
  w += image.width();
  if (!f.TopLevel && !f.Separator) w = std::max(w, PopupTextWidth(f, ACanvas, IconWidth()));
  Width = std::max(Width, w);
  if (f.Separator) {
    Height = 4;
    return;
  }
  const int th = ACanvas.TextHeight(s);
  const int h = std::max(th + RoundEven(th * 0.75), image.height() + 6);
  Height = std::max(Height, h);
}

void TXPStyle::MenuItemDrawHandler(TMenuItem* Sender, TCanvas& ACanvas, const TRect& ARect,
                                   bool Selected) {
  if (!Active()) return;
  try {
    DrawMenuItem(Sender, ACanvas, ARect, Selected);
  } catch (...) {
    // A failing item must not take the menu down; it stays as drawn so far.
  }
}

void TXPStyle::DrawGradient(TCanvas& C, const TRect& R, bool RightToLeft) {
  int step = 0;
  auto column = [&](int x, bool steep) {
    step = std::min(step + (steep ? 3 : 1), 96);
    C.SetBrushStyle(TBrushStyle::Solid);
    C.SetBrushColor(Lighten(WorkIconBackColor, step));
    C.FillRect(TRect(x, R.Top, x + 1, R.Bottom));
  };
  if (!RightToLeft) {
    for (int x = R.Left; x <= R.Right; ++x) column(x, x > R.Left && x < R.Left + IconWidth() + 5);
  } else {
    for (int x = R.Right - 1; x >= R.Left; --x)
      column(x, x > R.Right - IconWidth() + 5 && x < R.Right);
  }
}

void TXPStyle::DrawTopItemSelection(QObject* Sender, TCanvas& C, bool RightToLeft, TColor BarColor,
                                    TRect R) {
  C.SetBrushStyle(TBrushStyle::Solid);
  C.SetBrushColor(Rgb(WorkSelectColor));
  C.FillRect(R);
  C.SetPenColor(Rgb(WorkSelectBorderColor));
  const int l = R.Left, t = R.Top, rt = R.Right, b = R.Bottom;
  const bool fromMenuItem = Sender && Sender->inherits("TMenuItem");
  if (RightToLeft || !HighColor || !fromMenuItem) {
    C.Polyline({{l, b - 1}, {l, t}, {rt - 3, t}, {rt - 3, b}});
    C.SetBrushColor(Darken(BarColor, 70));
    C.FillRect(TRect(rt - 2, t + 2, rt, b));
    C.SetBrushColor(Rgb(BarColor));
    C.FillRect(TRect(rt - 2, t, rt, t + 2));
    return;
  }
  // A soft shadow along the right edge.
  C.Polyline({{l, b - 1}, {l, t}, {rt - 8, t}, {rt - 8, b}});
  const TColor d = MenuBarShade(*this);
  const struct {
    TRect Box;
    int Amount;
  } shades[] = {{TRect(rt - 7, t, rt, b), 10},
                {TRect(rt - 7, t + 3, rt - 2, b), 30},
                {TRect(rt - 7, t + 5, rt - 3, b), 60},
                {TRect(rt - 7, t + 6, rt - 5, b), 100}};
  for (const auto& shade : shades) {
    C.SetBrushColor(Darken(d, shade.Amount));
    C.FillRect(shade.Box);
  }
  C.SetPenColor(Rgb(d));
  C.Polyline({{rt - 5, t + 1}, {rt - 1, t + 1}, {rt - 1, t + 6}});
  C.Polyline({{rt - 3, t + 2}, {rt - 2, t + 2}, {rt - 2, t + 3}, {rt - 3, t + 3}});
  C.SetPenColor(Darken(d, 10));
  C.Polyline({{rt - 6, t + 3}, {rt - 3, t + 3}, {rt - 3, t + 6}, {rt - 4, t + 6}, {rt - 4, t + 3}});
  C.SetPenColor(Darken(d, 30));
  C.Polyline({{rt - 5, t + 5}, {rt - 4, t + 5}, {rt - 4, t + 9}});
  C.SetPenColor(Darken(d, 40));
  C.Polyline({{rt - 6, t + 5}, {rt - 6, t + 7}});
}

void TXPStyle::DrawItemIcon(QObject* Sender, TCanvas& Canvas, bool RightToLeft, bool TopLevel,
                            bool Checked, bool Enabled, bool Pressed, bool Selected,
                            const TRect& Rect, QImage& Bitmap) {
  if (Bitmap.width() <= 0) return;
  int x = Rect.Left, y = Rect.Top + 1;
  if (Sender && Sender->inherits("TMenuItem")) {
    y = Rect.Top + 3;
    if (Bitmap.width() < IconWidth())
      x = Rect.Left + (IconWidth() - Bitmap.width()) / 2 - 1;
    else
      x = RightToLeft ? Rect.Right - Bitmap.width() - 2 : Rect.Left + 2;
  }
  if (TopLevel) x = RightToLeft ? Rect.Right - Bitmap.width() - 5 : Rect.Left + 1;
  if (Selected && TopLevel && Enabled && !Pressed) {
    x -= 1;
    y -= 2;
  } else if (Selected && !TopLevel && Enabled && !Checked && !Pressed) {
    x -= 1;
    y -= 1;
  }
  if (!Selected && Enabled && !Checked && HighColor) DimBitmap(Bitmap, DimLevel());
  if (!Enabled) {
    GrayBitmap(Bitmap, GrayLevel());
    DimBitmap(Bitmap, 40);
  }
  if (Selected && Enabled && !Checked) {
    const bool toolButton = Sender && Sender->inherits("TToolButton");
    const TColor s = toolButton && HighColor && !UseSystemColors() ? LightenColor(SelectColor(), 68)
                                                                   : WorkSelectColor;
    DrawBitmapShadow(Bitmap, Canvas, x + 2, y + 2, DarkenColor(s, 50));
  }
  Canvas.DrawAutoTransparent(x, y, Bitmap);
}

void TXPStyle::DrawCheckMark(TMenuItem* Item, bool Selected, const TRect& Rect, TCanvas& Canvas,
                             bool HasImage, bool Enabled) {
  const bool checked = Item->isChecked();
  const bool radio = Item->actionGroup() && Item->actionGroup()->isExclusive();
  auto checkColours = [&] {
    if (!Enabled) {
      // The brush keeps its colour: normally the icon column's.
      Canvas.SetPenColor(Rgb(WorkDisabledColor));
    } else {
      Canvas.SetPenColor(Rgb(WorkSelectBorderColor));
      Canvas.SetBrushColor(Rgb(Selected ? WorkCheckedAreaSelectColor : WorkCheckedAreaColor));
    }
    Canvas.SetBrushStyle(TBrushStyle::Solid);
  };
  if (!checked) return;
  if (radio) {
    checkColours();
    if (HasImage) {
      Canvas.RoundRect(Rect, 6, 6);
    } else {
      Canvas.Ellipse(Rect);
      Canvas.SetBrushColor(Canvas.PenColor());
      Canvas.Ellipse(Rect.Inflated(-2, -2));
    }
    return;
  }
  checkColours();
  if (HasImage) {
    Canvas.Rectangle(Rect);
    return;
  }
  Canvas.SetPenColor(Rgb(Enabled ? WorkCheckedColor : WorkDisabledColor));
  Canvas.Rectangle(Rect);
  Canvas.SetPenColor(Enabled ? QColor(Qt::black) : Rgb(WorkDisabledColor));
  const int l = Rect.Left, t = Rect.Top, rt = Rect.Right, b = Rect.Bottom;
  Canvas.Polyline({{l + 1, t + 5}, {l + 4, b - 2}});
  Canvas.Polyline({{l + 2, t + 5}, {l + 4, b - 3}});
  Canvas.Polyline({{l + 2, t + 4}, {l + 5, b - 3}});
  Canvas.Polyline({{l + 4, b - 3}, {rt + 2, t - 1}});
  Canvas.Polyline({{l + 4, b - 2}, {rt - 2, t + 3}});
}

void TXPStyle::DrawItemText(QObject* Sender, const QString& Text, const QString& ShortCutText,
                            TCanvas& Canvas, TRect TextRect, bool Selected, bool Enabled,
                            bool Default, bool TopLevel, bool RightToLeft, const TStyleFont& Font,
                            unsigned Format) {
  Canvas.SetFont(Font.Font);
  TColor colour = Selected ? WorkSelectFontColor : Font.Color;
  if (!Enabled) {
    colour = WorkDisabledColor;
    if (Sender && Sender->inherits("TToolButton")) {
      // Through a scratch bitmap in the current brush colour.
      TextRect.Top += (TextRect.Height() - Canvas.TextHeight(QStringLiteral("W"))) / 2;
      if (TextRect.IsEmpty()) return;
      QImage scratch = NewBitmap(TextRect.Width(), TextRect.Height());
      scratch.fill(Canvas.BrushColor());
      {
        TCanvas sc(&scratch);
        sc.SetFont(Font.Font);
        sc.SetFontColor(Rgb(colour));
        sc.SetBkModeTransparent(true);
        TRect local(0, 0, TextRect.Width(), TextRect.Height());
        sc.DrawText(Text, local, Format | DT_EXPANDTABS | DT_VCENTER);
      }
      Canvas.BitBlt(TextRect.Left, TextRect.Top, TextRect.Width(), TextRect.Height(), scratch, 0, 0,
                    TRasterOp::SrcCopy);
      return;
    }
  }
  if (TopLevel && Selected && UseSystemColors()) colour = ContrastTextColor(WorkIconBackColor);
  Canvas.SetFontColor(Rgb(colour));
  Canvas.SetBkModeTransparent(true);
  Format |= DT_EXPANDTABS;
  if (Default && Enabled) {
    // The bold look: four passes, each in the darkened colour of the pixel
    // under the text rectangle's corner, then the caption itself.
    const struct {
      int Left, Top, Right, Amount;
    } passes[] = {{1, 0, 0, 30}, {1, 2, 1, 30}, {0, 1, 0, 40}, {1, 1, 1, 60}};
    for (const auto& pass : passes) {
      TRect r(TextRect.Left + pass.Left, TextRect.Top + pass.Top, TextRect.Right + pass.Right,
              TextRect.Bottom);
      Canvas.SetFontColor(Darken(Canvas.Pixel(r.Left, r.Top), pass.Amount));
      Canvas.DrawText(Text, r, Format);
    }
    Canvas.SetFontColor(Rgb(colour));
  }
  TRect r = TextRect;
  Canvas.DrawText(Text, r, Format);
  if (!ShortCutText.isEmpty()) {
    TRect s = TextRect;
    const QString shortcut = ShortCutText + QLatin1Char(' ');
    if (!RightToLeft) {
      s.Right -= 10;
      Canvas.DrawText(shortcut, s, Format | DT_RIGHT);
    } else {
      s.Left += 10;
      Canvas.DrawText(shortcut, s, Format & ~unsigned(DT_RIGHT));
    }
  }
}

bool TXPStyle::CursorInRect(QWidget* Form, const TRect& R) {
  if (!Form) return false;
  const QPoint p = QCursor::pos() - Form->mapToGlobal(QPoint(0, 0));
  return p.x() >= R.Left && p.x() <= R.Right - 1 && p.y() >= R.Top && p.y() <= R.Bottom - 2;
}

// ---- DrawMenuItem, step by step ----

namespace {

// Where one item is composed and where it goes.
struct TItemGeometry {
  QPoint Origin;  // the buffer's top-left corner on the menu
  QSize BufferSize;
  TRect R;  // the item in the buffer
  TRect IconRect, CheckRect, TextRect;
};

// Steps 1 and 2: the buffer, with four extra columns on the left that
// cover the popup's margin; a menu-bar item has none.
TItemGeometry PlaceBuffer(const TItemFacts& f, const TRect& ARect) {
  TItemGeometry g;
  g.Origin = QPoint(ARect.Left - 4, ARect.Top);
  g.R = TRect(4, 0, ARect.Width() + 4, ARect.Height());
  g.BufferSize = QSize(g.R.Right, g.R.Bottom);
  if (f.TopLevel) {
    g.R.Left = 0;
    g.Origin.setX(ARect.Left);
    g.R.Right -= 4;
    g.BufferSize.setWidth(g.R.Right);
    g.R.Bottom -= 1;
  }
  return g;
}

// Step 4: the icon bitmap; an image-list image replaces the item's own
// bitmap.
QImage ItemIcon(const TItemFacts& f) {
  QImage icon;
  if (f.HasBitmap()) icon = IconBitmap(f.Bitmap.width(), f.Bitmap.height(), f.Bitmap);
  if (f.HasListImage())
    icon = IconBitmap(f.Images->Width(), f.Images->Height(), f.Images->Image(f.ImageIndex));
  return icon;
}

// Steps 5 to 7: the icon column, the check mark's box and the text
// rectangle, from R and the icon's width.
void PlaceIconCheckAndText(const TItemFacts& f, int iconW, int iw, TItemGeometry& g) {
  const TRect& r = g.R;
  const bool rtl = f.RightToLeft;
  g.IconRect = rtl ? TRect(r.Right - iw, r.Top, r.Right, r.Bottom)
                   : TRect(r.Left, r.Top, r.Left + iw, r.Bottom);

  const TRect& icon = g.IconRect;
  if (f.HasListImage() || f.HasBitmap()) {
    g.CheckRect = TRect(icon.Left + 1, icon.Top + 2, icon.Right - 3, icon.Bottom - 2);
  } else {
    const int l = icon.Left + (icon.Width() - 10) / 2;
    const int t = icon.Top + (icon.Height() - 10) / 2;
    g.CheckRect = TRect(l, t, l + 10, t + 10);
  }
  if (iconW > iw) {
    if (rtl)
      g.CheckRect.Left = g.CheckRect.Right - iconW;
    else
      g.CheckRect.Right = g.CheckRect.Left + iconW;
  }
  if (f.TopLevel) g.CheckRect = g.CheckRect.Offset(0, -1);

  TRect& text = g.TextRect;
  text = TRect(0, r.Top, 0, r.Bottom);
  if (!rtl) {
    text.Left = f.TopLevel ? r.Left + 4 : r.Left + iw;
    if (text.Left < r.Left + iconW) text.Left = r.Left + iconW + 4;
    text.Right = r.Right;
  } else {
    text.Left = r.Left;
    text.Right = f.TopLevel ? icon.Right - 4 : icon.Right - iw;
    if (r.Right - iconW < text.Right) text.Right = r.Right - iconW - 8;
  }
  if (f.TopLevel) {
    if (!f.HasListImage() && !f.HasBitmap())
      text = r;
    else if (rtl)
      text.Right += 5;
    else
      text.Left -= 5;
  }
}

// Step 8: the background. With DrawMenuBar the bar takes MenuBarColor, and
// so does the bar right of the last item.
void PaintItemBackground(TXPStyle& style, const TItemFacts& f, TCanvas& c, const TItemGeometry& g) {
  const TRect& r = g.R;
  c.SetBrushStyle(TBrushStyle::Solid);
  if (f.TopLevel) {
    const QColor bar = Rgb(MenuBarShade(style));
    c.SetBrushColor(bar);
    c.SetPenColor(bar);
    c.FillRect(r);
    if (style.DrawMenuBar()) {
      QWidget* owner = f.MainMenu ? f.MainMenu->window() : nullptr;
      if (f.LastTopLevel && f.RightToLeft)
        c.Rectangle(3, r.Top, r.Right, r.Bottom);
      else if (f.LastTopLevel)
        c.Rectangle(r.Left, r.Top, (owner ? owner->width() : r.Right) + 5, r.Bottom);
      else if (f.RightToLeft)
        c.Rectangle(r.Left, r.Top, r.Right + 7, r.Bottom);
    }
  } else if (style.HighColor && style.Gradient()) {
    style.DrawGradient(c, TRect(r.Left, r.Top, r.Right + 2, r.Bottom), f.RightToLeft);
  } else {
    c.SetBrushColor(Rgb(style.WorkColor));
    c.FillRect(TRect(r.Left - 4, r.Top, r.Right, r.Bottom));
    c.SetBrushColor(Rgb(style.WorkIconBackColor));
    c.FillRect(g.IconRect);
  }
}

// Steps 9 and 10: the selection, or the hot tracking of a menu-bar item.
// True when the item counts as highlighted.
bool PaintItemSelection(TXPStyle& style, TMenuItem* item, const TItemFacts& f, TCanvas& c,
                        const TItemGeometry& g, bool selected) {
  const TRect& r = g.R;
  if (selected && style.DrawSelect()) {
    c.SetBrushStyle(TBrushStyle::Solid);
    if (f.TopLevel) {
      style.DrawTopItemSelection(item, c, f.RightToLeft, style.MenuBarColor(), r);
      return true;
    }
    if (!f.Enabled) return false;
    const TRect s(r.Left, r.Top + 1, r.Right - (style.FlatMenu() ? 1 : 0), r.Bottom - 1);
    c.SetBrushColor(Rgb(style.WorkSelectColor));
    c.FillRect(s);
    c.SetBrushStyle(TBrushStyle::Clear);
    c.SetPenColor(Rgb(style.WorkSelectBorderColor));
    c.RoundRect(s, 0, 0);
    c.SetBrushStyle(TBrushStyle::Solid);
    return true;
  }
  if (!selected && f.TopLevel && f.Enabled && style.IsNT && f.MainMenu &&
      style.CursorInRect(f.MainMenu, r.Offset(g.Origin.x(), g.Origin.y()))) {
    c.SetBrushStyle(TBrushStyle::Solid);
    c.SetBrushColor(Rgb(style.WorkSelectColor));
    c.SetPenColor(Rgb(style.WorkSelectBorderColor));
    c.Rectangle(r.Left, r.Top, r.Right - 7, r.Bottom);
    return true;
  }
  return false;
}

// Step 13: the separator's line at the rounded middle of the text
// rectangle, 7 pixels in from the icon's side.
void PaintSeparatorLine(const TXPStyle& style, const TItemFacts& f, TCanvas& c, const TRect& text) {
  c.SetPenColor(Rgb(style.WorkSeparatorColor));
  const int y = text.Top + RoundEven((text.Bottom - text.Top) / 2.0);
  if (!f.RightToLeft) {
    c.MoveTo(text.Left + 7, y);
    c.LineTo(text.Right, y);
  } else {
    c.MoveTo(text.Left, y);
    c.LineTo(text.Right - 7, y);
  }
}

// Step 14: the caption (with its leading blank) and the shortcut, centred
// on the height of a "W".
void PaintItemCaption(TXPStyle& style, TMenuItem* item, const TItemFacts& f, TCanvas& c, TRect text,
                      bool selected) {
  unsigned format = 0;
  if (!f.RightToLeft) {
    text.Left += 3;
  } else {
    text.Right -= 3;
    format = DT_RIGHT | DT_RTLREADING;
  }
  text.Top += (text.Height() - c.TextHeight(QStringLiteral("W"))) / 2;
  style.DrawItemText(item, QLatin1Char(' ') + f.Caption, f.ShortCutText, c, text, selected,
                     f.Enabled, f.Default, f.TopLevel, f.RightToLeft, style.Font(), format);
}

// Step 16: once the popup window has painted itself, its flat frame.
void RequestFlatBorder(const TXPStyle& style, TMenuItem* item, const TItemFacts& f,
                       TCanvas& target) {
  if (!style.FlatMenu() || f.TopLevel || !ManagerInstance) return;
  QWidget* window = target.Window();
  if (!window)
    ManagerInstance->PostBorderMessage(TXPStyleManager::MenuItemBorderMessage, 0, item);
  else if (window != style.Form())
    ManagerInstance->PostBorderMessage(TXPStyleManager::MenuWindowBorderMessage,
                                       f.RightToLeft ? 1 : 0, window);
}

}  // namespace

void TXPStyle::DrawMenuItem(TMenuItem* Sender, TCanvas& ACanvas, TRect ARect, bool Selected) {
  if (!Sender) return;
  const TItemFacts f = FactsOf(Sender);
  TItemGeometry g = PlaceBuffer(f, ARect);
  if (g.BufferSize.width() <= 0 || g.BufferSize.height() <= 0) return;
  QImage buffer = NewBitmap(g.BufferSize.width(), g.BufferSize.height());
  {
    TCanvas c(&buffer);
    c.SetBitsPerPixel(ACanvas.BitsPerPixel());
    if (ColorsChanged) ComputeWorkColors(c);
    c.SetFont(Font().Font);
    c.SetFontColor(Rgb(Font().Color));
    g.R.Bottom += 1;
    QImage icon = ItemIcon(f);
    const int iconW = icon.isNull() ? 0 : icon.width();
    PlaceIconCheckAndText(f, iconW, IconWidth(), g);
    PaintItemBackground(*this, f, c, g);
    const bool highlighted = PaintItemSelection(*this, Sender, f, c, g, Selected);
    if (f.Checked || f.RadioItem)
      DrawCheckMark(Sender, Selected, g.CheckRect, c, f.HasListImage() || f.HasBitmap(), f.Enabled);
    if (iconW > 0)
      DrawItemIcon(Sender, c, f.RightToLeft, f.TopLevel, f.Checked, f.Enabled, false,
                   Selected || highlighted, g.IconRect, icon);
    if (f.Separator)
      PaintSeparatorLine(*this, f, c, g.TextRect);
    else
      PaintItemCaption(*this, Sender, f, c, g.TextRect, Selected);
  }
  ACanvas.BitBlt(g.Origin.x(), g.Origin.y(), buffer.width(), buffer.height(), buffer, 0, 0,
                 TRasterOp::SrcCopy);
  RequestFlatBorder(*this, Sender, f, ACanvas);
}
