#pragma once
// Properties every control of the class library carries, kept as dynamic
// properties so that any QWidget (or QAction) can have them: `Tag`, and the
// hint shown as tool tip and used as accessible name for icon-only buttons.
#include <QObject>
#include <QString>

int Tag(const QObject* control);
void SetTag(QObject* control, int tag);

// Graphic (window-less) controls: labels and speed buttons. Their painting
// belongs to their parent in the class library's model.
bool IsGraphicControl(const QObject* control);
