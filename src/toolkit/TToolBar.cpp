/*
 * Lays tool buttons in a horizontal row ahead of a trailing stretch, which keeps them packed at
 * the left. Each button's icon comes from the bar's image list when its index is valid.
 */
#include "toolkit/TToolBar.h"

#include <QHBoxLayout>
#include <QIcon>

#include "toolkit/ControlAccessibility.h"
#include "toolkit/TImageList.h"

TToolButton::TToolButton(TToolBar* bar, const QString& name, TToolButtonStyle style, int width)
    : QToolButton(bar), Bar(bar), Kind(style), Width(width) {
  setObjectName(name);
  setAutoRaise(true);
  setFocusPolicy(Qt::NoFocus);
  // A separator is a disabled button with an empty accessible name.
  if (style == tbsSeparator) {
    setEnabled(false);
    setAccessibleName(QString());
  }
}

void TToolButton::SetImageIndex(int index) {
  Image = index;
  // An index without an image leaves the icon unchanged.
  if (Bar->Images() && Bar->Images()->HasImage(index)) setIcon(QIcon(Bar->Images()->Image(index)));
}

void TToolButton::SetHint(const QString& hint) {
  setToolTip(hint);
  setAccessibleName(hint);
}

// Width from construction, height fixed by the bar.
QSize TToolButton::sizeHint() const { return QSize(Width, Bar->ButtonHeight()); }

TToolBar::TToolBar(QWidget* parent) : QWidget(parent), Layout(new QHBoxLayout(this)) {
  InstallControlAccessibility();
  Layout->setContentsMargins(0, 2, 0, 0);
  Layout->setSpacing(0);
  // This stretch stays the last layout item; AddButton inserts before it.
  Layout->addStretch(1);
}

TToolButton* TToolBar::AddButton(const QString& name, TToolButtonStyle style, int width) {
  auto* button = new TToolButton(this, name, style, width);
  button->setFixedSize(width, ButtonHeight());
  // count()-1 is the stretch's position, so the new button goes right before it.
  Layout->insertWidget(Layout->count() - 1, button);
  Buttons.push_back(button);
  return button;
}

// Existing buttons keep their icons until SetImageIndex is called again.
void TToolBar::SetImages(TImageList* images) { ImageList = images; }
