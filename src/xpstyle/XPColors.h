#pragma once
// Colour arithmetic of the flat theme. Every function resolves its colour
// argument with ColorToRGB first (system colours become their RGB value) and
// returns a plain RGB colour value (red in the low byte, as stored colours
// are). Channels are clamped to 0..255.
#include <QColor>
#include <QImage>

#include "platform/gui/SystemColors.h"

class TCanvas;

constexpr TColor RGBColor(int r, int g, int b) {
  return TColor(r & 0xFF) | (TColor(g & 0xFF) << 8) | (TColor(b & 0xFF) << 16);
}
constexpr int GetRValue(TColor c) { return int(c & 0xFF); }
constexpr int GetGValue(TColor c) { return int((c >> 8) & 0xFF); }
constexpr int GetBValue(TColor c) { return int((c >> 16) & 0xFF); }
// The RGB colour value of a QColor, and the QColor of any colour value.
TColor ToTColor(const QColor& c);
inline QColor ToQColor(TColor c) { return ColorToRGB(c); }
// The colour value with system colours resolved.
TColor ResolveColor(TColor c);

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clBtnFaceValue = SysColorValue(clBtnFace);
constexpr TColor clHighlightValue = SysColorValue(clHighlight);
constexpr TColor clInactiveCaptionValue = SysColorValue(clInactiveCaption);
constexpr TColor clBtnShadowValue = SysColorValue(clBtnShadow);
constexpr TColor clMenuTextValue = SysColorValue(clMenuText);

// RGB(R - N, G - N + 2, B - N): green is darkened by 2 less.
TColor DarkenColor(TColor c, int n);
// Each channel X becomes X + round((255 - X) * P / 100), ties to even;
// P is capped at 100.
TColor LightenColor(TColor c, int percent);
// V = N + (R + G + B) div 3, capped at 240; RGB(V, V, V).
TColor GrayColor(TColor c, int n);
// Every pixel replaced by GrayColor(pixel, N), row by row.
void GrayBitmap(QImage& bitmap, int n);
// Every pixel replaced by LightenColor(pixel, P), row by row.
void DimBitmap(QImage& bitmap, int percent);
// Every pixel of the bitmap that differs from its bottom-left pixel (the
// transparent colour) is set to colour c on the canvas at (x + column,
// y + row).
void DrawBitmapShadow(const QImage& bitmap, TCanvas& canvas, int x, int y, TColor c);
// fontColor when (R + B) div 2 > 150 or G > 200, else LightenColor(c, 90).
TColor ContrastTextColor(TColor c, TColor fontColor);
