#pragma once
// TCustomGrid: a grid of cells that the control draws itself, one cell at a
// time through the virtual DrawCell, the way the class library's grids work.
// Fixed columns at the left and fixed rows at the top stay in place; the
// other columns scroll sideways by whole columns. Rows are a window: the
// grid shows as many rows as fit, and a subclass decides what they hold
// (the data grid maps them to records and runs the vertical scroll bar).
//
// Geometry follows the class library: a cell rectangle excludes the grid
// line; with goVertLine / goHorzLine set, a one-pixel line follows every
// column / row, and the next cell starts after it. Lines between fixed cells
// are drawn only with goFixedVertLine / goFixedHorzLine; without them the gap
// keeps the fixed colour until the cells paint over it.
//
// Mouse work of the plain grid: resizing a column by dragging its right edge
// in a fixed row (goColSizing), moving a column by dragging its title
// (goColMoving). Qt events are mapped to the class library's handlers here
// and only here:
//   viewport mouse press / move / release  -> MouseDown / MouseMove / MouseUp
//   wheel                                   -> DoMouseWheel (handled = accepted)
//   enter / leave of the control            -> MouseEnter / MouseLeave
//   viewport paint                          -> EraseBackground, then Paint
#include <QAbstractScrollArea>
#include <QPoint>
#include <QRect>
#include <functional>
#include <vector>

#include "platform/gui/SystemColors.h"

enum TGridOption : unsigned {
  goFixedVertLine = 0x1,
  goFixedHorzLine = 0x2,
  goVertLine = 0x4,
  goHorzLine = 0x8,
  goColSizing = 0x10,
  goColMoving = 0x20,
  goEditing = 0x40,
  goTabs = 0x80,
  goRowSelect = 0x100,
  goAlwaysShowEditor = 0x200,
};
using TGridOptions = unsigned;

enum TGridDrawStateFlag : unsigned { gdSelected = 0x1, gdFocused = 0x2, gdFixed = 0x4 };
using TGridDrawState = unsigned;

enum class TGridState { gsNormal, gsColSizing, gsColMoving };

// Shift state of a mouse or key event, as the class library's handlers get it.
enum TShiftFlag : unsigned {
  ssShift = 0x1,
  ssAlt = 0x2,
  ssCtrl = 0x4,
  ssLeft = 0x8,
  ssRight = 0x10,
  ssMiddle = 0x20,
};
using TShiftState = unsigned;
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = {});

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// A cell coordinate; (-1, -1) is "no cell".
struct TGridCoord {
  int X = -1;  // column
  int Y = -1;  // row
  bool Valid() const { return X != -1 && Y != -1; }
  friend bool operator==(const TGridCoord&, const TGridCoord&) = default;
};

