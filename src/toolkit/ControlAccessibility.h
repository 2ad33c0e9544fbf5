#pragma once
// Accessibility of the class library's control kinds where Qt's own
// interfaces would mislead a screen reader: forms are announced as windows
// (the main window a frame, a form with the dialog window type a dialog),
// tool bars and the navigator as tool bars, separators in a tool bar as
// separators, panels as panels, and a combo box by the name its label
// gives it (Qt on Linux names it by its current text).
#include <QString>

// Installs the accessibility factory for these controls (once per process).
void InstallControlAccessibility();

// The accessible name a label gives the control it labels: its caption
// without the mnemonic marker and the trailing colon.
QString LabelledName(const QString& caption);
