#pragma once
// TXPStyleManager: the single process-wide companion of the TXPStyle
// components. It keeps the live components, elects the active one (which
// also themes every form without a component of its own and paints popup
// borders), queues such forms as they appear and themes them from a hook on
// the application, and, when the active component goes away, hands its
// subclassed controls to a successor or gives them back their own
// behaviour.
//
// The application hook is an event filter on the application object, so it
// sees every event. New forms are noticed by the polish request Qt posts to
// every new widget (it arrives once the form is fully constructed); popup
// border requests are custom events posted to the manager, at most one at a
// time.
#include <QEvent>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include "xpstyle/TXPStyle.h"

class TXPStyleManager : public QObject {
  Q_OBJECT
 public:
  // Border requests (Windows message numbers kept as event types).
  static constexpr int MenuItemBorderMessage = 48307;    // LParam: a menu item
  static constexpr int MenuWindowBorderMessage = 48308;  // WParam: right-to-left; LParam: a window

  TXPStyleManager();
  ~TXPStyleManager() override;

  // ---- Fields ----
  QList<TXPStyle*> Components;
  QList<QPointer<QWidget>> PendingForms;
  QList<QPointer<QWidget>> HandledWindows;
  TXPStyle* ActiveComponent = nullptr;

  void AddComponent(TXPStyle* C);
  void RemoveComponent(TXPStyle* C);
  void HandOver(TXPStyle* Leaving);
  TXPStyle* FindSuccessor(TXPStyle* Excluded) const;
  void CollectForms();
  void RestoreControls(QWidget* Window);
  void NotifyComponent(QObject* AComponent, TOperation Operation);
  // Runs for every event that reaches the application; never consumes it.
  void ApplicationHook(QObject* receiver, QEvent* event);

  // Posts a border request unless one is already queued (PeekMessage with
  // the range 48307..48308). LParam is the menu item (48307) or the popup
  // window (48308).
  void PostBorderMessage(int Message, int WParam, QObject* LParam);
  bool BorderMessageQueued() const { return BorderQueued; }

  // The forms Qt knows of, in a stable order (first seen first).
  QList<QWidget*> ScreenForms() const;

  // The application's main form: CollectForms and HandOver need to know
  // whether it still exists. Defaults to the form of the first component
  // that registers.
  static void SetApplicationMainForm(QWidget* form);
  static QWidget* ApplicationMainForm();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormSeen(QWidget* form);
  void NotifyAll(QObject* AComponent, TOperation Operation);
  bool ContainsWindow(const QList<QPointer<QWidget>>& list, const QWidget* w) const;
  bool BorderQueued = false;
  bool ThemingPendingForms = false;
  QList<QPointer<QWidget>> KnownForms;
};

// The one manager of the process, or null.
extern TXPStyleManager* ManagerInstance;

// A posted border request.
class TBorderMessageEvent : public QEvent {
 public:
  TBorderMessageEvent(int message, int wParam, QObject* lParam)
      : QEvent(QEvent::Type(message)), WParam(wParam), LParam(lParam) {}
  int WParam;
  QPointer<QObject> LParam;
};
