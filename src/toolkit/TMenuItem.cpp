/*
 * Builds menu trees out of actions and records which item a menu or menu bar is styling. An item's
 * sub-menu is created only when first needed. Child items are owned by that popup and remember
 * their parent item. A child without its own image list falls back to the lists along the parent
 * chain. Both initStyleOption overrides store the styled action in one file-wide pointer that
 * StyledMenuItem returns.
 */
#include "toolkit/TMenuItem.h"

#include "toolkit/TImageList.h"

namespace {
// Shared by all menus and menu bars. It is null when the last styled action is not a TMenuItem, so
// it is only meaningful right after a style option was prepared.
TMenuItem* LastStyledItem = nullptr;
}  // namespace

TMenuItem* StyledMenuItem() { return LastStyledItem; }

void TPopupMenuWindow::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const {
  QMenu::initStyleOption(option, action);
  LastStyledItem = qobject_cast<TMenuItem*>(const_cast<QAction*>(action));
}

void TMainMenu::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const {
  QMenuBar::initStyleOption(option, action);
  LastStyledItem = qobject_cast<TMenuItem*>(const_cast<QAction*>(action));
}

TMenuItem::TMenuItem(const QString& name, const QString& caption, QObject* owner)
    : QAction(caption, owner) {
  setObjectName(name);
  // The caption "-" makes the item a line between groups of items.
  setSeparator(caption == QLatin1String("-"));
}

TPopupMenuWindow* TMenuItem::EnsureSubMenu() {
  if (!Popup) {
    // The popup's parent is the item's owner when that is a widget, otherwise none.
    Popup = new TPopupMenuWindow(qobject_cast<QWidget*>(parent()));
    Popup->setObjectName(objectName() + "Popup");
    Popup->setTitle(text());
    setMenu(Popup);
  }
  return Popup;
}

TMenuItem* TMenuItem::Add(const QString& name, const QString& caption) {
  EnsureSubMenu();
  // The child is owned by the popup and starts with the parent's current list. When that list is
  // null, Images() still finds one up the chain.
  auto* item = new TMenuItem(name, caption, Popup);
  item->ParentItem = this;
  item->ImageList = ImageList;
  Popup->addAction(item);
  return item;
}

QList<TMenuItem*> TMenuItem::Items() const {
  QList<TMenuItem*> items;
  if (Popup)
    for (QAction* a : Popup->actions())
      if (auto* item = qobject_cast<TMenuItem*>(a)) items.append(item);
  return items;
}

void TMenuItem::SetImageIndex(int index) {
  // The index is kept even without a matching image. In that case the icon is left unchanged.
  Image = index;
  if (TImageList* list = Images(); list && list->HasImage(index))
    setIcon(QIcon(list->Image(index)));
}

TImageList* TMenuItem::Images() const {
  if (ImageList) return ImageList;
  return ParentItem ? ParentItem->Images() : nullptr;
}

TMenuItem* TMainMenu::Add(const QString& name, const QString& caption) {
  auto* item = new TMenuItem(name, caption, this);
  item->SetImages(ImageList);
  // Every top-level item gets a sub-menu, so it opens as a drop-down.
  item->EnsureSubMenu();
  addAction(item);
  return item;
}

QList<TMenuItem*> TMainMenu::Items() const {
  QList<TMenuItem*> items;
  for (QAction* a : actions())
    if (auto* item = qobject_cast<TMenuItem*>(a)) items.append(item);
  return items;
}
