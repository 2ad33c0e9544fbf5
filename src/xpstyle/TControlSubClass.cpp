#include "xpstyle/TControlSubClass.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDynamicPropertyChangeEvent>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include "platform/gui/Canvas.h"
#include "toolkit/TControlProps.h"
#include "xpstyle/Painters.h"
#include "xpstyle/TXPStyle.h"

namespace {
// The record each control currently runs (its "window procedure").
QHash<const QWidget*, TControlSubClass*>& Installed() {
  static QHash<const QWidget*, TControlSubClass*> records;
  return records;
}

bool IsCustomEdit(const QObject* c) {
  return c->inherits("TCustomEdit") || c->inherits("TCustomMemo");
}
bool IsListBox(const QObject* c) { return c->inherits("TCustomListBox"); }
bool IsLookupCombo(const QObject* c) {
  return qstrcmp(c->metaObject()->className(), "TDBLookupComboBox") == 0;
}
}  // namespace

bool DefaultWindowProc(QWidget* control, QEvent* event) {
  return static_cast<QObject*>(control)->event(event);
}

bool Ctl3D(const QWidget* control) {
  const QVariant v = control->property("Ctl3D");
  return v.isValid() ? v.toBool() : true;
}

void SetCtl3D(QWidget* control, bool on) {
  if (Ctl3D(control) != on) control->setProperty("Ctl3D", on);
}

int BorderStyleOf(const QWidget* control) {
  const QVariant v = control->property("BorderStyle");
  return v.isValid() ? v.toInt() : 1;
}

void SetBorderStyleOf(QWidget* control, int style) {
  if (BorderStyleOf(control) != style) {
    control->setProperty("BorderStyle", style);
    control->update();
  }
}

TColor ControlColor(const QWidget* control) {
  // Edits, lists and combo boxes show the window colour, the rest their
  // background.
  const bool windowColoured = qobject_cast<const QLineEdit*>(control) ||
                              qobject_cast<const QAbstractScrollArea*>(control) ||
                              qobject_cast<const QComboBox*>(control) ||
                              qobject_cast<const QAbstractSpinBox*>(control);
  return ToTColor(
      control->palette().color(windowColoured ? QPalette::Base : control->backgroundRole()));
}

TColor ParentColor(const QWidget* control) {
  const QWidget* parent = control->parentWidget();
  if (!parent) return ToTColor(control->palette().color(QPalette::Window));
  return ToTColor(parent->palette().color(parent->backgroundRole()));
}

// ---- The event table: which Qt event stands for which message ----
unsigned MessageForEvent(const QObject* /*control*/, const QEvent* event) {
  switch (event->type()) {
    case QEvent::Paint:
      return WM_PAINT;
    case QEvent::FocusIn:
      return WM_SETFOCUS;
    case QEvent::FocusOut:
      return WM_KILLFOCUS;
    case QEvent::Move:
    case QEvent::Resize:
      return WM_WINDOWPOSCHANGED;
    case QEvent::KeyPress:
      return WM_KEYDOWN;  // auto-repeat arrives as further key-downs
    case QEvent::KeyRelease:
      // X11 auto-repeat sends a release before each repeated press; only a
      // real release is a key-up.
      return static_cast<const QKeyEvent*>(event)->isAutoRepeat() ? WM_NULL : WM_KEYUP;
    case QEvent::MouseMove:
      return WM_MOUSEMOVE;
    case QEvent::MouseButtonPress:
      return static_cast<const QMouseEvent*>(event)->button() == Qt::LeftButton ? WM_LBUTTONDOWN
                                                                                : WM_NULL;
    case QEvent::MouseButtonRelease:
      return static_cast<const QMouseEvent*>(event)->button() == Qt::LeftButton ? WM_LBUTTONUP
                                                                                : WM_NULL;
    case QEvent::MouseButtonDblClick:
      return static_cast<const QMouseEvent*>(event)->button() == Qt::LeftButton ? WM_LBUTTONDBLCLK
                                                                                : WM_NULL;
    case QEvent::EnabledChange:
      return CM_ENABLEDCHANGED;
    case QEvent::PaletteChange:
      return CM_PARENTCOLORCHANGED;
    case QEvent::Enter:
      return CM_MOUSEENTER;
    case QEvent::Leave:
      return CM_MOUSELEAVE;
    case QEvent::DynamicPropertyChange:
      return static_cast<const QDynamicPropertyChangeEvent*>(event)->propertyName() == "Ctl3D"
                 ? CM_CTL3DCHANGED
                 : WM_NULL;
    case QEvent::ChildAdded:
    case QEvent::ChildRemoved:
      return CN_PARENTNOTIFY;
    default:
      // Window destruction (WM_DESTROY) is the control's destroyed signal;
      // the focus-changed notification is the application's focusChanged.
      // Text changes, invalidation and the button check messages have no
      // event of their own: Qt repaints the control, which repaints the
      // theme with it.
      return WM_NULL;
  }
}

