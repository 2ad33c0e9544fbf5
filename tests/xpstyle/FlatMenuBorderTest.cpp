// The flat frame of popup menus: the frame itself on an image, and the
// hook that paints it on a real popup window and leaves with the window.
#include <QApplication>
#include <QMenu>

#include "PainterTestSupport.h"
#include "xpstyle/FlatMenuBorder.h"

using namespace PainterTest;

namespace {

// Row 3 of the window (the first item's top row) carries a colour per
// column, everything else grey.
QColor RowColour(int x) { return QColor(10 + x, 100, 200 - x); }
QImage PaintedWindow(int w, int h) {
  QImage image = Blank(w, h, QColor(128, 128, 128));
  for (int x = 0; x < w; ++x) image.setPixelColor(x, 3, RowColour(x));
  return image;
}

TEST(FlatMenuFrame, FrameMarginsAndShadow) {
  auto style = MakeStyle();
  const int w = 60, h = 40;
  for (bool xp : {false, true}) {
    SCOPED_TRACE(xp ? "XP look" : "with shadow");
    style->IsWinXP = xp;
    QImage image = PaintedWindow(w, h);
    {
      TCanvas canvas(&image);
      PaintFlatMenuFrame(*style, canvas, QSize(w, h), false);
    }
    const QColor border = Q(style->MenuBorderColor), margin = Q(style->WorkIconBackColor);
    const int right = xp ? w : w - 2, bottom = xp ? h : h - 2;  // the frame's rectangle
    EXPECT_COLOR(image, 0, 0, border);
    EXPECT_COLOR(image, right - 1, bottom - 1, border);
    EXPECT_COLOR(image, 20, bottom - 1, border);
    // The two-pixel left margin in the icon column's colour.
    EXPECT_COLOR(image, 1, 20, margin);
    EXPECT_COLOR(image, 2, 20, margin);
    EXPECT_COLOR(image, 3, 20, QColor(128, 128, 128));
    // Rows 1 and 2 repeat row 3, whose first two columns are margin by now.
    for (int y : {1, 2}) {
      EXPECT_COLOR(image, 1, y, margin);
      EXPECT_COLOR(image, 10, y, RowColour(10));
      EXPECT_COLOR(image, right - 4, y, RowColour(right - 4));
    }
    if (xp) {
      // The bottom margin repeats it too; the right margin is the popup's colour.
      EXPECT_COLOR(image, 10, h - 3, RowColour(10));
      EXPECT_COLOR(image, 10, h - 2, RowColour(10));
      EXPECT_COLOR(image, w - 3, 20, Q(style->WorkColor));
      EXPECT_COLOR(image, w - 2, 20, Q(style->WorkColor));
    } else {
      // A two-pixel shadow below and to the right, leaving the corners.
      const QColor shadow = Q(style->MenuShadowColor);
      EXPECT_COLOR(image, w - 1, h - 1, shadow);
      EXPECT_COLOR(image, w - 2, 2, shadow);
      EXPECT_COLOR(image, 2, h - 2, shadow);
      EXPECT_COLOR(image, w - 1, 1, QColor(128, 128, 128));
      EXPECT_COLOR(image, 1, h - 1, QColor(128, 128, 128));
      EXPECT_COLOR(image, 10, h - 4, QColor(128, 128, 128));
    }
  }
}

TEST(FlatMenuFrame, HookPaintsOnTheWindowAndLeavesWithIt) {
  auto style = MakeStyle();
  style->IsWinXP = false;
  QMenu menu;
  menu.addAction("Eins");
  menu.addAction("Zwei");
  menu.popup(QPoint(100, 100));
  ASSERT_TRUE(menu.isVisible());

  style->DrawMenuBorder(&menu, false);
  ASSERT_NE(TFlatMenuWindowHook::Of(&menu), nullptr);
  // The shadow's window region: the window without its two-pixel corners.
  const QRegion mask = menu.mask();
  EXPECT_TRUE(mask.contains(QPoint(0, 0)));
  EXPECT_TRUE(mask.contains(QPoint(menu.width() - 1, menu.height() - 1)));
  EXPECT_FALSE(mask.contains(QPoint(menu.width() - 1, 0)));
  EXPECT_FALSE(mask.contains(QPoint(0, menu.height() - 1)));
  // A second request neither stacks a second hook nor repaints in a loop.
  style->DrawMenuBorder(&menu, false);
  EXPECT_EQ(menu.findChildren<TFlatMenuWindowHook*>().size(), 1);

  const QImage shown = menu.grab().toImage();
  EXPECT_COLOR(shown, 0, 0, Q(style->MenuBorderColor));
  EXPECT_COLOR(shown, menu.width() - 1, menu.height() - 1, Q(style->MenuShadowColor));

  // Re-entry while a frame is being painted is refused.
  QMenu other;
  other.addAction("Drei");
  other.popup(QPoint(300, 100));
  style->PaintingBorder = true;
  style->DrawMenuBorder(&other, false);
  EXPECT_EQ(TFlatMenuWindowHook::Of(&other), nullptr);
  style->PaintingBorder = false;
  style->DrawMenuBorder(nullptr, false);

  menu.hide();
  EXPECT_EQ(TFlatMenuWindowHook::Of(&menu), nullptr);
  EXPECT_TRUE(menu.mask().isEmpty());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(menu.findChildren<TFlatMenuWindowHook*>().isEmpty());
}

}  // namespace
