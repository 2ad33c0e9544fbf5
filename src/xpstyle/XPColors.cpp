/*
 * Colour arithmetic for the flat theme. Each colour function first resolves system colours through
 * ResolveColor, then works on the red, green and blue bytes. GrayBitmap and DimBitmap run
 * GrayColor or LightenColor over every pixel through MapPixels, which changes only the colour
 * bytes and keeps each pixel's alpha. DrawBitmapShadow paints a single colour onto a canvas, and
 * ContrastTextColor picks a readable text colour.
 */
#include "xpstyle/XPColors.h"

#include <algorithm>
#include <cmath>

#include "platform/gui/Canvas.h"

namespace {
int Clamp(int v) { return std::clamp(v, 0, 255); }

TColor FromRgb(QRgb rgb) { return RGBColor(qRed(rgb), qGreen(rgb), qBlue(rgb)); }
QRgb ToRgb(TColor c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Replaces every pixel by f(pixel), reusing the last result while
// consecutive pixels have the same colour.
template <typename F>
void MapPixels(QImage& bitmap, F f) {
  if (bitmap.isNull()) return;
  // Any other format is converted to RGB32 so that each scanline can be read as one QRgb per
  // pixel; ARGB32 images are left as they are.
  if (bitmap.format() != QImage::Format_RGB32 && bitmap.format() != QImage::Format_ARGB32)
    bitmap = bitmap.convertToFormat(QImage::Format_RGB32);
  bool haveLast = false;
  QRgb lastIn = 0, lastOut = 0;
  for (int y = 0; y < bitmap.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(bitmap.scanLine(y));
    for (int x = 0; x < bitmap.width(); ++x) {
      const QRgb in = line[x] & 0xFFFFFFu;
      // haveLast forces a call to f for the first pixel, even when its colour equals the initial
      // lastIn of 0.
      if (!haveLast || in != lastIn) {
        lastIn = in;
        lastOut = ToRgb(f(FromRgb(in))) & 0xFFFFFFu;
        haveLast = true;
      }
      line[x] = (line[x] & 0xFF000000u) | lastOut;
    }
  }
}
}  // namespace

TColor ToTColor(const QColor& c) { return RGBColor(c.red(), c.green(), c.blue()); }

TColor ResolveColor(TColor c) { return ToTColor(ColorToRGB(c)); }

TColor DarkenColor(TColor c, int n) {
  const TColor rgb = ResolveColor(c);
  // Example: with n=30, RGB(20,100,200) becomes R 20-30=-10, clamped to 0; G 100-30+2=72; B 170.
  return RGBColor(Clamp(GetRValue(rgb) - n), Clamp(GetGValue(rgb) - n + 2),
                  Clamp(GetBValue(rgb) - n));
}

TColor LightenColor(TColor c, int percent) {
  const int p = std::min(percent, 100);
  const TColor rgb = ResolveColor(c);
  // (255 - X) * P / 100 is exact in double, so nearbyint's default
  // rounding (to nearest, ties to even) decides the halves.
  auto lighten = [p](int x) { return Clamp(x + int(std::nearbyint((255 - x) * p / 100.0))); };
  return RGBColor(lighten(GetRValue(rgb)), lighten(GetGValue(rgb)), lighten(GetBValue(rgb)));
}

TColor GrayColor(TColor c, int n) {
  const TColor rgb = ResolveColor(c);
  // Example: with n=10, RGB(100,110,120) gives 330/3=110, plus 10 is 120. The cap is 240, and
  // Clamp keeps a negative n from going below 0.
  const int v = Clamp(std::min(n + (GetRValue(rgb) + GetGValue(rgb) + GetBValue(rgb)) / 3, 240));
  return RGBColor(v, v, v);
}

void GrayBitmap(QImage& bitmap, int n) {
  MapPixels(bitmap, [n](TColor c) { return GrayColor(c, n); });
}

void DimBitmap(QImage& bitmap, int percent) {
  MapPixels(bitmap, [percent](TColor c) { return LightenColor(c, percent); });
}

void DrawBitmapShadow(const QImage& bitmap, TCanvas& canvas, int x, int y, TColor c) {
  if (bitmap.isNull()) return;
  // The RGB of the bottom-left pixel is the transparent key; alpha is ignored in the comparison.
  const QRgb transparent = bitmap.pixel(0, bitmap.height() - 1) & 0xFFFFFFu;
  const QColor shadow = ColorToRGB(c);
  for (int row = 0; row < bitmap.height(); ++row)
    for (int col = 0; col < bitmap.width(); ++col)
      if ((bitmap.pixel(col, row) & 0xFFFFFFu) != transparent)
        canvas.SetPixel(x + col, y + row, shadow);
}

TColor ContrastTextColor(TColor c, TColor fontColor) {
  const TColor rgb = ResolveColor(c);
  // Example: RGB(200,80,120) gives (200+120)/2=160, which is over 150, so fontColor is returned.
  if ((GetRValue(rgb) + GetBValue(rgb)) / 2 > 150 || GetGValue(rgb) > 200) return fontColor;
  return LightenColor(c, 90);
}
