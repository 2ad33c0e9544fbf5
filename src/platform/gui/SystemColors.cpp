/*
 * Resolves colour values through a fixed table of system colours indexed by TSysColor, and builds
 * the application palette from that table. ColorToRGB turns a stored value into either a table
 * lookup or a byte-swapped RGB colour. ApplySystemPalette maps palette roles to table entries.
 */
#include "platform/gui/SystemColors.h"

#include <QApplication>
#include <QPalette>

namespace {
// Sized by SysColorCount so that each enumerator, the unused index 25 included, has an entry;
// QColor::fromRgb reads each value as red, green and blue from high byte to low.
constexpr unsigned Table[SysColorCount] = {
    0xD4D0C8,  // clScrollBar
    0x004E98,  // clBackground
    0x0054E3,  // clActiveCaption
    0x7A96DF,  // clInactiveCaption
    0xFFFFFF,  // clMenu
    0xFFFFFF,  // clWindow
    0x000000,  // clWindowFrame
    0x000000,  // clMenuText
    0x000000,  // clWindowText
    0xFFFFFF,  // clCaptionText
    0xD4D0C8,  // clActiveBorder
    0xD4D0C8,  // clInactiveBorder
    0x808080,  // clAppWorkSpace
    0x316AC5,  // clHighlight
    0xFFFFFF,  // clHighlightText
    0xECE9D8,  // clBtnFace
    0xACA899,  // clBtnShadow
    0xACA899,  // clGrayText
    0x000000,  // clBtnText
    0xD8E4F8,  // clInactiveCaptionText
    0xFFFFFF,  // clBtnHighlight
    0x716F64,  // cl3DDkShadow
    0xF1EFE2,  // cl3DLight
    0x000000,  // clInfoText
    0xFFFFE1,  // clInfoBk
    0x000000,  // (unused index 25)
    0x000080,  // clHotLight
    0x3D95FF,  // clGradientActiveCaption
    0x9DB9EB,  // clGradientInactiveCaption
    0x316AC5,  // clMenuHighlight
    0xECE9D8,  // clMenuBar
};
}  // namespace

// No range check here: the caller must pass an index below SysColorCount, as ColorToRGB does
// before calling.
QColor SysColor(TSysColor color) { return QColor::fromRgb(Table[color]); }

QColor ColorToRGB(TColor color) {
  // Example: SysColorValue(clBtnFace) is 0xFF00000F, index 15, giving the clBtnFace entry, while
  // an index of 31 or more gives black; a plain 0x00336699 gives red 0x99, green 0x66 and blue
  // 0x33.
  if ((color & 0xFF000000u) == 0xFF000000u) {
    const unsigned index = color & 0xFFu;
    return index < SysColorCount ? SysColor(TSysColor(index)) : QColor(Qt::black);
  }
  // Stored values are 0x00BBGGRR.
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

void ApplySystemPalette() {
  QPalette p;
  p.setColor(QPalette::Window, SysColor(clBtnFace));
  p.setColor(QPalette::WindowText, SysColor(clWindowText));
  p.setColor(QPalette::Base, SysColor(clWindow));
  p.setColor(QPalette::AlternateBase, SysColor(clBtnFace));
  p.setColor(QPalette::Text, SysColor(clWindowText));
  p.setColor(QPalette::Button, SysColor(clBtnFace));
  p.setColor(QPalette::ButtonText, SysColor(clBtnText));
  p.setColor(QPalette::Highlight, SysColor(clHighlight));
  p.setColor(QPalette::HighlightedText, SysColor(clHighlightText));
  p.setColor(QPalette::Light, SysColor(clBtnHighlight));
  p.setColor(QPalette::Midlight, SysColor(cl3DLight));
  p.setColor(QPalette::Mid, SysColor(clBtnShadow));
  p.setColor(QPalette::Dark, SysColor(clBtnShadow));
  p.setColor(QPalette::Shadow, SysColor(cl3DDkShadow));
  p.setColor(QPalette::ToolTipBase, SysColor(clInfoBk));
  p.setColor(QPalette::ToolTipText, SysColor(clInfoText));
  // The roles above are set for every colour group; only the Disabled group then gets the grey
  // text for these three roles.
  p.setColor(QPalette::Disabled, QPalette::Text, SysColor(clGrayText));
  p.setColor(QPalette::Disabled, QPalette::WindowText, SysColor(clGrayText));
  p.setColor(QPalette::Disabled, QPalette::ButtonText, SysColor(clGrayText));
  QApplication::setPalette(p);
}
