// The visual-styles header painter: handles, and pixels of each part and
// state painted into an image.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "platform/gui/VisualStyles.h"

namespace {

using VisualStyles::HeaderColors;

// Magenta paper: any pixel that keeps this color was not painted.
const QColor Paper(0xFF, 0x00, 0xFF);
// The item covers x 10 to 69 and y 10 to 29, so probes at x 9, x 70 and y 30 must stay paper.
const QRect Item(10, 10, 60, 20);  // GDI (10, 10, 70, 30)

// Paints one header part and state into a fresh 100 by 50 image, optionally clipped.
QImage Paint(int part, int state, const QRect* clip = nullptr) {
  QImage img(100, 50, QImage::Format_RGB32);
  img.fill(Paper);
  QPainter p(&img);
  DrawThemeBackground(OpenThemeData("header"), p, part, state, Item, clip);
  return img;
}

TEST(HeaderPainterTest, HandlesAreKeptPerClassUntilTheThemeChanges) {
  ASSERT_TRUE(VisualStyles::Enabled());
  HTHEME a = OpenThemeData("header");
  ASSERT_NE(a, nullptr);
  // A differently cased class name returns the same handle, and an unknown class gets none.
  EXPECT_EQ(OpenThemeData("Header"), a);
  EXPECT_EQ(OpenThemeData("button"), nullptr);

  // Turning visual styles off makes the handle kept above stale, and no new one is handed out.
  VisualStyles::SetEnabled(false);
  EXPECT_FALSE(IsThemeHandleCurrent(a));
  EXPECT_EQ(OpenThemeData("header"), nullptr);
  // A stale handle draws nothing.
  QImage img(20, 20, QImage::Format_RGB32);
  img.fill(Paper);
  {
    QPainter p(&img);
    DrawThemeBackground(a, p, VisualStyles::HP_HEADERITEM, VisualStyles::HIS_NORMAL,
                        QRect(0, 0, 20, 20));
  }
  // The stale handle left the paper untouched.
  EXPECT_EQ(img.pixelColor(5, 5), Paper);

  VisualStyles::SetEnabled(true);
  // Turning styles on again gives a handle that counts as current.
  HTHEME b = OpenThemeData("header");
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(IsThemeHandleCurrent(b));
}

TEST(HeaderPainterTest, PixelsOfEachPartAndState) {
  const auto& c = HeaderColors();
  struct TProbe {
    int X, Y;
    QColor Expected;
  };
  struct TCase {
    const char* Name;
    int Part, State;
    std::vector<TProbe> Probes;
  };
  using namespace VisualStyles;
  // Probe points per case. In the normal item, the bottom three rows carry the three shadow
  // colors, columns 68 and 69 carry the divider only in the middle rows, and the face shows above
  // and below it.
  const std::vector<TCase> cases = {
      {"normal item",
       HP_HEADERITEM,
       HIS_NORMAL,
       {{12, 12, c.Face},
        {12, 27, c.Shadow[0]},
        {12, 28, c.Shadow[1]},
        {12, 29, c.Shadow[2]},
        {68, 15, c.Divider},
        {69, 15, c.DividerLight},
        {68, 12, c.Face},
        {68, 26, c.Face},
        {9, 15, Paper},
        {70, 15, Paper},
        {12, 30, Paper}}},
      {"hot item",
       HP_HEADERITEM,
       HIS_HOT,
       {{12, 12, c.HotFace}, {40, 27, c.HotLine[0]}, {40, 29, c.HotLine[2]}, {68, 15, c.Divider}}},
      {"pressed item",
       HP_HEADERITEM,
       HIS_PRESSED,
       {{10, 15, c.PressedEdge},
        {40, 10, c.PressedEdge},
        {40, 20, c.PressedFace},
        {68, 15, c.PressedFace},
        {40, 29, c.PressedFace}}},
      {"background",
       HP_HEADERBACKGROUND,
       HIS_HOT,
       {{12, 12, c.Face},
        {12, 29, c.Face},
        {69, 12, c.BackgroundEdge},
        {69, 29, c.BackgroundEdge}}},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.Name);
    const QImage img = Paint(t.Part, t.State);
    for (const TProbe& p : t.Probes)
      EXPECT_EQ(img.pixelColor(p.X, p.Y), p.Expected) << "at " << p.X << "," << p.Y;
  }
}

TEST(HeaderPainterTest, DrawingStaysInsideTheClipRectangle) {
  // The clip covers x and y 10 to 29, so at x 40 the item is not drawn and the paper stays.
  const QRect clip(10, 10, 20, 20);
  const QImage img = Paint(VisualStyles::HP_HEADERITEM, VisualStyles::HIS_NORMAL, &clip);
  EXPECT_EQ(img.pixelColor(12, 12), HeaderColors().Face);
  EXPECT_EQ(img.pixelColor(40, 12), Paper);
}

}  // namespace
