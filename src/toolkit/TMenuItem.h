#pragma once
// Menus: a menu item is an action with a caption, hint, image index and an
// optional sub-menu; the main menu is the window's menu bar. Items carry the
// hooks through which a theme measures and draws them.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <functional>

class TImageList;
class TMenuItem;
class QPainter;

using TMenuDrawItemEvent =
    std::function<void(TMenuItem* item, QPainter* painter, const QRect& rect, bool selected)>;
using TMenuMeasureItemEvent = std::function<void(TMenuItem* item, int& width, int& height)>;

// The item whose style option a menu or menu bar prepared last: the style
// measures or draws exactly that item next, so an owner-drawing style asks
// here which item it is handling.
TMenuItem* StyledMenuItem();

// The popup window of a menu item with a sub-menu.
class TPopupMenuWindow : public QMenu {
  Q_OBJECT
 public:
  explicit TPopupMenuWindow(QWidget* parent = nullptr) : QMenu(parent) {}

 protected:
  void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;
};

class TMenuItem : public QAction {
  Q_OBJECT
 public:
  TMenuItem(const QString& name, const QString& caption, QObject* owner);

  TMenuItem* Add(const QString& name, const QString& caption);
  // Gives the item its (empty) sub-menu.
  TPopupMenuWindow* EnsureSubMenu();
  TPopupMenuWindow* SubMenu() const { return Popup; }
  QList<TMenuItem*> Items() const;
  TMenuItem* Parent() const { return ParentItem; }

  int ImageIndex() const { return Image; }
  void SetImageIndex(int index);
  void SetImages(TImageList* images) { ImageList = images; }
  TImageList* Images() const;
  QString Hint() const { return statusTip(); }
  void SetHint(const QString& hint) { setStatusTip(hint); }
  bool IsLine() const { return isSeparator(); }

  TMenuDrawItemEvent OnDrawItem;
  TMenuMeasureItemEvent OnMeasureItem;

 private:
  TPopupMenuWindow* Popup = nullptr;
  TMenuItem* ParentItem = nullptr;
  TImageList* ImageList = nullptr;
  int Image = -1;
};

class TMainMenu : public QMenuBar {
  Q_OBJECT
 public:
  explicit TMainMenu(QWidget* parent = nullptr) : QMenuBar(parent) {}
  TMenuItem* Add(const QString& name, const QString& caption);
  QList<TMenuItem*> Items() const;
  void SetImages(TImageList* images) { ImageList = images; }
  TImageList* Images() const { return ImageList; }
  bool OwnerDraw() const { return IsOwnerDraw; }
  void SetOwnerDraw(bool on) { IsOwnerDraw = on; }

 protected:
  void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;

 private:
  TImageList* ImageList = nullptr;
  bool IsOwnerDraw = false;
};
