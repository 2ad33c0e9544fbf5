/*
 * Applies a flat look to the menus, tool bars and standard controls its form owns. The constructor
 * checks the owner, sets default colours, computes working colours, makes sure a shared manager
 * exists, and watches the form so that added and removed children reach Notification.
 * ApplyToComponent sorts each component by kind. Menu items get draw and measure handlers, tool
 * bars a custom-draw callback, and qualifying controls a TControlSubClass record. Each handler is
 * marked with this component's address, so disabling or destruction removes only its own handlers.
 * The destructor unhooks everything, unregisters from the manager and deletes the manager once no
 * component remains.
 */
#include "xpstyle/TXPStyle.h"

#include <QChildEvent>
#include <QImage>
#include <QMenu>
#include <QStyleOptionToolButton>
#include <functional>

#include "toolkit/TControlProps.h"
#include "toolkit/TMenuItem.h"
#include "toolkit/TToolBar.h"
#include "xpstyle/TControlSubClass.h"
#include "xpstyle/TXPStyleManager.h"

namespace {
// Marks on menu items and tool bars naming the component whose handler they
// carry.
constexpr const char* DrawOwnerMark = "XPStyleDrawOwner";
constexpr const char* MeasureOwnerMark = "XPStyleMeasureOwner";
constexpr const char* CustomDrawOwnerMark = "XPStyleCustomDrawOwner";

// A Tag equal to this value keeps main menus, menu items and controls, and controls whose parent
// widget carries it, out of theming. Popup menus and tool bars are not tested.
constexpr int OptOutTag = 999;

// The component's address as an integer: a mark equals only this same component's mark, and no
// pointer to it is stored on the object.
QVariant MarkOf(const TXPStyle* style) { return QVariant::fromValue(quintptr(style)); }
// An absent property gives an invalid QVariant, so unmarked objects never match.
bool MarkedBy(const QObject* o, const char* mark, const TXPStyle* style) {
  const QVariant v = o->property(mark);
  return v.isValid() && v.value<quintptr>() == quintptr(style);
}

// Compares the exact class name, so unlike inherits() a descendant class does not match.
bool IsNamed(const QObject* o, const char* name) {
  return qstrcmp(o->metaObject()->className(), name) == 0;
}

struct TKindRow {
  const char* ClassName;
  bool Exact;  // the class named exactly, else the class or a descendant
  int Member;
};

// Example: {"TMaskEdit", true, ...} matches only TMaskEdit itself, while {"TEdit", false, ...}
// also matches any class deriving from TEdit.
bool Matches(const QObject* o, const TKindRow& row) {
  return row.Exact ? IsNamed(o, row.ClassName) : o->inherits(row.ClassName);
}

// The control kinds and the members of XPControls that enable them. The
// kinds the class library names without a class are taken by the names of
// their class-library bases; this program has none of them.
constexpr TKindRow ControlTable[] = {
    {"TCustomCombo", false, xcCombo},
    {"TCustomEdit", false, xcEdit},  // the further edit-control class
    {"TEdit", false, xcEdit},
    {"TMaskEdit", true, xcMaskEdit},
    {"TDBEdit", true, xcMaskEdit},
    {"TCustomMemo", false, xcMemo},
    {"TCustomRichEdit", false, xcRichEdit},
    {"TCustomCheckBox", false, xcCheckBox},
    {"TRadioButton", false, xcRadioButton},
    {"TBitBtn", true, xcBitBtn},
    {"TButton", true, xcButton},
    {"TUpDown", true, xcUpDown},
    {"TSpeedButton", false, xcSpeedButton},
    {"TCustomPanel", false, xcPanel},
    {"TDBNavigator", true, xcButton},
    {"TDBLookupComboBox", true, xcButton},
    {"TCustomGroupBox", false, xcGroupBox},
    {"TCustomListBox", false, xcListBox},
    {"TCustomTreeView", false, xcTreeView},
    {"TCustomListView", false, xcListView},
    {"TProgressBar", false, xcProgressBar},
    {"TCustomHotKey", false, xcHotKey},
};

// The parent kinds and the members of XPContainers that enable them.
constexpr TKindRow ContainerTable[] = {
    {"TToolBar", false, xccToolbar},     {"TCoolBar", false, xccCoolbar},
    {"TCustomPanel", false, xccPanel},   {"TCustomControlBar", false, xccControlbar},
    {"TScrollBox", false, xccScrollBox}, {"TCustomGroupBox", false, xccGroupBox},
    {"TTabSheet", false, xccTabSheet},   {"TTabPage", false, xccTabSheet},
    {"TdxTabSheet", true, xccTabSheet},  {"TPageScroller", false, xccPageScroller},
    {"TCustomFrame", false, xccFrame},   {"TDBCtrlPanel", true, xccFrame},
    {"TCustomForm", false, xccForm},
};

bool IsForm(const QObject* o) { return o->inherits("TCustomForm"); }
bool IsFrame(const QObject* o) { return o->inherits("TCustomFrame"); }
bool IsRadioGroup(const QObject* o) { return o->inherits("TCustomRadioGroup"); }

// Objects that own components of their own: what they hold is reached
// through them, not through the form.
bool OwnsComponents(const QObject* o) {
  // A TXPStyle is listed so the walk never descends into another component's children, such as its
  // records.
  return qobject_cast<const TXPStyle*>(o) || IsForm(o) || IsFrame(o) || IsRadioGroup(o) ||
         IsNamed(o, "TDBNavigator");
}

// The components a container owns, in ownership (creation) order. A form
// owns everything designed on it, also what sits on its panels and group
// boxes, so the walk goes down the widget tree but stops at objects that
// own their own components.
QList<QObject*> OwnedComponents(QObject* container) {
  // Pre-order: each child is appended before its own children. Example: a form with a panel
  // holding an edit and a frame holding a button yields [panel, edit, frame]; the button is
  // reached only when the frame itself is applied.
  QList<QObject*> owned;
  std::function<void(QObject*)> walk = [&](QObject* o) {
    for (QObject* child : o->children()) {
      // A form deleting its children leaves empty places in the list.
      if (!child) continue;
      owned.append(child);
      if (!OwnsComponents(child)) walk(child);
    }
  };
  walk(container);
  return owned;
}

// Only the menu's direct actions are taken, and actions that are not TMenuItem are skipped;
// submenus are reached later through HookMenuItem's recursion.
QList<TMenuItem*> MenuItemsOf(QObject* menu) {
  QList<TMenuItem*> items;
  if (auto* m = qobject_cast<QWidget*>(menu))
    for (QAction* a : m->actions())
      if (auto* item = qobject_cast<TMenuItem*>(a)) items.append(item);
  return items;
}
}  // namespace

