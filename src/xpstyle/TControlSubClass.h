#pragma once
// TControlSubClass: the record that themes one standard control. It stands
// in for a replaced window procedure: installed as the control's event
// filter, it lets the control handle each event as usual and then, for the
// events that change how the control should look, updates its state (hot,
// pressed, space bar) and repaints the control's border or face in the flat
// style through the painter for its kind. It is owned by the TXPStyle that
// themed the control and gives the control back its own behaviour when the
// control goes away, when its component was switched off, or on request of
// the manager.
//
// Painting happens inside the control's paint event: the control paints
// itself first (a graphic control does not: its painter draws the whole
// face), then the painters draw over it. Outside a paint event a repaint
// is a state change plus update().
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QEvent;
class TXPStyle;

// Message numbers kept in LastMessage: the Windows values for window
// messages, and a private range for the class library's notifications.
// MessageForEvent (TControlSubClass.cpp) maps Qt's events onto them.
enum TMessage : unsigned {
  WM_NULL = 0x0000,
  WM_DESTROY = 0x0002,
  WM_SETFOCUS = 0x0007,
  WM_KILLFOCUS = 0x0008,
  WM_PAINT = 0x000F,
  WM_WINDOWPOSCHANGED = 0x0047,
  WM_NCPAINT = 0x0085,
  EM_GETMODIFY = 0x00B8,
  BM_GETCHECK = 0x00F0,
  BM_SETCHECK = 0x00F1,
  BM_SETSTATE = 0x00F3,
  WM_KEYDOWN = 0x0100,
  WM_KEYUP = 0x0101,
  WM_MOUSEMOVE = 0x0200,
  WM_LBUTTONDOWN = 0x0201,
  WM_LBUTTONUP = 0x0202,
  WM_LBUTTONDBLCLK = 0x0203,
  CM_FOCUSCHANGED = 0xB001,
  CM_PARENTCOLORCHANGED,
  CM_ENABLEDCHANGED,
  CM_CTL3DCHANGED,
  CM_PARENTCTL3DCHANGED,
  CM_TEXTCHANGED,
  CM_MOUSEENTER,
  CM_MOUSELEAVE,
  CM_EXIT,
  CM_INVALIDATE,
  CN_PARENTNOTIFY = 0xBE10,
};

// The window procedure a record falls back to: the control's own event
// handling (QObject::event).
using TWindowProc = bool (*)(QWidget* control, QEvent* event);
bool DefaultWindowProc(QWidget* control, QEvent* event);

// The 3-D border and border style of a control, as the class library keeps
// them (dynamic properties "Ctl3D", default true, and "BorderStyle",
// default 1 = single). Changing Ctl3D sends the control a 3-D-changed
// notification.
bool Ctl3D(const QWidget* control);
void SetCtl3D(QWidget* control, bool on);
int BorderStyleOf(const QWidget* control);
void SetBorderStyleOf(QWidget* control, int style);

class TControlSubClass : public QObject {
  Q_OBJECT
 public:
  explicit TControlSubClass(TXPStyle* owner);
  ~TControlSubClass() override;

  // ---- Fields, in declaration order ----
  QPointer<QWidget> Control;
  bool Recreating = false;
  bool Hot = false;
  bool LButtonDown = false;
  bool SpaceDown = false;
  bool SpaceRepeat = false;
  bool Focused = false;
  TWindowProc PrevWindowProc = nullptr;
  QPointer<TXPStyle> Component;
  bool SavedCtl3D = true;
  quint8 SavedBorderStyle = 1;
  bool Reserved1 = false;
  qint32 Reserved2 = 0;
  qint32 Reserved3 = 0;
  quint32 LastMessage = WM_NULL;

  // Makes this record the control's subclass procedure (Control must be
  // set and must not run another record).
  void Install();
  // Gives the control its previous procedure back and restores the saved
  // 3-D and border settings; the record stays alive. Exceptions are
  // swallowed.
  void RestoreControl();
  // Saves the 3-D and border settings of the control (edit controls and
  // list boxes keep both, the lookup combo box its 3-D setting).
  void SaveSettings();
  // Copies control, procedure, saved settings and reserved fields from
  // another record (hand-over between components).
  void CopyFrom(const TControlSubClass& other);
  // Hands the control over to successor: it takes a copy of this record
  // and runs from now on; this record leaves the control as it is.
  void HandTo(TControlSubClass& successor);

  // Repaint: inside the control's paint event the painters run at once;
  // elsewhere the control is scheduled for repainting.
  void Repaint();
  // True while the component is absent or active.
  bool ComponentActive() const;

  // The record whose procedure the control currently runs, or null.
  static TControlSubClass* RecordOf(const QWidget* control);
  // Every record that a control runs, for a debug listing: one line per
  // control, "Form.Control (Class) by Component".
  static QStringList Listing();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Act(unsigned message, QEvent* event);
  void RunPainters();
  void UnhookOnDeactivation();
  void Uninstall();
  bool InPaintEvent = false;
};

// The message a Qt event stands for (WM_NULL when none).
unsigned MessageForEvent(const QObject* control, const QEvent* event);
