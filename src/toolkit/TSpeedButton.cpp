/*
 * Makes speed buttons raise only on hover and keeps them out of keyboard focus.
 */
#include "toolkit/TSpeedButton.h"

TSpeedButton::TSpeedButton(QWidget* parent) : QToolButton(parent) {
  setFocusPolicy(Qt::NoFocus);
  setAutoRaise(true);
}
