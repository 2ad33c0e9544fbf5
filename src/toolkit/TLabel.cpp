/*
 * Makes the label the control's Qt buddy and names the control for assistive technology from the
 * label's caption, through LabelledName.
 */
#include "toolkit/TLabel.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

#include "toolkit/ControlAccessibility.h"

void TLabel::SetFocusControl(QWidget* control) {
  setBuddy(control);
  // A null control only clears the buddy.
  if (!control) return;
  const QString name = LabelledName(text());
  control->setAccessibleName(name);
  if (auto* combo = qobject_cast<QComboBox*>(control)) {
    if (combo->lineEdit()) combo->lineEdit()->setAccessibleName(name);
    combo->view()->setAccessibleName(name);
  }
}