TStyleFont ScreenMenuFont() {
  TStyleFont f;
  f.Font = QFont("Tahoma");
  f.Font.setPixelSize(11);
  f.Color = clMenuTextValue;
  return f;
}

// A null owner skips the check, and every later step that needs FForm is then left out. A non-null
// owner must be a widget that is a form, frame or scrolling control, or EInvalidCast is thrown.
TXPStyle::TXPStyle(QObject* AOwner) : QObject(AOwner) {
  FFont = ScreenMenuFont();
  FDisableSubclassing = false;
  if (AOwner) {
    auto* owner = qobject_cast<QWidget*>(AOwner);
    if (!owner || !(IsForm(owner) || IsFrame(owner) || owner->inherits("TScrollingWinControl")))
      throw EInvalidCast();
    FForm = owner;
  }
  FUseSystemColors = true;
  FColor = clBtnFaceValue;
  FIconBackColor = clBtnFaceValue;
  FMenuBarColor = clBtnFaceValue;
  FSelectColor = clHighlightValue;
  FSelectBorderColor = clHighlightValue;
  FSelectFontColor = FFont.Color;
  FDisabledColor = clInactiveCaptionValue;
  FSeparatorColor = clBtnFaceValue;
  FCheckedColor = clHighlightValue;
  FDimLevel = 30;
  FGrayLevel = 10;
  FIconWidth = 24;
  FDrawSelect = true;
  // Goes through the setters; ReapplyWith re-applies to the form only while the component is
  // active.
  SetXPContainers(XPContainersAll);
  SetXPControls(XPControlsAll);
  // depth() is the bit depth of the form's paint device, used as bits per pixel.
  if (FForm) ComputeWorkColors(FForm->depth());
  // Also cleared when there is no form, since then ComputeWorkColors did not run.
  ColorsChanged = false;
  // The look is the one of the NT family, version 5.1.
  IsNT = true;
  IsWin2000 = false;
  IsWinXP = true;
  // The first component creates the shared manager; the destructor deletes it once the manager's
  // component list is empty.
  if (!ManagerInstance) ManagerInstance = new TXPStyleManager();
  // Lets eventFilter see the form's ChildAdded and ChildRemoved events.
  if (FForm) FForm->installEventFilter(this);
}

