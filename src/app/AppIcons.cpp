/*
 * Draws the menu and tool-bar images in code as 16 x 16 pixmaps and adds them to an image list.
 * FillAppImages walks the TAppIcon values and passes each to Draw. Draw starts every pixmap from a
 * transparent blank and picks a shape in its switch. Some kinds reuse a shared helper and paint an
 * extra mark on top: save as on the disk, find next on the lens, filter off on the funnel. Help
 * and about share one branch, and so do undo and redo. The index of each image in the list equals
 * its TAppIcon value.
 */
#include "app/AppIcons.h"

#include <QPainter>
#include <QPainterPath>

#include "toolkit/TImageList.h"

namespace {
// A new QPixmap's pixels are undefined, so it is filled with transparent. Every pixel no shape
// covers then lets the menu or button behind show through.
QPixmap Blank() {
  QPixmap p(16, 16);
  p.fill(Qt::transparent);
  return p;
}

void Folder(QPainter& p) {
  p.setPen(QColor(0x8C, 0x6A, 0x10));
  p.setBrush(QColor(0xF6, 0xD3, 0x5B));
  p.drawRect(1, 4, 13, 9);
  // A flat strip on top of the body at the left, drawn as the folder's tab.
  p.drawRect(1, 3, 5, 1);
  p.setBrush(QColor(0xFB, 0xE7, 0x9B));
  // A slanted front flap: its top edge runs from x 3 to 15 and its bottom edge from x 1 to 13, so
  // it leans to the right over the body.
  p.drawPolygon(QPolygon({QPoint(3, 7), QPoint(15, 7), QPoint(13, 13), QPoint(1, 13)}));
}

void Disk(QPainter& p) {
  p.setPen(QColor(0x1F, 0x3F, 0x8F));
  p.setBrush(QColor(0x3F, 0x6F, 0xCF));
  p.drawRect(1, 1, 13, 13);
  p.setBrush(Qt::white);
  p.drawRect(4, 1, 7, 5);
  p.setBrush(QColor(0xC0, 0xC0, 0xC0));
  p.drawRect(4, 9, 7, 5);
}

// A bent arrow: from the right round to the left (undo), or mirrored.
void BentArrow(QPainter& p, bool mirrored) {
  // Translating by 16 and then scaling x by -1 maps each x to 16 - x. The arrow head at x 1 thus
  // lands at x 15. No save or restore is done because Draw paints nothing after this helper.
  if (mirrored) {
    p.translate(16, 0);
    p.scale(-1, 1);
  }
  p.setPen(QPen(QColor(0x1F, 0x3F, 0x8F), 2));
  p.setBrush(Qt::NoBrush);
  QPainterPath path;
  // The shaft curves from the lower right (13, 13) up to (4, 5), which is inside the head whose
  // tip is at (1, 5).
  path.moveTo(13, 13);
  path.cubicTo(13, 6, 9, 5, 4, 5);
  p.drawPath(path);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x1F, 0x3F, 0x8F));
  p.drawPolygon(QPolygon({QPoint(1, 5), QPoint(6, 1), QPoint(6, 9)}));
}

void Lens(QPainter& p) {
  p.setPen(QPen(QColor(0x40, 0x40, 0x40), 2));
  p.setBrush(QColor(0xD8, 0xEC, 0xFA));
  p.drawEllipse(2, 2, 8, 8);
  p.setPen(QPen(QColor(0x8C, 0x6A, 0x10), 3));
  p.drawLine(10, 10, 14, 14);
}

void Funnel(QPainter& p) {
  p.setPen(QColor(0x1F, 0x3F, 0x8F));
  p.setBrush(QColor(0x3F, 0x9F, 0xDF));
  p.drawPolygon(QPolygon(
      {QPoint(1, 2), QPoint(14, 2), QPoint(9, 8), QPoint(9, 14), QPoint(6, 12), QPoint(6, 8)}));
}

QPixmap Draw(TAppIcon icon) {
  QPixmap pixmap = Blank();
  QPainter p(&pixmap);
  // Every one of the fourteen TAppIcon values has a case, so no pixmap is returned blank.
  switch (icon) {
    case iconOpen:
      Folder(p);
      break;
    case iconSave:
      Disk(p);
      break;
    case iconSaveAs:
      Disk(p);
      p.setPen(QPen(QColor(0xB0, 0x30, 0x20), 2));
      p.drawLine(9, 14, 15, 8);
      break;
    case iconHtml:
      p.setPen(QColor(0x20, 0x60, 0x20));
      p.setBrush(QColor(0x80, 0xC8, 0xF0));
      p.drawEllipse(1, 1, 13, 13);
      p.setBrush(QColor(0x50, 0xA0, 0x40));
      p.drawEllipse(4, 3, 5, 4);
      p.drawEllipse(7, 8, 5, 4);
      break;
    case iconSettings:
      p.setPen(QColor(0x40, 0x40, 0x40));
      p.setBrush(QColor(0xA0, 0xA0, 0xA0));
      // Four bars, each 2 wide and 14 long, are rotated by 0, 45, 90 and 135 degrees about the
      // centre (8, 8). They give eight teeth that stick out past the disk drawn next. save and
      // restore keep each rotation from adding onto the one before.
      for (int i = 0; i < 4; ++i) {
        p.save();
        p.translate(8, 8);
        p.rotate(45 * i);
        p.drawRect(-1, -7, 2, 14);
        p.restore();
      }
      p.drawEllipse(3, 3, 9, 9);
      p.setBrush(Qt::white);
      p.drawEllipse(6, 6, 3, 3);
      break;
    case iconHelp:
    case iconAbout: {
      p.setPen(QColor(0x1F, 0x3F, 0x8F));
      p.setBrush(QColor(0x3F, 0x6F, 0xCF));
      p.drawEllipse(1, 1, 13, 13);
      p.setPen(Qt::white);
      QFont f("DejaVu Sans");
      f.setPixelSize(11);
      f.setBold(true);
      p.setFont(f);
      // The same circle serves both kinds; only the letter tells help ("?") from about ("i").
      p.drawText(QRect(1, 1, 14, 14), Qt::AlignCenter, icon == iconHelp ? "?" : "i");
      break;
    }
    case iconQuit:
      p.setPen(QPen(QColor(0xC0, 0x20, 0x20), 3));
      p.drawLine(3, 3, 12, 12);
      p.drawLine(12, 3, 3, 12);
      break;
    case iconUndo:
    case iconRedo:
      BentArrow(p, icon == iconRedo);
      break;
    case iconFind:
      Lens(p);
      break;
    case iconFindNext:
      Lens(p);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0x20, 0x80, 0x20));
      p.drawPolygon(QPolygon({QPoint(11, 1), QPoint(15, 4), QPoint(11, 7)}));
      break;
    case iconFilter:
      Funnel(p);
      break;
    case iconFilterOff:
      Funnel(p);
      p.setPen(QPen(QColor(0xC0, 0x20, 0x20), 2));
      p.drawLine(10, 10, 15, 15);
      p.drawLine(15, 10, 10, 15);
      break;
  }
  return pixmap;
}
}  // namespace

void FillAppImages(TImageList& list) {
  // The list names every enumerator in declaration order, and that is the only reason an image's
  // index matches its TAppIcon value. A new enumerator has to be added here in the same place.
  for (TAppIcon icon :
       {iconOpen, iconSave, iconSaveAs, iconHtml, iconSettings, iconHelp, iconAbout, iconQuit,
        iconUndo, iconRedo, iconFind, iconFindNext, iconFilter, iconFilterOff})
    list.Add(Draw(icon));
}
