/*
 * Keeps the process-wide registry of TXPStyle components and elects the active one, the first
 * registered component that is active and allows subclassing. Forms are noticed through an event
 * filter on the application, and each form without its own component is queued in PendingForms.
 * The next pass of ApplicationHook themes those forms with the active component and moves them to
 * HandledWindows. When the active component leaves, its control records either pass to a successor
 * or are restored.
 */
#include "xpstyle/TXPStyleManager.h"

#include <QApplication>
#include <QMenu>

#include "toolkit/TControlProps.h"
#include "toolkit/TMenuItem.h"
#include "xpstyle/TControlSubClass.h"
#include "xpstyle/XPProxyStyle.h"

TXPStyleManager* ManagerInstance = nullptr;

namespace {
// A QPointer, so it reads null once the main form is destroyed.
QPointer<QWidget> AppMainForm;

bool IsForm(const QObject* o) {
  return o && o->isWidgetType() && static_cast<const QWidget*>(o)->isWindow() &&
         o->inherits("TCustomForm");
}

bool ContainsControl(const QWidget* window, const QWidget* control) {
  return window && control && (window == control || window->isAncestorOf(control));
}
}  // namespace

TXPStyleManager::TXPStyleManager() {
  InstallXPProxyStyle();
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

TXPStyleManager::~TXPStyleManager() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

void TXPStyleManager::SetApplicationMainForm(QWidget* form) { AppMainForm = form; }

QWidget* TXPStyleManager::ApplicationMainForm() {
  // Null during shutdown, so HandOver leaves controls alone while the application is closing down.
  return QCoreApplication::closingDown() ? nullptr : AppMainForm.data();
}

bool TXPStyleManager::ContainsWindow(const QList<QPointer<QWidget>>& list, const QWidget* w) const {
  for (const QPointer<QWidget>& p : list)
    if (p && p.data() == w) return true;
  return false;
}

// Duplicates are skipped, so each form gets exactly one destroyed connection.
void TXPStyleManager::FormSeen(QWidget* form) {
  if (!form || ContainsWindow(KnownForms, form)) return;
  KnownForms.append(form);
  // The form's removal is announced with its destruction.
  QObject::connect(form, &QObject::destroyed, this,
                   [this](QObject* gone) { NotifyAll(gone, opRemove); });
}

QList<QWidget*> TXPStyleManager::ScreenForms() const {
  // Registering newly found forms changes KnownForms, hence the const_cast; appending keeps forms
  // in first-seen order.
  auto* self = const_cast<TXPStyleManager*>(this);
  for (QWidget* w : QApplication::topLevelWidgets())
    if (IsForm(w)) self->FormSeen(w);
  QList<QWidget*> forms;
  for (const QPointer<QWidget>& p : KnownForms)
    if (p && IsForm(p.data())) forms.append(p.data());
  return forms;
}

void TXPStyleManager::NotifyAll(QObject* AComponent, TOperation Operation) {
  if (Operation == opRemove)
    KnownForms.removeIf([AComponent](const QPointer<QWidget>& p) {
      return !p || static_cast<QObject*>(p.data()) == AComponent;
    });
  // Iterates over a copy and rechecks membership, because a Notification may add or remove
  // components during the loop.
  const QList<TXPStyle*> components = Components;
  for (TXPStyle* c : components)
    if (Components.contains(c)) c->Notification(AComponent, Operation);
}

void TXPStyleManager::AddComponent(TXPStyle* C) {
  if (!C) return;
  Components.append(C);
  if (QWidget* form = C->Form()) {
    if (!ContainsWindow(HandledWindows, form)) HandledWindows.append(form);
    FormSeen(form);
    if (!AppMainForm) AppMainForm = form;
  }
  // Only the first qualifying component is elected; later ones just register.
  if (!ActiveComponent && C->Active() && !C->DisableSubclassing()) {
    ActiveComponent = C;
    CollectForms();
  }
}

void TXPStyleManager::CollectForms() {
  for (QWidget* form : ScreenForms()) {
    // Skips forms already themed, forms whose Tag is 999, and forms that own a component of their
    // own.
    if (ContainsWindow(HandledWindows, form) || Tag(form) == 999) continue;
    if (!form->findChildren<TXPStyle*>().isEmpty()) continue;
    if (!ContainsWindow(PendingForms, form)) PendingForms.append(form);
  }
}

void TXPStyleManager::NotifyComponent(QObject* AComponent, TOperation Operation) {
  if (!ActiveComponent || !AComponent) return;
  if (Operation == opInsert) {
    if (IsForm(AComponent)) {
      auto* form = static_cast<QWidget*>(AComponent);
      if (!ContainsWindow(PendingForms, form)) PendingForms.append(form);
    }
  } else {
    // Compared by address only: the form may already be half destroyed.
    auto gone = [AComponent](const QPointer<QWidget>& p) {
      // Compares addresses only and never dereferences the object.
      return !p || static_cast<QObject*>(p.data()) == AComponent;
    };
    PendingForms.removeIf(gone);
    HandledWindows.removeIf(gone);
  }
}

void TXPStyleManager::RemoveComponent(TXPStyle* C) {
  if (C && C == ActiveComponent) HandOver(C);
  Components.removeAll(C);
}

TXPStyle* TXPStyleManager::FindSuccessor(TXPStyle* Excluded) const {
  for (TXPStyle* c : Components)
    if (c != Excluded && c->Active() && !c->DisableSubclassing()) return c;
  return nullptr;
}

// Covers three cases: electing a successor when none is active, moving records to a successor, and
// restoring when no successor exists.
void TXPStyleManager::HandOver(TXPStyle* Leaving) {
  TXPStyle* successor = FindSuccessor(Leaving);
  if (successor && !ActiveComponent) {
    ActiveComponent = successor;
    CollectForms();
    return;
  }
  if (successor) {
    if (Leaving) {
      QWidget* leavingForm = Leaving->Form();
      // Records for controls on the leaving form stay with it; the others are handed to new
      // records owned by the successor.
      for (TControlSubClass* record : ActiveComponent->SubClassRecords()) {
        QWidget* control = record->Control;
        // Skips records that are no longer the current record of their control.
        if (!control || TControlSubClass::RecordOf(control) != record) continue;
        if (ContainsControl(leavingForm, control)) continue;
        auto* moved = new TControlSubClass(successor);
        record->HandTo(*moved);
        moved->Component = successor;
      }
    }
    ActiveComponent = successor;
    return;
  }
  PendingForms.clear();
  // Without a main form (for example during shutdown), nothing is restored, but the active
  // component and HandledWindows are kept.
  if (!ApplicationMainForm()) return;
  QWidget* leavingForm = Leaving ? Leaving->Form() : nullptr;
  const QList<QPointer<QWidget>> windows = HandledWindows;
  for (const QPointer<QWidget>& window : windows)
    if (window && window.data() != leavingForm) RestoreControls(window);
  HandledWindows.clear();
  ActiveComponent = nullptr;
}

void TXPStyleManager::RestoreControls(QWidget* Window) {
  if (!ActiveComponent || !Window) return;
  const QList<TControlSubClass*> records = ActiveComponent->SubClassRecords();
  // Restores newest first, the reverse of creation order; one failing control does not stop the
  // rest.
  for (auto it = records.rbegin(); it != records.rend(); ++it) {
    try {
      if (ContainsControl(Window, (*it)->Control)) (*it)->RestoreControl();
    } catch (...) {
      // The walk goes on with the next control.
    }
  }
}

void TXPStyleManager::PostBorderMessage(int Message, int WParam, QObject* LParam) {
  // At most one border request is queued; the flag is cleared when ApplicationHook receives it.
  if (BorderQueued) return;
  BorderQueued = true;
  QCoreApplication::postEvent(this, new TBorderMessageEvent(Message, WParam, LParam));
}

bool TXPStyleManager::eventFilter(QObject* watched, QEvent* event) {
  ApplicationHook(watched, event);
  // Never consumes the event, so every receiver still gets it.
  return false;
}

void TXPStyleManager::ApplicationHook(QObject* receiver, QEvent* event) {
  const int type = int(event->type());
  if (receiver == this && (type == MenuItemBorderMessage || type == MenuWindowBorderMessage)) {
    BorderQueued = false;
    auto* message = static_cast<TBorderMessageEvent*>(event);
    if (type == MenuItemBorderMessage) {
      // The popup window that shows the item.
      if (auto* item = qobject_cast<TMenuItem*>(message->LParam.data())) {
        QWidget* window = nullptr;
        for (QObject* o : item->associatedObjects())
          if (auto* menu = qobject_cast<QMenu*>(o); menu && menu->isVisible()) window = menu;
        if (window && ActiveComponent)
          ActiveComponent->DrawMenuBorder(window, window->layoutDirection() == Qt::RightToLeft);
      }
    } else if (auto* window = qobject_cast<QWidget*>(message->LParam.data());
               window && ActiveComponent) {
      ActiveComponent->DrawMenuBorder(window, message->WParam != 0);
    }
  } else if (event->type() == QEvent::PolishRequest && IsForm(receiver)) {
    // A form that has just been created.
    auto* form = static_cast<QWidget*>(receiver);
    // Polish requests can repeat, so a form is announced once only; NotifyAll passes it to every
    // component's Notification.
    if (!ContainsWindow(KnownForms, form)) {
      FormSeen(form);
      NotifyAll(form, opInsert);
    }
  }
  if (!PendingForms.isEmpty() && ActiveComponent && !ThemingPendingForms) {
    // Guards against re-entry, since theming a form sends events that pass back through this hook.
    ThemingPendingForms = true;
    try {
      // Works on a copy because theming can queue further forms.
      const QList<QPointer<QWidget>> pending = PendingForms;
      for (const QPointer<QWidget>& form : pending) {
        if (!form || ContainsWindow(HandledWindows, form)) continue;
        HandledWindows.append(form);
        ActiveComponent->ApplyToOwnedComponents(form, true, true);
      }
      PendingForms.clear();
    } catch (...) {
      // Left queued for the next pass.
    }
    ThemingPendingForms = false;
  }
}