TXPStyle::~TXPStyle() {
  if (FForm) {
    FForm->removeEventFilter(this);
    // Runs before the manager is told, so every owned menu item and tool bar loses this
    // component's handlers while the form still exists.
    ApplyToOwnedComponents(FForm, false, false);
  }
  if (ManagerInstance) {
    ManagerInstance->RemoveComponent(this);
    if (FForm) FForm->update();
    if (ManagerInstance->Components.isEmpty()) {
      delete ManagerInstance;
      ManagerInstance = nullptr;
    }
  }
  // The records die with this component: no control may keep running one
  // of them, on this form or on a form themed on the manager's behalf.
  for (TControlSubClass* record : SubClassRecords()) record->RestoreControl();
  ReleaseForeignHooks();
}

// Registers with the manager; CreateMainFormXPStyle calls this only after all properties are set.
void TXPStyle::Loaded() {
  if (ManagerInstance) ManagerInstance->AddComponent(this);
}

void TXPStyle::Notification(QObject* AComponent, TOperation Operation) {
  if (!ManagerInstance || !AComponent) return;
  // Every insert and remove is forwarded to the manager. Only when active and auto-detecting are
  // newly inserted menu items and tool buttons themed at once.
  ManagerInstance->NotifyComponent(AComponent, Operation);
  if (FActive && FAutoDetect && Operation == opInsert &&
      (qobject_cast<TMenuItem*>(AComponent) || qobject_cast<TToolButton*>(AComponent)))
    ApplyToComponent(AComponent, true, true);
}

// Always returns false, so the form still handles the event. The component itself is skipped,
// since it is one of the form's own children.
bool TXPStyle::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FForm &&
      (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved)) {
    QObject* child = static_cast<QChildEvent*>(event)->child();
    if (child != this)
      Notification(child, event->type() == QEvent::ChildAdded ? opInsert : opRemove);
  }
  return false;
}

// ---- Property setters ----

void TXPStyle::ColorsChangedBy(TColor& field, TColor value) {
  // Marks the working colours stale; ComputeWorkColors clears the flag.
  field = value;
  ColorsChanged = true;
}

void TXPStyle::SetFont(const TStyleFont& f) {
  FFont = f;
  RedrawMenuBar();
}

void TXPStyle::SetColor(TColor c) { ColorsChangedBy(FColor, c); }
void TXPStyle::SetIconBackColor(TColor c) { ColorsChangedBy(FIconBackColor, c); }
void TXPStyle::SetSelectColor(TColor c) { ColorsChangedBy(FSelectColor, c); }
void TXPStyle::SetSelectBorderColor(TColor c) { ColorsChangedBy(FSelectBorderColor, c); }
void TXPStyle::SetSelectFontColor(TColor c) { ColorsChangedBy(FSelectFontColor, c); }
void TXPStyle::SetDisabledColor(TColor c) { ColorsChangedBy(FDisabledColor, c); }
void TXPStyle::SetSeparatorColor(TColor c) { ColorsChangedBy(FSeparatorColor, c); }
void TXPStyle::SetCheckedColor(TColor c) { ColorsChangedBy(FCheckedColor, c); }

void TXPStyle::SetMenuBarColor(TColor c) {
  ColorsChangedBy(FMenuBarColor, c);
  RedrawMenuBar();
}

