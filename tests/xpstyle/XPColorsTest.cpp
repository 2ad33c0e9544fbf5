// The colour helpers against hand-computed values. System colours resolve
// through the XP scheme: clBtnFace #ECE9D8 (236, 233, 216), clHighlight
// #316AC5 (49, 106, 197), clBtnShadow #ACA899 (172, 168, 153).
#include <gtest/gtest.h>

#include <QImage>

#include "platform/gui/Canvas.h"
#include "xpstyle/XPColors.h"

namespace {

struct TColorCase {
  const char* Name;
  TColor Input;
  int Amount;
  TColor Expected;
};

// Uses the case's Name as the test name, so each table row is reported on its own.
std::string CaseName(const ::testing::TestParamInfo<TColorCase>& info) { return info.param.Name; }

class Lighten : public ::testing::TestWithParam<TColorCase> {};
TEST_P(Lighten, Value) {
  EXPECT_EQ(LightenColor(GetParam().Input, GetParam().Amount), GetParam().Expected);
}
// In every row each channel moves towards 255 by Amount percent of its distance from 255, and
// halves round to the even neighbour. In OnePercentTies, 205 gains 0.5 → 0, 105 gains 1.5 → 2 and
// 5 gains 2.5 → 2.
INSTANTIATE_TEST_SUITE_P(
    Table, Lighten,
    ::testing::Values(
        // 19*0.86 = 16.34, 22*0.86 = 18.92, 39*0.86 = 33.54
        TColorCase{"BtnFace86", clBtnFaceValue, 86, RGBColor(252, 252, 250)},
        // 19*0.16 = 3.04, 22*0.16 = 3.52, 39*0.16 = 6.24
        TColorCase{"BtnFace16", clBtnFaceValue, 16, RGBColor(239, 237, 222)},
        // 206*0.68 = 140.08, 149*0.68 = 101.32, 58*0.68 = 39.44
        TColorCase{"Highlight68", clHighlightValue, 68, RGBColor(189, 207, 236)},
        TColorCase{"Highlight80", clHighlightValue, 80, RGBColor(214, 225, 243)},
        // green 149*0.5 = 74.5 rounds to the even 74
        TColorCase{"Highlight50HalfToEven", clHighlightValue, 50, RGBColor(152, 180, 226)},
        TColorCase{"BtnShadow10", clBtnShadowValue, 10, RGBColor(180, 177, 163)},
        // blue 102*0.25 = 25.5 rounds to the even 26
        TColorCase{"BtnShadow25", clBtnShadowValue, 25, RGBColor(193, 190, 179)},
        // 0.5 -> 0, 1.5 -> 2, 2.5 -> 2: ties go to the even neighbour
        TColorCase{"TiesToEven", RGBColor(254, 252, 250), 50, RGBColor(254, 254, 252)},
        TColorCase{"OnePercentTies", RGBColor(205, 105, 5), 1, RGBColor(205, 107, 7)},
        TColorCase{"CappedAt100", RGBColor(10, 20, 30), 150, RGBColor(255, 255, 255)},
        TColorCase{"Zero", RGBColor(10, 20, 30), 0, RGBColor(10, 20, 30)}),
    CaseName);

class Darken : public ::testing::TestWithParam<TColorCase> {};
TEST_P(Darken, Value) {
  EXPECT_EQ(DarkenColor(GetParam().Input, GetParam().Amount), GetParam().Expected);
}
// The rows fit subtracting Amount from each channel and adding two to green, clamped to 0..255.
// For example, 233 − 90 + 2 = 145, and 255 − 1 + 2 becomes 255.
INSTANTIATE_TEST_SUITE_P(
    Table, Darken,
    ::testing::Values(
        TColorCase{"BtnFace90", clBtnFaceValue, 90, RGBColor(146, 145, 126)},
        TColorCase{"BtnFace76", clBtnFaceValue, 76, RGBColor(160, 159, 140)},
        TColorCase{"GreenPlusTwo", RGBColor(100, 100, 100), 0, RGBColor(100, 102, 100)},
        TColorCase{"GreenClampedHigh", RGBColor(255, 255, 255), 1, RGBColor(254, 255, 254)},
        TColorCase{"ClampedLow", RGBColor(10, 1, 5), 20, RGBColor(0, 0, 0)}),
    CaseName);

class Gray : public ::testing::TestWithParam<TColorCase> {};
TEST_P(Gray, Value) {
  EXPECT_EQ(GrayColor(GetParam().Input, GetParam().Amount), GetParam().Expected);
}
// The channels' truncated mean plus Amount, at most 240, in all three channels. In Truncates, 11
// div 3 = 3.
INSTANTIATE_TEST_SUITE_P(Table, Gray,
                         ::testing::Values(
                             // (236 + 233 + 216) div 3 = 228
                             TColorCase{"BtnFace10", clBtnFaceValue, 10, RGBColor(238, 238, 238)},
                             TColorCase{"CappedAt240", RGBColor(255, 255, 255), 10,
                                        RGBColor(240, 240, 240)},
                             TColorCase{"Truncates", RGBColor(3, 4, 4), 0, RGBColor(3, 3, 3)}),
                         CaseName);

TEST(XPColors, ContrastTextColorKeepsTheFontColourOnLightBackgrounds) {
  const TColor font = RGBColor(1, 2, 3);
  EXPECT_EQ(ContrastTextColor(clBtnFaceValue, font), font);       // (236 + 216) / 2 > 150
  EXPECT_EQ(ContrastTextColor(RGBColor(0, 201, 0), font), font);  // green above 200
  // Green of exactly 200 is not above the limit and (0 + 0) / 2 is not above 150, so the
  // background itself is lightened by 90 %.
  EXPECT_EQ(ContrastTextColor(RGBColor(0, 200, 0), font), LightenColor(RGBColor(0, 200, 0), 90));
  // (49 + 197) / 2 = 123, green 106: lightened by 90 %.
  EXPECT_EQ(ContrastTextColor(clHighlightValue, font), RGBColor(234, 240, 249));
}

TEST(XPColors, BitmapsAreMappedPixelByPixel) {
  QImage image(3, 2, QImage::Format_RGB32);
  image.fill(QColor(100, 100, 100));
  image.setPixelColor(1, 0, QColor(236, 233, 216));
  image.setPixelColor(2, 1, QColor(0, 0, 0));
  // Each mapping gets its own copy of the same 3 x 2 image.
  QImage gray = image, dim = image;
  GrayBitmap(gray, 10);
  DimBitmap(dim, 150);  // capped at 100: everything white
  // Grey 100 keeps its mean of 100 and gains 10; the black pixel at (2, 1) gives 0 + 10.
  EXPECT_EQ(gray.pixelColor(0, 0), QColor(110, 110, 110));
  EXPECT_EQ(gray.pixelColor(1, 0), QColor(238, 238, 238));
  EXPECT_EQ(gray.pixelColor(2, 0), QColor(110, 110, 110));  // after a different colour again
  EXPECT_EQ(gray.pixelColor(2, 1), QColor(10, 10, 10));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(dim.pixelColor(x, y), QColor(Qt::white));
  QImage half = image;
  DimBitmap(half, 50);
  // Dimming by 50 maps each pixel exactly as LightenColor maps its colour.
  EXPECT_EQ(half.pixelColor(0, 0), ToQColor(LightenColor(RGBColor(100, 100, 100), 50)));
  EXPECT_EQ(half.pixelColor(1, 0), ToQColor(LightenColor(RGBColor(236, 233, 216), 50)));
}

TEST(XPColors, BitmapShadowPaintsEveryOpaquePixel) {
  QImage glyph(3, 2, QImage::Format_RGB32);
  // Only (0, 0) and (2, 1) differ from that colour, so exactly two pixels are opaque.
  glyph.fill(QColor(255, 0, 255));  // bottom-left is the transparent colour
  glyph.setPixelColor(0, 0, QColor(1, 1, 1));
  glyph.setPixelColor(2, 1, QColor(2, 2, 2));
  QImage target = NewBitmap(6, 5);
  {
    TCanvas canvas(&target);
    DrawBitmapShadow(glyph, canvas, 2, 2, RGBColor(0, 0, 255));
  }
  int shadowed = 0;
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x)
      if (target.pixelColor(x, y) == QColor(0, 0, 255)) ++shadowed;
  EXPECT_EQ(shadowed, 2);
  // Drawing at (2, 2) moves the two opaque pixels to (2, 2) and (4, 3).
  EXPECT_EQ(target.pixelColor(2, 2), QColor(0, 0, 255));
  EXPECT_EQ(target.pixelColor(4, 3), QColor(0, 0, 255));
}

}  // namespace