TControlSubClass::TControlSubClass(TXPStyle* owner) : QObject(owner), Component(owner) {}

TControlSubClass::~TControlSubClass() {
  // Never leave a control running a freed record.
  if (Control && RecordOf(Control) == this) Uninstall();
}

TControlSubClass* TControlSubClass::RecordOf(const QWidget* control) {
  return control ? Installed().value(control, nullptr) : nullptr;
}

QStringList TControlSubClass::Listing() {
  QStringList lines;
  for (auto it = Installed().cbegin(); it != Installed().cend(); ++it) {
    const QWidget* c = it.key();
    const TControlSubClass* r = it.value();
    lines << QString("%1.%2 (%3) by %4")
                 .arg(c->window()->objectName(), c->objectName(), c->metaObject()->className(),
                      r->Component ? r->Component->objectName() : QString("-"));
  }
  lines.sort();
  return lines;
}

bool TControlSubClass::ComponentActive() const { return !Component || Component->Active(); }

void TControlSubClass::Install() {
  QWidget* c = Control;
  if (!c) return;
  if (!PrevWindowProc) PrevWindowProc = DefaultWindowProc;
  Installed().insert(c, this);
  c->installEventFilter(this);
  QObject::connect(c, &QObject::destroyed, this, [this, c] {
    // The window is gone for good (Qt never re-creates it): unhook and free
    // the record.
    if (Installed().value(c) == this) Installed().remove(c);
    Recreating = false;
    deleteLater();
  });
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
    QObject::connect(app, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
      if (!Control || !ComponentActive() || RecordOf(Control) != this) return;
      const QWidget* window = Control->window();
      if ((old && old->window() == window) || (now && now->window() == window)) {
        LastMessage = CM_FOCUSCHANGED;
        Repaint();
      }
    });
}

void TControlSubClass::Uninstall() {
  QWidget* c = Control;
  if (!c) return;
  c->removeEventFilter(this);
  if (Installed().value(c) == this) Installed().remove(c);
  QObject::disconnect(c, nullptr, this, nullptr);
  if (auto* app = QCoreApplication::instance()) QObject::disconnect(app, nullptr, this, nullptr);
}

void TControlSubClass::SaveSettings() {
  QWidget* c = Control;
  if (!c) return;
  if (IsCustomEdit(c) || IsListBox(c)) {
    SavedCtl3D = Ctl3D(c);
    SavedBorderStyle = quint8(BorderStyleOf(c));
  } else if (IsLookupCombo(c)) {
    SavedCtl3D = Ctl3D(c);
  }
}

void TControlSubClass::CopyFrom(const TControlSubClass& other) {
  Control = other.Control;
  PrevWindowProc = other.PrevWindowProc;
  SavedCtl3D = other.SavedCtl3D;
  SavedBorderStyle = other.SavedBorderStyle;
  Reserved1 = other.Reserved1;
  Reserved2 = other.Reserved2;
  Reserved3 = other.Reserved3;
}

void TControlSubClass::HandTo(TControlSubClass& successor) {
  if (!Control || RecordOf(Control) != this) return;
  successor.CopyFrom(*this);
  Uninstall();
  successor.Install();
}

void TControlSubClass::RestoreControl() {
  try {
    QWidget* c = Control;
    if (!c || RecordOf(c) != this) return;
    Uninstall();
    if (IsCustomEdit(c) || IsLookupCombo(c)) SetCtl3D(c, SavedCtl3D);
    if (IsListBox(c)) SetBorderStyleOf(c, SavedBorderStyle);
  } catch (...) {
    // The control keeps whatever state was reached.
  }
}

void TControlSubClass::UnhookOnDeactivation() {
  try {
    if (Control) RestoreControl();
    Control = nullptr;
    deleteLater();
  } catch (...) {
  }
}

void TControlSubClass::Repaint() {
  if (InPaintEvent)
    RunPainters();
  else if (Control)
    Control->update();
}

