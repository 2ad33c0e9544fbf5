#pragma once
// Conveniences shared by the flat painters: the colour rules on the QColor
// values a canvas takes, the properties of the class library that the Qt
// controls carry as dynamic properties, and the rounding of the class
// library's Round.
#include <QColor>
#include <QPixmap>
#include <QVariant>
#include <cmath>

#include "xpstyle/XPColors.h"

class QWidget;
class QObject;
struct TStyleFont;

inline QColor Rgb(TColor c) { return ColorToRGB(c); }
inline QColor Darken(TColor c, int n) { return ToQColor(DarkenColor(c, n)); }
inline QColor Darken(const QColor& c, int n) { return Darken(ToTColor(c), n); }
inline QColor Lighten(TColor c, int percent) { return ToQColor(LightenColor(c, percent)); }
inline QColor Lighten(const QColor& c, int percent) { return Lighten(ToTColor(c), percent); }

// Round: to nearest, ties to even.
inline int RoundEven(double v) { return int(std::nearbyint(v)); }

// A dynamic property as int/bool/pixmap, with the class library's default
// when the control does not carry it.
int IntProperty(const QObject* o, const char* name, int fallback);
bool BoolProperty(const QObject* o, const char* name, bool fallback);
QPixmap PixmapProperty(const QObject* o, const char* name);

// A control's font with its text colour, as the class library's font
// object keeps both.
TStyleFont ControlFont(const QWidget* control);
