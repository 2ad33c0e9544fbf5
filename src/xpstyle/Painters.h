#pragma once
// The painters the theme calls, and what they can rely on.
//
// Menus, tool bars and control-bar bands: member functions of TXPStyle
// (declared in TXPStyle.h, defined beside the painters):
//   MeasureMenuItem, MenuItemDrawHandler, DrawMenuItem, MenuImageSize,
//   DrawItemIcon, DrawCheckMark, DrawItemText, DrawTopItemSelection,
//   DrawGradient, DrawMenuBorder, CursorInRect, DrawToolButton,
//   DrawControlBarBand.
//   - A hooked menu item's OnMeasureItem calls MeasureMenuItem with a
//     canvas on a scratch image and Width = Height = 0 to start from; the
//     style uses the result as the item's size.
//   - A hooked item's OnDrawItem calls MenuItemDrawHandler with a canvas
//     on the menu's painter in the menu's (or menu bar's) coordinates; ARect
//     is the item's rectangle there. Canvas.Window() is the menu window.
//   - The bar's OnCustomDrawButton calls DrawToolButton with a canvas on the
//     button's painter whose origin is moved so that the canvas speaks the
//     bar's coordinates (the button's bounds rectangle is
//     TRect::FromQRect(Button->geometry())). Only the button's own area
//     reaches the screen: every button, separators included, is a widget
//     that paints itself. State: cdsHot = mouse over, cdsSelected = pressed,
//     cdsChecked = checked, cdsDisabled = not enabled. DefaultDraw false
//     means the painter drew everything.
//   - DrawMenuBorder(Window, RightToLeft) is called by the manager for a
//     posted border request (TXPStyleManager::PostBorderMessage). A window
//     can be painted only inside its own paint event, so the border painter
//     has to hook the window's paint (an event filter standing in for
//     FlatMenuWindowProc) and paint after the window has painted itself.
//
// Controls: free functions below, one per kind, called by the repaint
// dispatcher of TControlSubClass inside the control's paint event, each with
// a fresh canvas on the control (client area and whole window are the same
// surface in Qt: the control's rect()). The record carries Control, Hot,
// Focused, LButtonDown, SpaceDown, LastMessage (WM_PAINT while painting),
// SavedCtl3D, SavedBorderStyle, Recreating and Component (never null when a
// painter runs).
#include "platform/gui/Canvas.h"
#include "platform/gui/SystemColors.h"

class QWidget;
class TControlSubClass;

// Edits and memos.
void PaintEdit(TControlSubClass& Record, TCanvas& Canvas);
// Combo boxes.
void PaintComboBox(TControlSubClass& Record, TCanvas& Canvas);
// The class named "TDBLookupComboBox" (no such control in this program).
void PaintLookupComboBox(TControlSubClass& Record, TCanvas& Canvas);
// Push buttons (TButton) and bitmap buttons (TBitBtn).
void PaintButton(TControlSubClass& Record, TCanvas& Canvas);
void PaintBitBtn(TControlSubClass& Record, TCanvas& Canvas);
// Speed buttons: the whole face (their own painting never runs).
void PaintSpeedButton(TControlSubClass& Record, TCanvas& Canvas);
// Panels and group boxes.
void PaintPanel(TControlSubClass& Record, TCanvas& Canvas);
void PaintGroupBox(TControlSubClass& Record, TCanvas& Canvas);
// List boxes (the border) and progress bars.
void PaintListBoxBorder(TControlSubClass& Record, TCanvas& Canvas);
void PaintProgressBar(TControlSubClass& Record, TCanvas& Canvas);

// Helpers for the painters (defined with TControlSubClass).
// The control's own colour (its background) and its parent's background,
// as RGB colour values.
TColor ControlColor(const QWidget* control);
TColor ParentColor(const QWidget* control);
