/*
 * Reads a control's dynamic properties as typed values with fallbacks, and pairs a widget's font
 * with its foreground colour.
 */
#include "xpstyle/PainterSupport.h"

#include <QImage>
#include <QWidget>

#include "xpstyle/TXPStyle.h"

int IntProperty(const QObject* o, const char* name, int fallback) {
  const QVariant v = o->property(name);
  bool ok = false;
  const int value = v.toInt(&ok);
  // Falls back both when the property is absent and when its value does not convert to an int.
  return v.isValid() && ok ? value : fallback;
}

bool BoolProperty(const QObject* o, const char* name, bool fallback) {
  const QVariant v = o->property(name);
  // A present value that does not convert to bool reads as false, not as the fallback.
  return v.isValid() ? v.toBool() : fallback;
}

QPixmap PixmapProperty(const QObject* o, const char* name) {
  const QVariant v = o->property(name);
  if (v.typeId() == QMetaType::QPixmap) return v.value<QPixmap>();
  if (v.typeId() == QMetaType::QImage) return QPixmap::fromImage(v.value<QImage>());
  return QPixmap();
}

TStyleFont ControlFont(const QWidget* control) {
  TStyleFont f;
  f.Font = control->font();
  f.Color = ToTColor(control->palette().color(control->foregroundRole()));
  return f;
}