class TCustomGrid : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit TCustomGrid(QWidget* parent = nullptr);
  ~TCustomGrid() override;

  TGridOptions GridOptions() const { return Options; }
  // Repaints when the options change.
  void SetGridOptions(TGridOptions options);

  int ColCount() const { return int(ColWidths.size()); }
  int FixedCols() const { return FixedColCount; }
  int FixedRows() const { return FixedRowCount; }
  // Rows drawn: the fixed rows plus every data row that at least partly fits.
  int RowCount() const;
  // Data rows that fit completely (at least 1).
  int VisibleRowCount() const;
  int LeftCol() const { return Left; }
  void SetLeftCol(int col);
  // The focused column (grid column index).
  int Col() const { return FocusCol; }

  int ColWidth(int col) const;
  // Sets one column's width and reports it through ColWidthsChanged.
  void SetColWidth(int col, int width);
  int DefaultColWidth() const { return DefaultColW; }
  int RowHeight(int row) const;
  int DefaultRowHeight() const { return DefaultRowH; }
  void SetDefaultRowHeight(int height);
  void SetFixedRowHeight(int row, int height);
  int GridLineWidth() const { return 1; }

  TColor Color() const { return ColorValue; }
  void SetColor(TColor color);
  TColor FixedColor() const { return FixedColorValue; }
  void SetFixedColor(TColor color);

  // The rectangle of a visible cell in client (viewport) coordinates;
  // empty when the cell is scrolled out of view or does not exist.
  QRect CellRect(int col, int row) const;
  // The cell at a client point; (-1, -1) outside all cells.
  TGridCoord MouseCoord(int x, int y) const;
  // True when (x, y) lies on a column edge that can be dragged to resize
  // (the right edge of a scrollable column, within a fixed row).
  bool IsSizingEdge(int x, int y) const;
  TGridState GridState() const { return State; }

  // Repaint requests. A cell is invalidated with one pixel to the right and
  // two below, which covers what a cell painter may draw past its rectangle.
  void InvalidateCell(int col, int row);
  void InvalidateRow(int row);
  void InvalidateGrid();

  // Whether the control is being edited in a form designer (never, in this
  // program; kept so the painters read as described).
  bool DesignMode() const { return false; }

  // OnMouseWheel / OnMouseWheelDown / OnMouseWheelUp: set `handled` to stop
  // the grid's own handling.
  std::function<void(TShiftState, int delta, QPoint pos, bool& handled)> OnMouseWheel;
  std::function<void(TShiftState, QPoint pos, bool& handled)> OnMouseWheelDown;
  std::function<void(TShiftState, QPoint pos, bool& handled)> OnMouseWheelUp;

 protected:
  void SetColCount(int count);
  void SetFixedCols(int count);
  void SetFixedRows(int count);
  void SetFocusCol(int col) { FocusCol = col; }
  // Sets a width without notification (layout code of subclasses).
  void StoreColWidth(int col, int width);
  // Scroll range and editor position after any change of geometry.
  virtual void LayoutGeometry();

  // The class library's overridable steps.
  virtual void Paint(QPainter& canvas);
  virtual void DrawCell(QPainter& canvas, int col, int row, const QRect& rect,
                        TGridDrawState state) = 0;
  virtual TGridDrawState CellState(int col, int row) const;
  virtual void EraseBackground(QPainter& canvas, const QRect& clientRect);
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseEnter() {}
  virtual void MouseLeave() {}
  virtual bool DoMouseWheel(TShiftState shift, int wheelDelta, QPoint mousePos);
  virtual bool DoMouseWheelDown(TShiftState shift, QPoint mousePos);
  virtual bool DoMouseWheelUp(TShiftState shift, QPoint mousePos);
  virtual void ColWidthsChanged();
  // A column drag is about to begin from `origin`; may adjust both
  // indexes; false refuses the drag.
  virtual bool BeginColumnDrag(int& origin, int& destination, QPoint mousePoint);
  // Moves the grid column `from` to position `to`; widths move with it.
  virtual void ColumnMoved(int from, int to);
  // Called when a vertical scroll bar action arrives (data grid).
  virtual void VerticalScroll(int value) { (void)value; }

  // Qt plumbing.
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

  // x of the left edge of a grid column, or -1 when it is not shown.
  int ColumnLeft(int col) const;
  int RowTop(int row) const;
  int LastVisibleCol() const;
  int DataAreaTop() const;
  // Set while the grid itself moves its scroll bars: the bars' signals
  // must still run (they show and hide the bars) but are no user scroll.
  bool AdjustingBars = false;

 private:
  void UpdateHorizontalRange();
  int MaxLeftCol() const;
  int MoveTargetAt(int x) const;

  TGridOptions Options = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine;
  std::vector<int> ColWidths;
  std::vector<int> FixedRowHeights;
  int FixedColCount = 0;
  int FixedRowCount = 0;
  int Left = 0;
  int FocusCol = 0;
  int DefaultColW = 64;
  int DefaultRowH = 18;
  TColor ColorValue = SysColorValue(clWindow);
  TColor FixedColorValue = SysColorValue(clBtnFace);

  TGridState State = TGridState::gsNormal;
  int SizingCol = -1;
  int SizingOffset = 0;  // from the mouse to the column's right edge
  int MoveFrom = -1;     // column pressed in a fixed row, candidate for a move
  int MoveTo = -1;
  QPoint PressPoint;
  int WheelAccumulator = 0;
  bool InLayout = false;
};