void TXPStyle::SetUseSystemColors(bool v) {
  FUseSystemColors = v;
  RedrawMenuBar();
}

void TXPStyle::SetOverrideOwnerDraw(bool v) {
  // Takes effect the next time the component is activated or re-applied.
  FOverrideOwnerDraw = v;
}

template <typename TSet>
void TXPStyle::ReapplyWith(TSet& field, TSet value) {
  if (value != field && FActive) {
    FActive = false;
    if (FForm) ApplyToOwnedComponents(FForm, false, true);
    FActive = true;
    field = value;
    if (FForm) ApplyToOwnedComponents(FForm, true, true);
  }
  field = value;
}

void TXPStyle::SetXPContainers(TXPContainers v) { ReapplyWith(FXPContainers, v); }

void TXPStyle::SetXPControls(TXPControls v) { ReapplyWith(FXPControls, v); }

void TXPStyle::SetActive(bool v) {
  // Same value: nothing is re-applied and the menu bar is not redrawn.
  if (v == FActive) return;
  FActive = v;
  if (FForm) ApplyToOwnedComponents(FForm, v, true);
  RedrawMenuBar();
}

void TXPStyle::SetDisableSubclassing(bool v) {
  if (v == FDisableSubclassing) return;
  FDisableSubclassing = v;
  if (!ManagerInstance) return;
  // Lets the manager hand subclassing over when this component is its active one, or when none is
  // active and subclassing is being allowed again.
  if (ManagerInstance->ActiveComponent == this)
    ManagerInstance->HandOver(this);
  else if (!ManagerInstance->ActiveComponent && !v)
    ManagerInstance->HandOver(nullptr);
}

void TXPStyle::RedrawMenuBar() {
  if (!FForm) return;
  // Only main menus that are direct children of the form are repainted.
  for (QObject* child : FForm->children())
    if (auto* menu = child ? qobject_cast<TMainMenu*>(child) : nullptr) menu->update();
}

// ---- Working colours ----

void TXPStyle::ComputeWorkColors(TCanvas& Canvas) { ComputeWorkColors(Canvas.BitsPerPixel()); }

void TXPStyle::ComputeWorkColors(int BitsPerPixel) {
  ColorsChanged = false;
  // More than 15 bits means 16-bit colour and up: 16 gives high colour, 8 does not. Low colour
  // uses fixed colours rather than lightened ones.
  HighColor = BitsPerPixel > 15;
  ControlTintLevel = 16;
  ControlHotTintLevel = 40;
  WorkColor = FColor;
  WorkIconBackColor = FIconBackColor;
  if (HighColor) {
    if (FUseDimColor) {
      WorkSelectColor = LightenColor(FSelectColor, 68);
      WorkCheckedAreaColor = LightenColor(FSelectColor, 80);
      WorkCheckedAreaSelectColor = LightenColor(FSelectColor, 50);
    } else {
      WorkSelectColor = FSelectColor;
      WorkCheckedAreaColor = FSelectColor;
      WorkCheckedAreaSelectColor = FSelectColor;
    }
    MenuBorderColor = DarkenColor(clBtnFaceValue, 90);
    MenuShadowColor = DarkenColor(clBtnFaceValue, 76);
  } else {
    WorkSelectColor = FSelectColor;
    WorkCheckedAreaColor = clWhite;
    WorkCheckedAreaSelectColor = clSilver;
    MenuBorderColor = clBtnShadowValue;
    MenuShadowColor = clBtnShadowValue;
  }
  WorkSelectBorderColor = FSelectBorderColor;
  WorkSelectFontColor = FSelectFontColor;
  WorkMenuBarColor = FMenuBarColor;
  WorkDisabledColor = FDisabledColor;
  WorkCheckedColor = FCheckedColor;
  WorkSeparatorColor = FSeparatorColor;
  // System colours override the user-set colour fields, and the selected font colour is taken from
  // the menu font.
  if (FUseSystemColors) {
    WorkSelectFontColor = FFont.Color;
    WorkColor = HighColor ? LightenColor(clBtnFaceValue, 86) : clWhite;
    WorkIconBackColor = HighColor ? LightenColor(clBtnFaceValue, 16) : clBtnFaceValue;
    WorkSelectColor = HighColor ? LightenColor(clHighlightValue, 68) : clWhite;
    WorkSelectBorderColor = clHighlightValue;
    WorkMenuBarColor = clBtnFaceValue;
    WorkDisabledColor = HighColor ? LightenColor(clBtnShadowValue, 10) : clBtnShadowValue;
    WorkSeparatorColor = HighColor ? LightenColor(clBtnShadowValue, 25) : clBtnShadowValue;
    WorkCheckedColor = clHighlightValue;
    WorkCheckedAreaColor = HighColor ? LightenColor(clHighlightValue, 80) : clWhite;
    WorkCheckedAreaSelectColor = HighColor ? LightenColor(clHighlightValue, 50) : clWhite;
  }
}

