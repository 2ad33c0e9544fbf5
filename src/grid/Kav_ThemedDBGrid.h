#pragma once
// Kav_ThemedDBGrid: the themed data grid TDBGrid. It derives from the
// toolkit's data grid and, once registered, replaces it for every grid the
// forms create (they create grids through CreateDBGrid, never by class).
//
// What it changes, compared with the toolkit grid:
// - With visual styles enabled, titles are drawn as header items (normal,
//   hot under the mouse, pressed while the left button is held on them)
//   and the indicator column in the header style with a hand-drawn arrow.
// - The mouse wheel moves the current record: two records a notch, one with
//   Shift, a page with Ctrl; a pending edit or insert is cancelled first.
// - Column widths changed with the mouse are copied into the column objects
//   in one batch.
// - The background erase is limited to one scroll-bar-sized corner square.
// Without visual styles the toolkit grid's drawing is used unchanged.
#include <QColor>
#include <QPoint>

#include "platform/gui/VisualStyles.h"
#include "toolkit/TCustomDBGrid.h"

class TDBGrid : public TCustomDBGrid {
  Q_OBJECT
 public:
  explicit TDBGrid(QWidget* parent = nullptr);

  // Hot tracking and press state, as the mouse handlers keep it.
  int HotColumn() const { return Hot; }
  bool TitlePressed() const { return Pressed; }
  int PressedColumn() const { return PressedCol; }
  bool Sizing() const { return IsSizing; }
  bool ColumnDragging() const { return IsDragging; }
  TGridCoord MouseCell() const { return Cell; }
  bool TitleButtons() const { return Buttons; }

  // Whether visual styles are enabled for this grid now (asked afresh at
  // every paint and every cell).
  static bool StylesEnabled();

 protected:
  void Paint(QPainter& canvas) override;
  void DrawCell(QPainter& canvas, int col, int row, const QRect& rect,
                TGridDrawState state) override;
  void EraseBackground(QPainter& canvas, const QRect& clientRect) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void TitleClick(int column) override;
  void ColExit() override;
  bool BeginColumnDrag(int& origin, int& destination, QPoint mousePoint) override;
  void ColumnMoved(int from, int to) override;
  void ColWidthsChanged() override;
  bool DoMouseWheel(TShiftState shift, int wheelDelta, QPoint mousePos) override;
  bool DoMouseWheelDown(TShiftState shift, QPoint mousePos) override;
  bool DoMouseWheelUp(TShiftState shift, QPoint mousePos) override;

 private:
  void DrawThemedTitle(QPainter& canvas, int col, const QRect& rect, HTHEME theme);
  void DrawThemedIndicator(QPainter& canvas, int row, const QRect& rect, HTHEME theme);
  void InvalidateMouseCell();
  bool AcquireFocus();
  int WheelDistance(TShiftState shift, bool down) const;

  int Hot = -1;
  bool Pressed = false;
  int PressedCol = -1;
  bool IsSizing = false;
  bool IsDragging = false;
  TGridCoord Cell;
  bool Buttons = true;
};

// The triangle glyph: a filled triangle of scale `scale` with its unit
// points at `origin`, pointing left (0), right (1), up (2) or down (3), in
// `color`. Covers exactly the pixels a GDI polygon with a one-pixel pen and
// a brush of the pen's colour covers.
void DrawTriangleGlyph(QPainter* canvas, int direction, QPoint origin, int scale,
                       const QColor& color);

// Makes TDBGrid the class CreateDBGrid allocates; UnregisterThemedDBGrid
// gives back the allocation kept at registration. The program registers
// once at start, before any form is built.
void RegisterThemedDBGrid();
void UnregisterThemedDBGrid();
