/*
 * Supplies accessibility interfaces for the toolkit's own controls. A factory, installed once,
 * maps forms, combo boxes, tool bars, separator tool buttons, navigators and panels to interfaces
 * with a fitting role. It returns nullptr for every other object, leaving Qt's default interfaces
 * in charge. LabelledName turns a label caption into a plain name.
 */
#include "toolkit/ControlAccessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QLineEdit>

#include "toolkit/TComboBox.h"
#include "toolkit/TCustomForm.h"
#include "toolkit/TCustomPanel.h"
#include "toolkit/TDBNavigator.h"
#include "toolkit/TToolBar.h"

namespace {

// A form: its role follows its window type, which the form may set after
// the interface exists.
class TFormAccessible : public QAccessibleWidget {
 public:
  explicit TFormAccessible(TCustomForm* form) : QAccessibleWidget(form, QAccessible::Window) {}
  // The role is read on every query, not fixed in the constructor, so a form switched to a dialog
  // later reports Dialog.
  QAccessible::Role role() const override {
    return widget()->windowType() == Qt::Dialog ? QAccessible::Dialog : QAccessible::Window;
  }
};

// A combo box: named by its accessible name (its label's caption), valued
// by the text it shows; its children are the drop-down list and, when the
// text can be typed, the edit field.
class TComboAccessible : public QAccessibleWidget {
 public:
  explicit TComboAccessible(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}
  QComboBox* Combo() const { return static_cast<QComboBox*>(widget()); }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return Combo()->currentText();
    QString s = QAccessibleWidget::text(t);
    // The shown text is used as the name only when no accessible name is set, so an unlabelled
    // combo still has a name.
    if (t == QAccessible::Name && s.isEmpty()) s = Combo()->currentText();
    return s;
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.expandable = true;
    s.hasPopup = true;
    // The expanded state follows whether the drop-down list is currently visible.
    s.expanded = Combo()->view()->isVisible();
    s.editable = Combo()->isEditable();
    return s;
  }
  // The list view is always child 0, and the edit field, present only when the combo is editable,
  // is child 1. child and indexOfChild keep this same numbering.
  int childCount() const override { return Combo()->lineEdit() ? 2 : 1; }
  QAccessibleInterface* child(int index) const override {
    if (index == 0) return QAccessible::queryAccessibleInterface(Combo()->view());
    if (index == 1 && Combo()->lineEdit())
      return QAccessible::queryAccessibleInterface(Combo()->lineEdit());
    return nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (!child) return -1;
    if (child->object() == Combo()->view()) return 0;
    if (Combo()->lineEdit() && child->object() == Combo()->lineEdit()) return 1;
    return -1;
  }
  QStringList actionNames() const override {
    return QStringList{showMenuAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& name) override {
    if (name == showMenuAction())
      Combo()->showPopup();
    else
      QAccessibleWidget::doAction(name);
  }
};

QAccessibleInterface* ControlFactory(const QString&, QObject* object) {
  if (auto* form = qobject_cast<TCustomForm*>(object)) return new TFormAccessible(form);
  if (auto* combo = qobject_cast<TCustomCombo*>(object)) return new TComboAccessible(combo);
  if (auto* bar = qobject_cast<TToolBar*>(object))
    return new QAccessibleWidget(bar, QAccessible::ToolBar);
  // Ordinary tool buttons return nullptr and keep Qt's default button interface; only separators
  // and dividers get the Separator role.
  if (auto* button = qobject_cast<TToolButton*>(object))
    return button->Style() == tbsSeparator || button->Style() == tbsDivider
               ? new QAccessibleWidget(button, QAccessible::Separator)
               : nullptr;
  if (auto* navigator = qobject_cast<TDBNavigator*>(object))
    return new QAccessibleWidget(navigator, QAccessible::ToolBar);
  if (auto* panel = qobject_cast<TCustomPanel*>(object))
    return new QAccessibleWidget(panel, QAccessible::Pane);
  return nullptr;
}

}  // namespace

void InstallControlAccessibility() {
  // This guard keeps repeated calls from registering the same factory more than once.
  static bool installed = false;
  if (installed) return;
  installed = true;
  QAccessible::installFactory(&ControlFactory);
}

QString LabelledName(const QString& caption) {
  QString name;
  for (int i = 0; i < caption.size(); ++i) {
    // The ampersand is dropped and the following character is kept as is, so "&Datei:" gives
    // "Datei". A lone "&" at the end stays.
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;  // "&&" stands for "&"
    name += caption[i];
  }
  name = name.trimmed();
  // Trimming comes first, so the colon is found even after spaces, and one colon is removed. "Name
  // :" becomes "Name".
  if (name.endsWith(':')) name.chop(1);
  return name.trimmed();
}