// ---- Hooking ----

QList<TControlSubClass*> TXPStyle::SubClassRecords() const {
  QList<TControlSubClass*> records;
  // children() returns a copy, so restoring records while iterating does not disturb the loop.
  for (QObject* child : children())
    if (auto* record = child ? qobject_cast<TControlSubClass*>(child) : nullptr)
      records.append(record);
  return records;
}

void TXPStyle::ApplyToOwnedComponents(QObject* Container, bool Enable, bool Update) {
  if (!Container) return;
  for (QObject* comp : OwnedComponents(Container)) ApplyToComponent(comp, Enable, Update);
}

void TXPStyle::ApplyToMenuItems(const QList<TMenuItem*>& items, bool Enable) {
  for (TMenuItem* item : items) HookMenuItem(item, Enable);
}

// The steps do not exclude each other: a component matching several kinds passes through each, so
// a form is tried as a control in step 5 and then walked in step 6.
void TXPStyle::ApplyToComponent(QObject* Comp, bool Enable, bool Update) {
  if (!Comp) return;
  // 1. Main menu.
  if (auto* menu = qobject_cast<TMainMenu*>(Comp);
      menu && FXPControls.Contains(xcMainMenu) && Tag(menu) != OptOutTag) {
    const QList<TMenuItem*> items = menu->Items();
    for (TMenuItem* item : items) {
      // Owner draw is switched only when the menu has items; an empty menu keeps its setting.
      menu->SetOwnerDraw(Enable);
      HookMenuItem(item, Enable);
    }
    if (!items.isEmpty()) {
      // Setting a caption makes the menu bar measure its items again.
      const QString caption = items.first()->text();
      // Clearing the caption and setting it back forces the re-measure; the text itself ends
      // unchanged.
      items.first()->setText(QString());
      items.first()->setText(caption);
    }
  }
  // 2. Popup menu (no tag test, no caption refresh).
  if (Comp->inherits("TPopupMenu") && qobject_cast<QMenu*>(Comp) &&
      FXPControls.Contains(xcPopupMenu)) {
    const QList<TMenuItem*> items = MenuItemsOf(Comp);
    for (TMenuItem* item : items) {
      Comp->setProperty("OwnerDraw", Enable);
      HookMenuItem(item, Enable);
    }
  }
  // 3. Tool bar.
  if (auto* bar = qobject_cast<TToolBar*>(Comp); bar && FXPControls.Contains(xcToolbar))
    ApplyToToolBar(bar, Enable, Update);
  // 4. Control bars: the toolkit has no control bar, so there is no band
  //    event to install DrawControlBarBand into.
  // 5. Control subclassing.
  if (auto* control = qobject_cast<QWidget*>(Comp)) ApplyToControl(control, Enable, Update);
  // 6. Components that own components.
  if (IsRadioGroup(Comp) && FXPContainers.Contains(xccGroupBox))
    ApplyToOwnedComponents(Comp, Enable, Update);
  // Navigators and forms are always walked; frames only when xccFrame is enabled.
  if ((IsFrame(Comp) && FXPContainers.Contains(xccFrame)) || IsNamed(Comp, "TDBNavigator") ||
      IsForm(Comp))
    ApplyToOwnedComponents(Comp, Enable, Update);
}

