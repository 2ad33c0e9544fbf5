#pragma once
// Shared set-up of the painter tests: a themed component with the main
// window's stored values and its working colours, images to paint into,
// and pixel helpers.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <memory>

#include "platform/gui/Canvas.h"
#include "xpstyle/TXPStyle.h"
#include "xpstyle/XPColors.h"

namespace PainterTest {

// A component without a form, active, its working colours computed for a
// screen of the given depth.
inline std::unique_ptr<TXPStyle> MakeStyle(int bitsPerPixel = 32) {
  auto style = std::make_unique<TXPStyle>(nullptr);
  style->ComputeWorkColors(bitsPerPixel);
  style->SetActive(true);
  return style;
}

inline QColor Q(TColor c) { return ColorToRGB(c); }

// An image of w x h filled with a colour no painter uses, so untouched
// pixels stand out.
inline QImage Blank(int w, int h, QColor fill = QColor(0xFF, 0x00, 0xFF)) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(fill);
  return image;
}

inline QColor Px(const QImage& image, int x, int y) {
  return QColor::fromRgb(image.pixel(x, y) | 0xFF000000u);
}

// The first column in [x0, x1) of rows [y0, y1) holding a pixel darker
// than `threshold` in every channel; -1 when there is none.
inline int FirstInkColumn(const QImage& image, int x0, int x1, int y0, int y1,
                          int threshold = 128) {
  for (int x = x0; x < x1; ++x)
    for (int y = y0; y < y1; ++y) {
      const QColor c = Px(image, x, y);
      if (c.red() < threshold && c.green() < threshold && c.blue() < threshold) return x;
    }
  return -1;
}

// A pixmap of w x h, transparent, with a solid square of `colour` from
// (inset, inset) to (w - inset, h - inset).
inline QPixmap SquareIcon(int w, int h, int inset, QColor colour) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  for (int y = inset; y < h - inset; ++y)
    for (int x = inset; x < w - inset; ++x) image.setPixelColor(x, y, colour);
  return QPixmap::fromImage(image);
}

}  // namespace PainterTest

#define EXPECT_COLOR(image, x, y, expected)                               \
  EXPECT_EQ(PainterTest::Px(image, x, y).name(), QColor(expected).name()) \
      << "at (" << (x) << ", " << (y) << ")"
