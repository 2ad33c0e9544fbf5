#pragma once
// The system colours of the Windows XP standard ("blue") scheme. The theme
// and the controls ask for colours by these names; the application palette
// is built from the same table.
#include <QColor>

// Values are the operating system's colour indexes (clBtnFace = 15).
enum TSysColor {
  clScrollBar,
  clBackground,
  clActiveCaption,
  clInactiveCaption,
  clMenu,
  clWindow,
  clWindowFrame,
  clMenuText,
  clWindowText,
  clCaptionText,
  clActiveBorder,
  clInactiveBorder,
  clAppWorkSpace,
  clHighlight,
  clHighlightText,
  clBtnFace,
  clBtnShadow,
  clGrayText,
  clBtnText,
  clInactiveCaptionText,
  clBtnHighlight,
  cl3DDkShadow,
  cl3DLight,
  clInfoText,
  clInfoBk,
  clUnused25,
  clHotLight,
  clGradientActiveCaption,
  clGradientInactiveCaption,
  clMenuHighlight,
  clMenuBar,
  SysColorCount
};

QColor SysColor(TSysColor color);

// A colour value as the forms store it: either a plain RGB value, or a
// system colour (high byte 0xFF, low byte the TSysColor index).
using TColor = unsigned int;
constexpr TColor SysColorValue(TSysColor c) { return 0xFF000000u | unsigned(c); }
// The RGB colour of a TColor (system colours resolved).
QColor ColorToRGB(TColor color);

// Installs the table as the application palette.
void ApplySystemPalette();
