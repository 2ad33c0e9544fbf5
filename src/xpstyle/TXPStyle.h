#pragma once
// TXPStyle: the non-visual component that gives one form its flat look. It
// owner-draws the form's main menu and popup menus, flattens the form's
// tool bars and draws their buttons, and subclasses the standard controls
// (one TControlSubClass each) so that they repaint with flat borders. The
// process-wide TXPStyleManager elects one component (the active one) that
// also themes the forms without a component of their own.
//
// The component is a QObject owned by its form (QObject parent). The
// properties are a getter and a setter each, listed in their streaming
// order; the working colours and the flags the painters read are public
// fields.
#include <QFont>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QWidget>
#include <initializer_list>

#include "platform/core/TabuloError.h"
#include "platform/gui/Canvas.h"
#include "xpstyle/XPColors.h"

class TControlSubClass;
class TMainMenu;
class TMenuItem;
class TToolBar;
class TToolButton;

// A small set over an enumeration: member i is bit i of the stored value.
template <typename E, typename Bits>
class TSmallSet {
 public:
  constexpr TSmallSet() = default;
  constexpr TSmallSet(std::initializer_list<E> members) {
    for (E m : members) Value |= Bit(m);
  }
  static constexpr TSmallSet FromBits(Bits bits) {
    TSmallSet s;
    s.Value = bits;
    return s;
  }
  constexpr Bits ToBits() const { return Value; }
  constexpr bool Contains(E m) const { return (Value & Bit(m)) != 0; }
  constexpr TSmallSet With(E m) const { return FromBits(Bits(Value | Bit(m))); }
  constexpr TSmallSet Without(E m) const { return FromBits(Bits(Value & ~Bit(m))); }
  constexpr bool IsEmpty() const { return Value == 0; }
  friend constexpr bool operator==(TSmallSet, TSmallSet) = default;

 private:
  static constexpr Bits Bit(E m) { return Bits(Bits(1) << unsigned(m)); }
  Bits Value = 0;
};

enum TXPContainer {
  xccForm,
  xccFrame,
  xccToolbar,
  xccCoolbar,
  xccControlbar,
  xccPanel,
  xccScrollBox,
  xccGroupBox,
  xccTabSheet,
  xccPageScroller
};
using TXPContainers = TSmallSet<TXPContainer, quint16>;
constexpr TXPContainers XPContainersAll = TXPContainers::FromBits(0x3FF);

enum TXPControl {
  xcMainMenu,
  xcPopupMenu,
  xcToolbar,
  xcControlbar,
  xcCombo,
  xcListBox,
  xcEdit,
  xcMaskEdit,
  xcMemo,
  xcRichEdit,
  xcMiscEdit,
  xcCheckBox,
  xcRadioButton,
  xcButton,
  xcBitBtn,
  xcSpeedButton,
  xcUpDown,
  xcPanel,
  xcGroupBox,
  xcTreeView,
  xcListView,
  xcProgressBar,
  xcHotKey
};
using TXPControls = TSmallSet<TXPControl, quint32>;
constexpr TXPControls XPControlsAll = TXPControls::FromBits(0x7FFFFF);

enum TOperation { opInsert, opRemove };

// Custom-draw state of a tool button (the bar's OnCustomDrawButton).
enum TCustomDrawStateFlag : unsigned {
  cdsSelected = 0x1,  // pressed
  cdsGrayed = 0x2,
  cdsDisabled = 0x4,
  cdsChecked = 0x8,
  cdsFocused = 0x10,
  cdsDefault = 0x20,
  cdsHot = 0x40,
  cdsMarked = 0x80,
  cdsIndeterminate = 0x100,
};
using TCustomDrawState = unsigned;

// A font as the class library keeps it: face, size and style plus colour.
struct TStyleFont {
  QFont Font;
  TColor Color = clMenuTextValue;
  friend bool operator==(const TStyleFont&, const TStyleFont&) = default;
};

// The screen's menu font ("Tahoma", height -11, clMenuText).
TStyleFont ScreenMenuFont();

// The class library's invalid-cast error: a TXPStyle whose owner is not a
// form (or frame).
class EInvalidCast : public ETabuloError {
 public:
  EInvalidCast() : ETabuloError("Ungültige Typumwandlung") {}
};

class TXPStyle : public QObject {
  Q_OBJECT
 public:
  // Create(AOwner): AOwner must be a form or frame, or null.
  explicit TXPStyle(QObject* AOwner);
  ~TXPStyle() override;
  // Called once the stored property values have been set: registers the
  // component with the manager.
  void Loaded();
  // A component was inserted into or removed from the application or the
  // component's form.
  void Notification(QObject* AComponent, TOperation Operation);