bool TControlSubClass::eventFilter(QObject* watched, QEvent* event) {
  QWidget* c = Control;
  if (!c || watched != c) return false;
  if (!ComponentActive()) {
    // Switched off: the control gets its own procedure back and handles this
    // event itself.
    UnhookOnDeactivation();
    return false;
  }
  const unsigned message = MessageForEvent(c, event);
  if (message == WM_NULL) return false;
  LastMessage = message;
  if (message == WM_PAINT) {
    Recreating = false;
    // A graphic control's own painting never runs: its painter draws the
    // whole face.
    if (!IsGraphicControl(c)) PrevWindowProc(c, event);
    if (!Control) return true;
    InPaintEvent = true;
    try {
      RunPainters();
    } catch (...) {
      InPaintEvent = false;
      throw;
    }
    InPaintEvent = false;
    return true;
  }
  // The state changes as the event passes; the control handles the event
  // itself, and the repaint asked for follows in its next paint event,
  // after its own painting.
  Act(message, event);
  return false;
}

void TControlSubClass::Act(unsigned message, QEvent* event) {
  QWidget* c = Control;
  switch (message) {
    case WM_SETFOCUS:
      Hot = true;
      Repaint();
      break;
    case WM_KILLFOCUS:  // also the class library's exit notification
      Hot = false;
      Repaint();
      break;
    case WM_WINDOWPOSCHANGED:
    case CM_CTL3DCHANGED:
    case CM_PARENTCTL3DCHANGED:
    case CM_INVALIDATE:
    case CN_PARENTNOTIFY:
    case EM_GETMODIFY:
      Recreating = true;
      break;
    case WM_KEYDOWN:
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        SpaceDown = true;
        if (!SpaceRepeat) Repaint();
        SpaceRepeat = true;
      }
      break;
    case WM_KEYUP:
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        SpaceDown = false;
        SpaceRepeat = false;
        Repaint();
      }
      break;
    case WM_MOUSEMOVE:
      if (c->isEnabled() && qstrcmp(c->metaObject()->className(), "TUpDown") == 0) Repaint();
      break;
    case WM_LBUTTONDOWN:
      LButtonDown = true;
      Repaint();
      break;
    case WM_LBUTTONUP:
      LButtonDown = false;
      Repaint();
      break;
    case WM_LBUTTONDBLCLK:
      // A double click acts as a second press. Qt's own handling of the
      // double click already presses the button again, so only the
      // record's side of the press is done here.
      if (c->inherits("TButton") || c->inherits("TSpeedButton")) Act(WM_LBUTTONDOWN, event);
      break;
    case CM_FOCUSCHANGED:
    case CM_PARENTCOLORCHANGED:
    case CM_TEXTCHANGED:
    case BM_SETSTATE:
      Repaint();
      break;
    case BM_GETCHECK:
    case BM_SETCHECK:
      Hot = false;
      Repaint();
      break;
    case CM_ENABLEDCHANGED:
      // The notification carries no argument, so the hot state always ends.
      Hot = false;
      Repaint();
      break;
    case CM_MOUSEENTER:
      if (c->isEnabled()) {
        Hot = true;
        Repaint();
      }
      break;
    case CM_MOUSELEAVE:
      if (c->isEnabled()) {
        Hot = false;
        Repaint();
      }
      break;
    default:
      break;
  }
}

void TControlSubClass::RunPainters() {
  QWidget* c = Control;
  TXPStyle* component = Component;
  if (!c || !component) return;
  Focused = !IsGraphicControl(c) && c->hasFocus();
  auto paint = [this, c](void (*painter)(TControlSubClass&, TCanvas&)) {
    TCanvas canvas(c);
    painter(*this, canvas);
  };
  if (c->inherits("TCustomCombo")) paint(PaintComboBox);
  if (IsLookupCombo(c)) paint(PaintLookupComboBox);
  if (IsCustomEdit(c)) paint(PaintEdit);
  if (c->inherits("TBitBtn"))
    paint(PaintBitBtn);
  else if (c->inherits("TButton"))
    paint(PaintButton);
  if (c->inherits("TSpeedButton") && c->isVisible()) paint(PaintSpeedButton);
  if (c->inherits("TCustomPanel")) paint(PaintPanel);
  if (c->inherits("TCustomGroupBox")) paint(PaintGroupBox);
  if (IsListBox(c)) paint(PaintListBoxBorder);
  if (c->inherits("TProgressBar")) paint(PaintProgressBar);
}