void TXPStyle::ApplyToToolBar(TToolBar* bar, bool Enable, bool Update) {
  // The bar becomes flat in both directions; disabling does not restore its previous flat setting.
  if (!bar->Flat()) bar->SetFlat(true);
  if (Enable) {
    // A bar without buttons, or one already carrying a handler, is left alone unless
    // OverrideOwnerDraw is set.
    if (bar->ButtonCount() > 0 && (!bar->OnCustomDrawButton || FOverrideOwnerDraw)) {
      QPointer<TXPStyle> self(this);
      bar->OnCustomDrawButton = [self, bar](TToolButton* button, QPainter* painter,
                                            const QStyleOptionToolButton& option) -> bool {
        // Once the component is gone the callback returns false, and the bar draws its button
        // itself.
        if (!self) return false;
        TCanvas canvas(painter);
        // The painter speaks the bar's coordinates.
        canvas.SetOrigin(-button->pos());
        TCustomDrawState state = 0;
        if (option.state & QStyle::State_MouseOver) state |= cdsHot;
        if (option.state & QStyle::State_Sunken) state |= cdsSelected;
        if (option.state & QStyle::State_On) state |= cdsChecked;
        if (!(option.state & QStyle::State_Enabled)) state |= cdsDisabled;
        bool defaultDraw = true;
        self->DrawToolButton(bar, button, canvas, state, defaultDraw);
        // True tells the bar the button is painted; DrawToolButton clears defaultDraw when it drew
        // the button.
        return !defaultDraw;
      };
      bar->setProperty(CustomDrawOwnerMark, MarkOf(this));
      Hooked.append(bar);
    }
  } else if (MarkedBy(bar, CustomDrawOwnerMark, this)) {
    bar->OnCustomDrawButton = nullptr;
    bar->setProperty(CustomDrawOwnerMark, QVariant());
  }
  if (Update) bar->update();
}

// A control qualifies when some enabled control kind matches it and some enabled container kind
// matches its QObject parent. Example: an edit on a panel qualifies only while xccPanel is in
// XPContainers.
bool TXPStyle::ControlQualifies(const QObject* control) const {
  bool kind = false;
  for (const TKindRow& row : ControlTable)
    if (FXPControls.Contains(TXPControl(row.Member)) && Matches(control, row)) {
      kind = true;
      break;
    }
  if (!kind) return false;
  const QObject* parent = control->parent();
  if (!parent) return false;
  for (const TKindRow& row : ContainerTable)
    if (FXPContainers.Contains(TXPContainer(row.Member)) && Matches(parent, row)) return true;
  return false;
}

void TXPStyle::ApplyToControl(QWidget* control, bool Enable, bool Update) {
  if (!ControlQualifies(control)) return;
  const QWidget* parent = control->parentWidget();
  if (Enable && Tag(control) != OptOutTag && !(parent && Tag(parent) == OptOutTag)) {
    // A control that already runs a record is not wrapped a second time.
    if (!TControlSubClass::RecordOf(control)) {
      // Parented to this component, so SubClassRecords finds the record and QObject ownership
      // deletes it with the component. SaveSettings runs before Install so it records the
      // control's own settings.
      auto* record = new TControlSubClass(this);
      record->Control = control;
      record->PrevWindowProc = DefaultWindowProc;
      record->Component = this;
      record->SaveSettings();
      record->Install();
    }
  }
  // Disabling leaves the record in place: it stops painting and unhooks
  // itself at the control's next event.
  if (Update) control->update();
}