  // ---- Published properties, in streaming order ----
  quint8 DimLevel() const { return FDimLevel; }
  void SetDimLevel(quint8 v) { FDimLevel = v; }
  quint8 GrayLevel() const { return FGrayLevel; }
  void SetGrayLevel(quint8 v) { FGrayLevel = v; }
  const TStyleFont& Font() const { return FFont; }
  void SetFont(const TStyleFont& f);
  TColor Color() const { return FColor; }
  void SetColor(TColor c);
  bool DrawMenuBar() const { return FDrawMenuBar; }
  void SetDrawMenuBar(bool v) { FDrawMenuBar = v; }
  TColor IconBackColor() const { return FIconBackColor; }
  void SetIconBackColor(TColor c);
  TColor MenuBarColor() const { return FMenuBarColor; }
  void SetMenuBarColor(TColor c);
  TColor SelectColor() const { return FSelectColor; }
  void SetSelectColor(TColor c);
  TColor SelectBorderColor() const { return FSelectBorderColor; }
  void SetSelectBorderColor(TColor c);
  TColor SelectFontColor() const { return FSelectFontColor; }
  void SetSelectFontColor(TColor c);
  TColor DisabledColor() const { return FDisabledColor; }
  void SetDisabledColor(TColor c);
  TColor SeparatorColor() const { return FSeparatorColor; }
  void SetSeparatorColor(TColor c);
  TColor CheckedColor() const { return FCheckedColor; }
  void SetCheckedColor(TColor c);
  int IconWidth() const { return FIconWidth; }
  void SetIconWidth(int v) { FIconWidth = v; }
  bool DrawSelect() const { return FDrawSelect; }
  void SetDrawSelect(bool v) { FDrawSelect = v; }
  bool UseSystemColors() const { return FUseSystemColors; }
  void SetUseSystemColors(bool v);
  bool UseDimColor() const { return FUseDimColor; }
  void SetUseDimColor(bool v) { FUseDimColor = v; }
  bool OverrideOwnerDraw() const { return FOverrideOwnerDraw; }
  void SetOverrideOwnerDraw(bool v);
  bool Gradient() const { return FGradient; }
  void SetGradient(bool v) { FGradient = v; }
  bool FlatMenu() const { return FFlatMenu; }
  void SetFlatMenu(bool v) { FFlatMenu = v; }
  bool AutoDetect() const { return FAutoDetect; }
  void SetAutoDetect(bool v) { FAutoDetect = v; }
  TXPContainers XPContainers() const { return FXPContainers; }
  void SetXPContainers(TXPContainers v);
  TXPControls XPControls() const { return FXPControls; }
  void SetXPControls(TXPControls v);
  bool Active() const { return FActive; }
  void SetActive(bool v);
  bool DisableSubclassing() const { return FDisableSubclassing; }
  void SetDisableSubclassing(bool v);

  // The owner as a form (or frame); null without one.
  QWidget* Form() const { return FForm; }

  // ---- Operations ----
  // Hooks or unhooks one component (menu, tool bar, control) and recurses
  // into components that own components.
  void ApplyToComponent(QObject* Comp, bool Enable, bool Update);
  // ApplyToComponent for each component Container owns, in ownership order.
  void ApplyToOwnedComponents(QObject* Container, bool Enable, bool Update);
  // Sets or clears the drawing events of an item and, depth first, of all
  // its sub-items.
  void HookMenuItem(TMenuItem* Item, bool Enable);
  // Fills the working colours against the canvas being drawn on.
  void ComputeWorkColors(TCanvas& Canvas);
  // The same for a surface of the given colour depth.
  void ComputeWorkColors(int BitsPerPixel);
  // ContrastTextColor with the component font's colour.
  TColor ContrastTextColor(TColor C) const { return ::ContrastTextColor(C, FFont.Color); }

  // The subclass records this component owns, in creation order.
  QList<TControlSubClass*> SubClassRecords() const;

  // ---- Working colours and flags the painters read (fields 6 to 13) ----
  bool ColorsChanged = false;
  TColor WorkColor = 0;
  TColor WorkIconBackColor = 0;
  TColor WorkSelectColor = 0;
  TColor WorkSelectBorderColor = 0;
  TColor WorkSelectFontColor = 0;
  TColor WorkCheckedAreaColor = 0;
  TColor WorkCheckedAreaSelectColor = 0;
  TColor WorkCheckedColor = 0;
  TColor WorkMenuBarColor = 0;
  TColor WorkDisabledColor = 0;
  TColor WorkSeparatorColor = 0;
  TColor MenuBorderColor = 0;
  TColor MenuShadowColor = 0;
  bool HighColor = true;
  int ControlTintLevel = 16;
  int ControlHotTintLevel = 40;
  bool PaintingBorder = false;
  bool IsWin2000 = false;
  bool IsWinXP = false;
  bool IsNT = false;

