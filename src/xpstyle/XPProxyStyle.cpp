#include "xpstyle/XPProxyStyle.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

#include "platform/gui/SystemColors.h"
#include "toolkit/TMenuItem.h"
#include "toolkit/TToolBar.h"

TXPProxyStyle::TXPProxyStyle(QStyle* base) : QProxyStyle(base) {}

TMenuItem* TXPProxyStyle::OwnerDrawnItem(const QWidget* menu) {
  if (!menu || !(qobject_cast<const QMenu*>(menu) || qobject_cast<const QMenuBar*>(menu)))
    return nullptr;
  TMenuItem* item = StyledMenuItem();
  // The item last styled must belong to this very menu.
  if (!item || !menu->actions().contains(item)) return nullptr;
  return item;
}

bool TXPProxyStyle::IsOwnerDrawnMenu(const QWidget* menu) {
  if (!menu || !(qobject_cast<const QMenu*>(menu) || qobject_cast<const QMenuBar*>(menu)))
    return false;
  for (QAction* a : menu->actions())
    if (auto* item = qobject_cast<TMenuItem*>(a); item && item->OnDrawItem) return true;
  return false;
}

void TXPProxyStyle::drawControl(ControlElement element, const QStyleOption* option,
                                QPainter* painter, const QWidget* widget) const {
  if (element == CE_MenuItem || element == CE_MenuBarItem) {
    if (TMenuItem* item = OwnerDrawnItem(widget); item && item->OnDrawItem) {
      bool selected = option->state & State_Selected;
      if (element == CE_MenuBarItem) {
        // On the bar "selected" is an open item or one reached with the
        // keyboard; mere hovering is the painter's hot tracking.
        selected = selected && ((option->state & State_Sunken) || !widget->underMouse());
      }
      item->OnDrawItem(item, painter, option->rect, selected);
      return;
    }
  }
  if (element == CE_MenuEmptyArea && IsOwnerDrawnMenu(widget)) return;
  QProxyStyle::drawControl(element, option, painter, widget);
}

void TXPProxyStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                       QPainter* painter, const QWidget* widget) const {
  if (control == CC_ToolButton) {
    auto* button = qobject_cast<TToolButton*>(const_cast<QWidget*>(widget));
    const auto* toolOption = qstyleoption_cast<const QStyleOptionToolButton*>(option);
    if (button && toolOption && button->ToolBar() && button->ToolBar()->OnCustomDrawButton) {
      // The handler copies the callable so that it may replace it.
      const TCustomDrawButtonEvent handler = button->ToolBar()->OnCustomDrawButton;
      if (handler(button, painter, *toolOption)) return;
    }
  }
  QProxyStyle::drawComplexControl(control, option, painter, widget);
}

void TXPProxyStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                  QPainter* painter, const QWidget* widget) const {
  if (qobject_cast<const QMenu*>(widget) && IsOwnerDrawnMenu(widget)) {
    if (element == PE_FrameMenu) return;
    if (element == PE_PanelMenu) {
      // The flat popup: menu colour with a one-pixel frame.
      const QRect r = option->rect;
      painter->fillRect(r, SysColor(clMenu));
      const QColor frame = SysColor(clBtnShadow);
      painter->fillRect(QRect(r.left(), r.top(), r.width(), 1), frame);
      painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), frame);
      painter->fillRect(QRect(r.left(), r.top(), 1, r.height()), frame);
      painter->fillRect(QRect(r.right(), r.top(), 1, r.height()), frame);
      return;
    }
  }
  QProxyStyle::drawPrimitive(element, option, painter, widget);
}

namespace {

// The room QMenu adds to every item for the shortcuts' column: the widest
// shortcut text in the menu's font. Owner-drawn items measure their
// shortcut themselves, so the style takes that room back.
int ShortcutColumnWidth(const QWidget* menu) {
  const QFontMetrics fm(menu->font());
  int widest = 0;
  for (const QAction* a : menu->actions()) {
    if (a->isSeparator() || !a->isVisible()) continue;
    const QString text = a->text();
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    if (tab != -1)
      widest = std::max(widest, fm.horizontalAdvance(text.mid(tab + 1)));
    else if (!a->shortcut().isEmpty())
      widest =
          std::max(widest, fm.horizontalAdvance(a->shortcut().toString(QKeySequence::NativeText)));
  }
  return widest;
}

}  // namespace

QSize TXPProxyStyle::sizeFromContents(ContentsType type, const QStyleOption* option,
                                      const QSize& size, const QWidget* widget) const {
  if (type == CT_MenuItem || type == CT_MenuBarItem) {
    if (TMenuItem* item = OwnerDrawnItem(widget); item && item->OnMeasureItem) {
      int width = 0, height = 0;
      item->OnMeasureItem(item, width, height);
      // The system gives an owner-drawn menu-bar item room beyond what it
      // measures: twice the menu font's average character width, so the
      // caption and the selection's shadow fit.
      if (type == CT_MenuBarItem && widget)
        width += 2 * QFontMetrics(widget->font()).averageCharWidth();
      // A popup item is exactly as wide as measured: QMenu adds the
      // shortcuts' column to the widest item, which is taken off here (an
      // item never gets narrower than one pixel, or QMenu would drop it).
      if (type == CT_MenuItem && widget) width = std::max(1, width - ShortcutColumnWidth(widget));
      return QSize(width, height);
    }
  }
  return QProxyStyle::sizeFromContents(type, option, size, widget);
}

int TXPProxyStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                               const QWidget* widget) const {
  if (qobject_cast<const QMenu*>(widget) && IsOwnerDrawnMenu(widget)) {
    switch (metric) {
      case PM_MenuPanelWidth:
        return 1;
      case PM_MenuHMargin:
      case PM_MenuVMargin:
        return 2;
      default:
        break;
    }
  }
  if (qobject_cast<const QMenuBar*>(widget) && IsOwnerDrawnMenu(widget)) {
    switch (metric) {
      case PM_MenuBarPanelWidth:
      case PM_MenuBarItemSpacing:
      case PM_MenuBarHMargin:
      case PM_MenuBarVMargin:
        return 0;
      default:
        break;
    }
  }
  return QProxyStyle::pixelMetric(metric, option, widget);
}

int TXPProxyStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                             QStyleHintReturn* returnData) const {
  if (hint == SH_MainWindow_SpaceBelowMenuBar) return 0;
  return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void InstallXPProxyStyle() {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  QStyle* current = QApplication::style();
  if (qobject_cast<TXPProxyStyle*>(current)) return;
  QStyle* base = QStyleFactory::create(current ? current->name() : QString("Windows"));
  if (!base) base = QStyleFactory::create("Windows");
  // Setting a style resets an application palette that was not set
  // explicitly; keep the one in use.
  const QPalette palette = QApplication::palette();
  QApplication::setStyle(new TXPProxyStyle(base));
  QApplication::setPalette(palette);
}