void TXPStyle::HookMenuItem(TMenuItem* Item, bool Enable) {
  if (!Item) return;
  if (Enable) {
    // An opted-out item gets no handlers, yet its submenus are still visited by the recursion
    // below.
    if (Tag(Item) != OptOutTag) {
      QPointer<TXPStyle> self(this);
      bool hooked = false;
      // Draw and measure are taken separately, each with its own mark. An item keeps an existing
      // handler of either kind unless OverrideOwnerDraw is set.
      if (!Item->OnDrawItem || FOverrideOwnerDraw) {
        Item->OnDrawItem = [self](TMenuItem* item, QPainter* painter, const QRect& rect,
                                  bool selected) {
          if (!self) return;
          TCanvas canvas(painter);
          self->MenuItemDrawHandler(item, canvas, TRect::FromQRect(rect), selected);
        };
        Item->setProperty(DrawOwnerMark, MarkOf(this));
        hooked = true;
      }
      if (!Item->OnMeasureItem || FOverrideOwnerDraw) {
        Item->OnMeasureItem = [self](TMenuItem* item, int& width, int& height) {
          if (!self) return;
          // The 1×1 image only gives the canvas a device for text metrics; nothing drawn on it is
          // kept.
          QImage scratch = NewBitmap(1, 1);
          TCanvas canvas(&scratch);
          self->MeasureMenuItem(item, canvas, width, height);
        };
        Item->setProperty(MeasureOwnerMark, MarkOf(this));
        hooked = true;
      }
      if (hooked) Hooked.append(Item);
    }
  } else {
    if (MarkedBy(Item, DrawOwnerMark, this)) {
      Item->OnDrawItem = nullptr;
      Item->setProperty(DrawOwnerMark, QVariant());
    }
    if (MarkedBy(Item, MeasureOwnerMark, this)) {
      Item->OnMeasureItem = nullptr;
      Item->setProperty(MeasureOwnerMark, QVariant());
    }
  }
  for (TMenuItem* sub : Item->Items()) HookMenuItem(sub, Enable);
}

void TXPStyle::ReleaseForeignHooks() {
  // Deleted objects are null in their QPointer and skipped. Handlers whose mark names another
  // component are left in place.
  for (const QPointer<QObject>& o : Hooked) {
    if (!o) continue;
    if (auto* item = qobject_cast<TMenuItem*>(o.data())) {
      if (MarkedBy(item, DrawOwnerMark, this)) {
        item->OnDrawItem = nullptr;
        item->setProperty(DrawOwnerMark, QVariant());
      }
      if (MarkedBy(item, MeasureOwnerMark, this)) {
        item->OnMeasureItem = nullptr;
        item->setProperty(MeasureOwnerMark, QVariant());
      }
    } else if (auto* bar = qobject_cast<TToolBar*>(o.data());
               bar && MarkedBy(bar, CustomDrawOwnerMark, this)) {
      bar->OnCustomDrawButton = nullptr;
      bar->setProperty(CustomDrawOwnerMark, QVariant());
    }
  }
  Hooked.clear();
}

TXPStyle* CreateMainFormXPStyle(QWidget* form) {
  // The form becomes the owner, so it must pass the constructor's form check.
  auto* style = new TXPStyle(form);
  style->setObjectName("XPStyle1");
  // The stored values, in streaming order.
  style->SetDimLevel(30);
  style->SetGrayLevel(10);
  TStyleFont font;
  font.Font = QFont("Tahoma");
  font.Font.setPixelSize(11);
  font.Color = clMenuTextValue;
  style->SetFont(font);
  style->SetColor(clBtnFaceValue);
  style->SetDrawMenuBar(false);
  style->SetIconBackColor(clBtnFaceValue);
  style->SetMenuBarColor(clBtnFaceValue);
  style->SetSelectColor(clHighlightValue);
  style->SetSelectBorderColor(clHighlightValue);
  style->SetSelectFontColor(clMenuTextValue);
  style->SetDisabledColor(clInactiveCaptionValue);
  style->SetSeparatorColor(clBtnFaceValue);
  style->SetCheckedColor(clHighlightValue);
  style->SetIconWidth(24);
  style->SetDrawSelect(true);
  style->SetUseSystemColors(true);
  style->SetUseDimColor(false);
  style->SetOverrideOwnerDraw(false);
  style->SetGradient(false);
  style->SetFlatMenu(false);
  style->SetAutoDetect(false);
  // Every control kind except plain and bitmap buttons.
  style->SetXPControls(XPControlsAll.Without(xcButton).Without(xcBitBtn));
  // Set after all properties, so the single enabling pass already sees the final kind sets and
  // colours.
  style->SetActive(true);
  style->Loaded();
  return style;
}
