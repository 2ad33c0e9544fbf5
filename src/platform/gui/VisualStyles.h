#pragma once
// Visual styles: the themed look of the "header" theme class (column titles
// and row indicators), drawn by our own painter in the XP look. The calls are
// shaped like the operating system's theme API so the grid code reads the way
// it is described: ask whether visual styles are enabled, open a theme handle
// per class, draw a part in a state into a rectangle.
//
// "Visual styles enabled" is one switch, on by default; tests turn it off to
// take the plain fall-back drawing. Switching it counts as a theme change:
// handles opened before it are stale and OpenThemeData hands out new ones.
#include <QColor>
#include <QRect>
#include <QString>

class QPainter;

namespace VisualStyles {

bool Enabled();
void SetEnabled(bool on);
// Grows by one on every theme change (every SetEnabled that changes the
// switch); a kept handle is valid while the generation it was opened in lasts.
int ThemeGeneration();

// Header parts and states.
enum THeaderPart {
  HP_HEADERBACKGROUND = 0,  // plain header background (row indicators)
  HP_HEADERITEM = 1,        // a column title
};
enum THeaderItemState { HIS_NORMAL = 1, HIS_HOT = 2, HIS_PRESSED = 3 };

// The colours the header painter uses, one place for painter and tests.
struct THeaderColors {
  QColor Face;            // item face, normal
  QColor HotFace;         // item face under the mouse
  QColor PressedFace;     // item face while pressed
  QColor Shadow[3];       // the three bottom rows of a normal item, top to bottom
  QColor HotLine[3];      // the three bottom rows of a hot item
  QColor PressedEdge;     // top row and left column of a pressed item
  QColor Divider;         // the dark half of the divider at an item's right end
  QColor DividerLight;    // its light half, the rightmost column
  QColor BackgroundEdge;  // right column of the plain background part
};
const THeaderColors& HeaderColors();

}  // namespace VisualStyles

// A theme handle: null when visual styles are off or the class is unknown.
struct TThemeData;
using HTHEME = const TThemeData*;

// Opens the theme data of a class ("header" is the only class we paint).
// Handles are kept per class until the theme changes, so calling this at
// every paint is cheap. No window is needed.
HTHEME OpenThemeData(const QString& className);
bool IsThemeHandleCurrent(HTHEME theme);

// Draws part `partId` in state `stateId` to cover exactly the pixels of
// `rect` (QRect width = right - left, as a GDI rectangle), limited to `clip`
// when one is given. Does nothing for a null or stale handle.
void DrawThemeBackground(HTHEME theme, QPainter& painter, int partId, int stateId,
                         const QRect& rect, const QRect* clip = nullptr);
