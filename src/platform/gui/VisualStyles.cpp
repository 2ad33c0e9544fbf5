/*
 * Paints the themed header parts with fixed colours behind calls shaped like the system theme API.
 * OpenThemeData caches one handle per lower-cased class name, stamped with the current generation.
 * SetEnabled bumps the generation and moves cached handles to a stale list, so pointers callers
 * kept stay valid but fail IsThemeHandleCurrent. DrawThemeBackground checks the handle, saves the
 * painter, applies the clip and dispatches to the item or background painter.
 */
#include "platform/gui/VisualStyles.h"

#include <QPainter>
#include <map>
#include <memory>
#include <vector>

struct TThemeData {
  QString ClassName;
  int Generation = 0;
};

namespace {

bool StylesEnabled = true;
// Starts at 1 and only grows, so a handle left with the default generation 0 never counts as
// current.
int Generation = 1;
// Handles of the current generation by class name. Handles of earlier
// generations stay allocated (a caller may still hold one) but are stale.
std::map<QString, std::unique_ptr<TThemeData>>& Handles() {
  static std::map<QString, std::unique_ptr<TThemeData>> handles;
  return handles;
}
// Stale handles are only freed at program exit, so each theme change keeps the previous handles
// allocated.
std::vector<std::unique_ptr<TThemeData>>& StaleHandles() {
  static std::vector<std::unique_ptr<TThemeData>> stale;
  return stale;
}

void FillRow(QPainter& p, int left, int right, int y, const QColor& c) {
  if (right > left) p.fillRect(QRect(left, y, right - left, 1), c);
}
void FillColumn(QPainter& p, int x, int top, int bottom, const QColor& c) {
  if (bottom > top) p.fillRect(QRect(x, top, 1, bottom - top), c);
}

// A column title: face, three bottom rows, and the divider at the right end
// (dark column, then light column) leaving three rows free at the top and
// four at the bottom.
void DrawHeaderItem(QPainter& p, int state, const QRect& r) {
  const auto& c = VisualStyles::HeaderColors();
  const int l = r.x(), t = r.y(), right = r.x() + r.width(), bottom = r.y() + r.height();
  // A pressed item gets no bottom rows or divider: only its face and a one-pixel edge along the
  // top and the left.
  if (state == VisualStyles::HIS_PRESSED) {
    p.fillRect(r, c.PressedFace);
    FillRow(p, l, right, t, c.PressedEdge);
    FillColumn(p, l, t, bottom, c.PressedEdge);
    return;
  }
  const bool hot = state == VisualStyles::HIS_HOT;
  p.fillRect(r, hot ? c.HotFace : c.Face);
  // Example: an item 20 pixels high at y 0 gets its three rows at 17, 18 and 19; the divider
  // columns cover rows 3 to 15, leaving 16 to 19 free.
  if (r.height() >= 4) {
    for (int i = 0; i < 3; ++i)
      FillRow(p, l, right, bottom - 3 + i, hot ? c.HotLine[i] : c.Shadow[i]);
  }
  if (r.width() >= 3) {
    FillColumn(p, right - 2, t + 3, bottom - 4, c.Divider);
    FillColumn(p, right - 1, t + 3, bottom - 4, c.DividerLight);
  }
}

// The plain background: face with a divider column at the right.
void DrawHeaderBackground(QPainter& p, const QRect& r) {
  const auto& c = VisualStyles::HeaderColors();
  p.fillRect(r, c.Face);
  FillColumn(p, r.x() + r.width() - 1, r.y(), r.y() + r.height(), c.BackgroundEdge);
}

}  // namespace

namespace VisualStyles {

bool Enabled() { return StylesEnabled; }

void SetEnabled(bool on) {
  // Returning when nothing changes keeps the generation, and so every handle, valid.
  if (on == StylesEnabled) return;
  StylesEnabled = on;
  ++Generation;
  for (auto& [name, handle] : Handles()) StaleHandles().push_back(std::move(handle));
  Handles().clear();
}

int ThemeGeneration() { return Generation; }

const THeaderColors& HeaderColors() {
  static const THeaderColors colors{
      QColor(0xEB, 0xEA, 0xDB),
      QColor(0xFA, 0xF9, 0xF4),
      QColor(0xDE, 0xDF, 0xD8),
      {QColor(0xE2, 0xDE, 0xCD), QColor(0xD6, 0xD2, 0xC2), QColor(0xCB, 0xC7, 0xB8)},
      {QColor(0xF9, 0xB1, 0x19), QColor(0xF8, 0xA9, 0x00), QColor(0xE5, 0x97, 0x00)},
      QColor(0xA5, 0xA5, 0x97),
      QColor(0xAC, 0xA8, 0x99),
      QColor(0xFF, 0xFF, 0xFF),
      QColor(0xCB, 0xC7, 0xB8),
  };
  return colors;
}

}  // namespace VisualStyles

HTHEME OpenThemeData(const QString& className) {
  if (!VisualStyles::Enabled() || className.compare("header", Qt::CaseInsensitive) != 0)
    return nullptr;
  // operator[] creates an empty slot on first use; lower-casing lets "Header" and "HEADER" share
  // one handle.
  auto& slot = Handles()[className.toLower()];
  if (!slot) slot = std::make_unique<TThemeData>(TThemeData{className.toLower(), Generation});
  return slot.get();
}

bool IsThemeHandleCurrent(HTHEME theme) {
  return theme && theme->Generation == Generation && VisualStyles::Enabled();
}

void DrawThemeBackground(HTHEME theme, QPainter& painter, int partId, int stateId,
                         const QRect& rect, const QRect* clip) {
  if (!IsThemeHandleCurrent(theme) || rect.isEmpty()) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  // An existing clip is narrowed, not replaced, so the part never paints outside what the caller
  // already allowed.
  if (clip) painter.setClipRect(*clip, painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  if (partId == VisualStyles::HP_HEADERITEM)
    DrawHeaderItem(painter, stateId, rect);
  else if (partId == VisualStyles::HP_HEADERBACKGROUND)
    DrawHeaderBackground(painter, rect);
  painter.restore();
}
