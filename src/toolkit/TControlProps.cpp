/*
 * Keeps Tag as a dynamic property, 0 when unset, and recognises graphic controls by class name
 * through inherits().
 */
#include "toolkit/TControlProps.h"

#include <QVariant>

int Tag(const QObject* control) { return control->property("Tag").toInt(); }

void SetTag(QObject* control, int tag) { control->setProperty("Tag", tag); }

bool IsGraphicControl(const QObject* control) {
  return control->inherits("TGraphicControl") || control->inherits("TSpeedButton") ||
         control->inherits("TLabel");
}
