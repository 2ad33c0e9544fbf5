#pragma once
// Helpers of the flat border painters for edits, combo boxes, list boxes,
// progress bars, panels and group boxes (the painters themselves are
// declared in Painters.h).
#include <QColor>
#include <initializer_list>

#include "platform/gui/SystemColors.h"

// Each channel is the sum over the n colours of (that channel div n).
QColor MeanColor(std::initializer_list<TColor> colours);

// GetSystemMetrics(SM_CXHTHUMB): the width of a scroll-bar thumb, which
// is also the width of a combo box's drop-down button.
constexpr int ComboThumbWidth = 16;