  // ---- Painters of menus, tool bars and control-bar bands ----
  // Defined beside the painters (see Painters.h for the conventions).
  void MeasureMenuItem(TMenuItem* Sender, TCanvas& ACanvas, int& Width, int& Height);
  void MenuItemDrawHandler(TMenuItem* Sender, TCanvas& ACanvas, const TRect& ARect, bool Selected);
  void DrawMenuItem(TMenuItem* Sender, TCanvas& ACanvas, TRect ARect, bool Selected);
  QSize MenuImageSize(TMenuItem* Item, TMainMenu* M);
  void DrawItemIcon(QObject* Sender, TCanvas& Canvas, bool RightToLeft, bool TopLevel, bool Checked,
                    bool Enabled, bool Pressed, bool Selected, const TRect& Rect, QImage& Bitmap);
  void DrawCheckMark(TMenuItem* Item, bool Selected, const TRect& Rect, TCanvas& Canvas,
                     bool HasImage, bool Enabled);
  void DrawItemText(QObject* Sender, const QString& Text, const QString& ShortCutText,
                    TCanvas& Canvas, TRect TextRect, bool Selected, bool Enabled, bool Default,
                    bool TopLevel, bool RightToLeft, const TStyleFont& Font, unsigned Format);
  void DrawTopItemSelection(QObject* Sender, TCanvas& C, bool RightToLeft, TColor BarColor,
                            TRect R);
  void DrawGradient(TCanvas& C, const TRect& R, bool RightToLeft);
  void DrawMenuBorder(QWidget* Window, bool RightToLeft);
  bool CursorInRect(QWidget* Form, const TRect& R);
  void DrawToolButton(TToolBar* Sender, TToolButton* Button, TCanvas& Canvas,
                      TCustomDrawState State, bool& DefaultDraw);
  void DrawControlBarBand(QWidget* Sender, QWidget* Control, TCanvas& Canvas, TRect& ARect,
                          unsigned& Options);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ColorsChangedBy(TColor& field, TColor value);
  // Sets a set that decides which controls get a record: on an active
  // component a changed value takes every record back and applies anew.
  template <typename TSet>
  void ReapplyWith(TSet& field, TSet value);
  void RedrawMenuBar();
  void ApplyToMenuItems(const QList<TMenuItem*>& items, bool Enable);
  void ApplyToToolBar(TToolBar* bar, bool Enable, bool Update);
  void ApplyToControl(QWidget* control, bool Enable, bool Update);
  bool ControlQualifies(const QObject* control) const;
  void ReleaseForeignHooks();

  // Fields 1 to 5 and 9 (the property values).
  bool FActive = false;
  QPointer<QWidget> FForm;
  TStyleFont FFont;
  TColor FColor = clBtnFaceValue;
  TColor FIconBackColor = clBtnFaceValue;
  TColor FMenuBarColor = clBtnFaceValue;
  TColor FCheckedColor = clHighlightValue;
  TColor FSeparatorColor = clBtnFaceValue;
  TColor FSelectBorderColor = clHighlightValue;
  TColor FSelectColor = clHighlightValue;
  TColor FDisabledColor = clInactiveCaptionValue;
  TColor FSelectFontColor = clMenuTextValue;
  int FIconWidth = 24;
  bool FDrawSelect = true;
  bool FUseSystemColors = true;
  bool FOverrideOwnerDraw = false;
  bool FGradient = false;
  bool FFlatMenu = false;
  bool FAutoDetect = false;
  TXPContainers FXPContainers = XPContainersAll;
  TXPControls FXPControls = XPControlsAll;
  quint8 FGrayLevel = 10;
  quint8 FDimLevel = 30;
  bool FDrawMenuBar = false;
  bool FUseDimColor = false;
  bool FDisableSubclassing = false;

  // Menu items and tool bars that carry this component's handlers, so that
  // none keeps a handler of a destroyed component.
  QList<QPointer<QObject>> Hooked;
};

// The component that the main window owns, with the values stored for it:
// active from the start, push buttons and bitmap buttons left alone.
TXPStyle* CreateMainFormXPStyle(QWidget* form);
