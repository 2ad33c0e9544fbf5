/*
 * A cell grid on a scroll area that paints fixed rows and columns plus a horizontally scrolled run
 * of columns starting at Left. Every data row has DefaultRowH, fixed rows keep their own heights,
 * and an optional one-pixel line follows each cell, so row and column positions are computed
 * rather than stored. Qt mouse, wheel and resize events are translated into the virtual MouseDown,
 * MouseMove, MouseUp and wheel hooks, which drive column sizing and column dragging through State.
 * The horizontal bar counts columns past the fixed ones, and the vertical bar's value is handed to
 * VerticalScroll.
 */
#include "toolkit/TCustomGrid.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {
// One wheel notch in angle-delta units. DoMouseWheel fires one step per whole notch it has
// accumulated.
constexpr int WheelDelta = 120;
// Pixels on either side of a column's right edge that count as its sizing handle.
constexpr int SizingTolerance = 2;

TMouseButton ButtonOf(Qt::MouseButton b) {
  switch (b) {
    case Qt::RightButton:
      return TMouseButton::mbRight;
    case Qt::MiddleButton:
      return TMouseButton::mbMiddle;
    default:
      // Any other button is reported as the left button.
      return TMouseButton::mbLeft;
  }
}
}  // namespace

TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
  TShiftState s = 0;
  if (modifiers & Qt::ShiftModifier) s |= ssShift;
  if (modifiers & Qt::AltModifier) s |= ssAlt;
  if (modifiers & Qt::ControlModifier) s |= ssCtrl;
  if (buttons & Qt::LeftButton) s |= ssLeft;
  if (buttons & Qt::RightButton) s |= ssRight;
  if (buttons & Qt::MiddleButton) s |= ssMiddle;
  return s;
}

TCustomGrid::TCustomGrid(QWidget* parent) : QAbstractScrollArea(parent) {
  // The grid paints every pixel itself (EraseBackground, then Paint), so Qt need not clear the
  // viewport first.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setAutoFillBackground(false);
  // Tracking lets MouseMove switch the sizing cursor while no button is held.
  viewport()->setMouseTracking(true);
  setMouseTracking(true);
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Step and page are both one column, because the bar's value is a column offset.
  horizontalScrollBar()->setSingleStep(1);
  horizontalScrollBar()->setPageStep(1);
}

TCustomGrid::~TCustomGrid() = default;

void TCustomGrid::SetGridOptions(TGridOptions options) {
  if (options == Options) return;
  Options = options;
  LayoutGeometry();
  InvalidateGrid();
}

void TCustomGrid::SetColCount(int count) {
  count = std::max(count, 0);
  // New columns get DefaultColW. The focus is clamped into the scrolling columns when any exist:
  // count 3 with 1 fixed column clamps FocusCol into 1..2, and count 0 gives 0.
  ColWidths.resize(count, DefaultColW);
  FixedColCount = std::min(FixedColCount, count);
  FocusCol =
      std::clamp(FocusCol, std::min(FixedColCount, std::max(count - 1, 0)), std::max(count - 1, 0));
  Left = std::max(Left, FixedColCount);
  LayoutGeometry();
  InvalidateGrid();
}

void TCustomGrid::SetFixedCols(int count) {
  FixedColCount = std::clamp(count, 0, ColCount());
  // Left never points into the fixed columns. A focus inside them moves to the first scrolling
  // column, or to the last column when all columns are fixed.
  Left = std::max(Left, FixedColCount);
  if (FocusCol < FixedColCount) FocusCol = std::min(FixedColCount, std::max(ColCount() - 1, 0));
  LayoutGeometry();
  InvalidateGrid();
}

void TCustomGrid::SetFixedRows(int count) {
  FixedRowCount = std::max(count, 0);
  // Added fixed rows take the current default row height.
  FixedRowHeights.resize(FixedRowCount, DefaultRowH);
  LayoutGeometry();
  InvalidateGrid();
}

int TCustomGrid::ColWidth(int col) const {
  // Out-of-range columns report width 0 instead of failing.
  return col >= 0 && col < ColCount() ? ColWidths[col] : 0;
}

// Stores the width without notifying anyone. SetColWidth and the sizing drag decide when to lay
// out again.
void TCustomGrid::StoreColWidth(int col, int width) {
  if (col >= 0 && col < ColCount()) ColWidths[col] = std::max(width, 0);
}

void TCustomGrid::SetColWidth(int col, int width) {
  if (col < 0 || col >= ColCount()) return;
  StoreColWidth(col, width);
  ColWidthsChanged();
}

int TCustomGrid::RowHeight(int row) const {
  // Every row past the fixed ones shares DefaultRowH, whatever its index.
  return row >= 0 && row < FixedRowCount ? FixedRowHeights[row] : DefaultRowH;
}

void TCustomGrid::SetDefaultRowHeight(int height) {
  DefaultRowH = std::max(height, 1);
  LayoutGeometry();
  InvalidateGrid();
}

void TCustomGrid::SetFixedRowHeight(int row, int height) {
  if (row < 0 || row >= FixedRowCount) return;
  FixedRowHeights[row] = std::max(height, 1);
  LayoutGeometry();
  InvalidateGrid();
}

void TCustomGrid::SetColor(TColor color) {
  ColorValue = color;
  InvalidateGrid();
}

void TCustomGrid::SetFixedColor(TColor color) {
  FixedColorValue = color;
  InvalidateGrid();
}

// --- Geometry ---------------------------------------------------------------

int TCustomGrid::DataAreaTop() const {
  const int lh = (Options & goHorzLine) ? 1 : 0;
  int y = 0;
  // Each fixed row is followed by its line when goHorzLine is set, so two 20-pixel fixed rows put
  // the data area at 42.
  for (int r = 0; r < FixedRowCount; ++r) y += FixedRowHeights[r] + lh;
  return y;
}

int TCustomGrid::RowTop(int row) const {
  const int lh = (Options & goHorzLine) ? 1 : 0;
  if (row < 0) return -1;
  if (row < FixedRowCount) {
    int y = 0;
    for (int r = 0; r < row; ++r) y += FixedRowHeights[r] + lh;
    return y;
  }
  // Data rows are uniform. With one 20-pixel fixed row, 18-pixel rows and lines, row 5 starts at
  // 21 + 4*19 = 97.
  return DataAreaTop() + (row - FixedRowCount) * (DefaultRowH + lh);
}

int TCustomGrid::RowCount() const {
  const int lh = (Options & goHorzLine) ? 1 : 0;
  const int avail = viewport()->height() - DataAreaTop();
  if (avail <= 0) return FixedRowCount;
  // Partly visible rows count too, by rounding up: 100 pixels of data area with 19-pixel pitch
  // gives (100+18)/19 = 6. With no room left, only the fixed rows count.
  return FixedRowCount + (avail + DefaultRowH + lh - 1) / (DefaultRowH + lh);
}

int TCustomGrid::VisibleRowCount() const {
  const int lh = (Options & goHorzLine) ? 1 : 0;
  // Only whole data rows count, with at least one, and the last row needs no trailing line. 100
  // pixels gives (100-18)/19 + 1 = 5, which is 94 pixels used.
  const int avail = viewport()->height() - DataAreaTop() - DefaultRowH;
  if (avail < 0) return 1;
  return avail / (DefaultRowH + lh) + 1;
}

// Returns -1 for columns that are out of range, scrolled off to the left, or start at or past the
// right edge. A column that is only partly visible still gets its x.
int TCustomGrid::ColumnLeft(int col) const {
  const int lw = (Options & goVertLine) ? 1 : 0;
  if (col < 0 || col >= ColCount()) return -1;
  int x = 0;
  if (col < FixedColCount) {
    for (int c = 0; c < col; ++c) x += ColWidths[c] + lw;
    return x;
  }
  if (col < Left) return -1;
  for (int c = 0; c < FixedColCount; ++c) x += ColWidths[c] + lw;
  for (int c = Left; c < col; ++c) {
    x += ColWidths[c] + lw;
    if (x >= viewport()->width()) return -1;
  }
  return x < viewport()->width() ? x : -1;
}

int TCustomGrid::LastVisibleCol() const {
  // Yields FixedColCount-1 when no scrolling column starts inside the viewport.
  int last = FixedColCount - 1;
  for (int c = Left; c < ColCount(); ++c) {
    if (ColumnLeft(c) < 0) break;
    last = c;
  }
  return last;
}

QRect TCustomGrid::CellRect(int col, int row) const {
  if (col < 0 || col >= ColCount() || row < 0 || row >= RowCount()) return {};
  const int x = ColumnLeft(col);
  // An off-screen cell gives an empty rect, which InvalidateCell uses to skip it.
  if (x < 0) return {};
  return QRect(x, RowTop(row), ColWidths[col], RowHeight(row));
}

TGridCoord TCustomGrid::MouseCoord(int x, int y) const {
  if (x < 0 || y < 0 || x >= viewport()->width() || y >= viewport()->height()) return {};
  const int lw = (Options & goVertLine) ? 1 : 0;
  const int lh = (Options & goHorzLine) ? 1 : 0;
  TGridCoord c;
  // Each column's hit area includes the line after it, so a click on a line belongs to the cell to
  // its left (rows likewise to the cell above).
  auto hitCol = [&](int col) {
    const int left = ColumnLeft(col);
    return left >= 0 && x >= left && x < left + ColWidths[col] + lw;
  };
  for (int col = 0; col < FixedColCount && c.X < 0; ++col)
    if (hitCol(col)) c.X = col;
  for (int col = Left; col < ColCount() && c.X < 0; ++col) {
    if (ColumnLeft(col) < 0) break;
    if (hitCol(col)) c.X = col;
  }
  const int rows = RowCount();
  for (int row = 0; row < rows; ++row) {
    const int top = RowTop(row);
    if (y >= top && y < top + RowHeight(row) + lh) {
      c.Y = row;
      break;
    }
  }
  // Unless both a column and a row were hit, the default TGridCoord is returned.
  if (!c.Valid()) return {};
  return c;
}

bool TCustomGrid::IsSizingEdge(int x, int y) const {
  // Sizing is offered only within the fixed rows and only at the right edges of scrolling columns.
  // Fixed columns cannot be sized by mouse.
  if (!(Options & goColSizing) || y < 0 || y >= DataAreaTop()) return false;
  for (int col = Left; col < ColCount(); ++col) {
    const int left = ColumnLeft(col);
    if (left < 0) break;
    const int edge = left + ColWidths[col];
    if (std::abs(x - edge) <= SizingTolerance) return true;
  }
  return false;
}

int TCustomGrid::MoveTargetAt(int x) const {
  const int last = LastVisibleCol();
  if (last < FixedColCount) return -1;
  const int lw = (Options & goVertLine) ? 1 : 0;
  for (int col = Left; col <= last; ++col) {
    const int left = ColumnLeft(col);
    // An x over the fixed columns yields the first scrolling column, and an x past the last
    // visible column yields that column.
    if (x < left + ColWidths[col] + lw) return col;
  }
  return last;
}

// Walks back from the last column while whole columns still fit beside the fixed ones, so
// scrolling can bring the last column fully into view. With width 300, one 50-wide fixed column,
// 64-wide columns and lines, avail is 249. Three columns use 195 and a fourth would need 260, so
// the result is ColCount()-3.
int TCustomGrid::MaxLeftCol() const {
  if (ColCount() <= FixedColCount) return FixedColCount;
  const int lw = (Options & goVertLine) ? 1 : 0;
  int fixedExtent = 0;
  for (int c = 0; c < FixedColCount; ++c) fixedExtent += ColWidths[c] + lw;
  const int avail = viewport()->width() - fixedExtent;
  int l = ColCount() - 1;
  int used = ColWidths[l] + lw;
  while (l - 1 >= FixedColCount && used + ColWidths[l - 1] + lw <= avail) {
    --l;
    used += ColWidths[l] + lw;
  }
  return l;
}

void TCustomGrid::SetLeftCol(int col) {
  col = std::clamp(col, FixedColCount, std::max(FixedColCount, MaxLeftCol()));
  if (col == Left) return;
  Left = col;
  UpdateHorizontalRange();
  InvalidateGrid();
}

void TCustomGrid::UpdateHorizontalRange() {
  const int maxLeft = MaxLeftCol();
  Left = std::clamp(Left, FixedColCount, std::max(FixedColCount, maxLeft));
  QScrollBar* bar = horizontalScrollBar();
  // AdjustingBars turns the scrollContentsBy calls caused by setRange and setValue into no-ops, so
  // changes made in code do not feed back into Left.
  const bool wasAdjusting = std::exchange(AdjustingBars, true);
  bar->setRange(0, std::max(0, maxLeft - FixedColCount));
  bar->setValue(Left - FixedColCount);
  AdjustingBars = wasAdjusting;
}

void TCustomGrid::LayoutGeometry() {
  // Stops nested layout passes while one is already running.
  if (InLayout) return;
  InLayout = true;
  UpdateHorizontalRange();
  InLayout = false;
}

void TCustomGrid::InvalidateCell(int col, int row) {
  const QRect r = CellRect(col, row);
  // Grows the rect by a pixel right and two down so the trailing lines repaint as well.
  if (!r.isEmpty()) viewport()->update(r.adjusted(0, 0, 1, 2));
}

void TCustomGrid::InvalidateRow(int row) {
  if (row < 0 || row >= RowCount()) return;
  viewport()->update(QRect(0, RowTop(row), viewport()->width(), RowHeight(row) + 2));
}

void TCustomGrid::InvalidateGrid() { viewport()->update(); }

// --- Painting ---------------------------------------------------------------

TGridDrawState TCustomGrid::CellState(int col, int row) const {
  return (col < FixedColCount || row < FixedRowCount) ? TGridDrawState(gdFixed) : 0u;
}

void TCustomGrid::EraseBackground(QPainter& canvas, const QRect& clientRect) {
  canvas.fillRect(clientRect, ColorToRGB(ColorValue));
}

void TCustomGrid::Paint(QPainter& canvas) {
  const QColor color = ColorToRGB(ColorValue);
  const QColor fixedColor = ColorToRGB(FixedColorValue);
  // Lines are silver, or grey when the background itself is silver, so that they stay visible.
  const QColor lineColor =
      color == QColor(0xC0, 0xC0, 0xC0) ? QColor(0x80, 0x80, 0x80) : QColor(0xC0, 0xC0, 0xC0);
  const QColor fixedLineColor = Qt::black;
  const int lw = (Options & goVertLine) ? 1 : 0;
  const int lh = (Options & goHorzLine) ? 1 : 0;
  const int rows = RowCount();
  const int lastCol = LastVisibleCol();

  // Columns to paint: every fixed column, then the scrolling ones from Left through the last that
  // starts on screen.
  std::vector<int> cols;
  for (int c = 0; c < FixedColCount; ++c) cols.push_back(c);
  for (int c = Left; c <= lastCol; ++c) cols.push_back(c);

  // The area past the last column and below the last row.
  int gridRight = 0;
  for (int c : cols) gridRight = std::max(gridRight, ColumnLeft(c) + ColWidths[c] + lw);
  const int gridBottom = rows > 0 ? RowTop(rows - 1) + RowHeight(rows - 1) + lh : 0;
  const QRect client = viewport()->rect();
  if (gridRight < client.width())
    canvas.fillRect(QRect(gridRight, 0, client.width() - gridRight, client.height()), color);
  if (gridBottom < client.height())
    canvas.fillRect(QRect(0, gridBottom, gridRight, client.height() - gridBottom), color);

  // Lines first: the gap after each cell, in the line colour when its line
  // is wanted, else in the cell's own background.
  for (int row = 0; row < rows; ++row) {
    const int y = RowTop(row), h = RowHeight(row);
    for (int col : cols) {
      const int x = ColumnLeft(col), w = ColWidths[col];
      const bool fixed = col < FixedColCount || row < FixedRowCount;
      // Each cell owns the gap to its right and below. A line kind that is switched off is painted
      // in the cell's background, so the gap never keeps stale pixels.
      if (lw) {
        const bool line = fixed ? (Options & goFixedVertLine) : (Options & goVertLine);
        canvas.fillRect(QRect(x + w, y, 1, h + lh),
                        line ? (fixed ? fixedLineColor : lineColor) : (fixed ? fixedColor : color));
      }
      if (lh) {
        const bool line = fixed ? (Options & goFixedHorzLine) : (Options & goHorzLine);
        canvas.fillRect(QRect(x, y + h, w, 1),
                        line ? (fixed ? fixedLineColor : lineColor) : (fixed ? fixedColor : color));
      }
    }
  }

  // Then the cells, row by row, left to right.
  for (int row = 0; row < rows; ++row) {
    for (int col : cols) {
      const QRect r(ColumnLeft(col), RowTop(row), ColWidths[col], RowHeight(row));
      DrawCell(canvas, col, row, r, CellState(col, row));
    }
  }

  // Where a dragged column would land.
  if (State == TGridState::gsColMoving && MoveTo >= 0) {
    const int left = ColumnLeft(MoveTo);
    if (left >= 0) {
      const int x = MoveTo > MoveFrom ? left + ColWidths[MoveTo] - 1 : left;
      canvas.fillRect(QRect(x - 1, 0, 3, DataAreaTop()), Qt::black);
    }
  }
}

void TCustomGrid::paintEvent(QPaintEvent*) {
  QPainter p(viewport());
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setFont(font());
  EraseBackground(p, viewport()->rect());
  Paint(p);
}

// --- Mouse ------------------------------------------------------------------

void TCustomGrid::MouseDown(TMouseButton button, TShiftState, int x, int y) {
  // Only the left button starts sizing or a column drag.
  if (button != TMouseButton::mbLeft) return;
  if (IsSizingEdge(x, y)) {
    // The column whose right edge is nearest.
    int best = -1, bestDist = SizingTolerance + 1;
    for (int col = Left; col < ColCount(); ++col) {
      const int left = ColumnLeft(col);
      if (left < 0) break;
      const int d = std::abs(x - (left + ColWidths[col]));
      // With <=, the later of two equally near edges wins, which can only happen with columns
      // narrower than the tolerance.
      if (d <= bestDist) best = col, bestDist = d;
    }
    if (best >= 0) {
      State = TGridState::gsColSizing;
      SizingCol = best;
      // The offset keeps the edge the same distance from the pointer during the drag, so the width
      // does not jump when the grab was a pixel off the edge.
      SizingOffset = ColumnLeft(best) + ColWidths[best] - x;
      return;
    }
  }
  const TGridCoord cell = MouseCoord(x, y);
  MoveFrom = -1;
  // A press on the fixed rows of a scrolling column only arms a move. The drag itself starts in
  // MouseMove.
  if ((Options & goColMoving) && cell.Valid() && cell.Y < FixedRowCount &&
      cell.X >= FixedColCount) {
    MoveFrom = cell.X;
    PressPoint = QPoint(x, y);
  }
}

void TCustomGrid::MouseMove(TShiftState shift, int x, int y) {
  switch (State) {
    case TGridState::gsColSizing: {
      const int left = ColumnLeft(SizingCol);
      if (left >= 0) {
        // The new width is the pointer x plus the grab offset minus the column's left. Negative
        // results clamp to 0 in StoreColWidth.
        StoreColWidth(SizingCol, x + SizingOffset - left);
        LayoutGeometry();
        InvalidateGrid();
      }
      return;
    }
    case TGridState::gsColMoving: {
      const int target = MoveTargetAt(x);
      if (target >= FixedColCount && target != MoveTo) {
        MoveTo = target;
        InvalidateGrid();
      }
      return;
    }
    case TGridState::gsNormal:
      break;
  }
  // An armed move becomes a drag once the pointer has travelled startDragDistance with the left
  // button still down. BeginColumnDrag may change either end or refuse, and a refusal disarms the
  // move.
  if (MoveFrom >= 0 && (shift & ssLeft) &&
      (QPoint(x, y) - PressPoint).manhattanLength() >= QApplication::startDragDistance()) {
    int origin = MoveFrom, destination = MoveTargetAt(x);
    // A target outside the scrolling columns keeps the column where it is.
    if (destination < FixedColCount) destination = origin;
    if (BeginColumnDrag(origin, destination, QPoint(x, y))) {
      State = TGridState::gsColMoving;
      MoveFrom = origin;
      MoveTo = destination;
      InvalidateGrid();
    } else {
      MoveFrom = -1;
    }
    return;
  }
  viewport()->setCursor(IsSizingEdge(x, y) ? Qt::SplitHCursor : Qt::ArrowCursor);
}

void TCustomGrid::MouseUp(TMouseButton, TShiftState, int, int) {
  const TGridState was = State;
  // State is reset before the hooks run, so they see the grid back in normal state.
  State = TGridState::gsNormal;
  if (was == TGridState::gsColSizing) {
    SizingCol = -1;
    ColWidthsChanged();
  } else if (was == TGridState::gsColMoving) {
    const int from = MoveFrom, to = MoveTo;
    MoveFrom = MoveTo = -1;
    // ColumnMoved runs only for a real move between two different scrolling columns.
    if (from >= FixedColCount && to >= FixedColCount && from != to) ColumnMoved(from, to);
    InvalidateGrid();
  }
  // Also disarms a press that never turned into a drag.
  MoveFrom = MoveTo = -1;
}

bool TCustomGrid::DoMouseWheel(TShiftState shift, int wheelDelta, QPoint mousePos) {
  bool result = false;
  // OnMouseWheel may claim the whole event. Otherwise each whole notch fires the down or up hook,
  // and the remainder keeps its sign for the next event: +200 fires one up step and keeps 80,
  // while -200 fires one down step and keeps -80. Only the last step's result is returned.
  if (OnMouseWheel) OnMouseWheel(shift, wheelDelta, mousePos, result);
  if (!result) {
    WheelAccumulator += wheelDelta;
    while (std::abs(WheelAccumulator) >= WheelDelta) {
      const bool negative = WheelAccumulator < 0;
      WheelAccumulator = std::abs(WheelAccumulator) - WheelDelta;
      if (negative) {
        if (WheelAccumulator != 0) WheelAccumulator = -WheelAccumulator;
        result = DoMouseWheelDown(shift, mousePos);
      } else {
        result = DoMouseWheelUp(shift, mousePos);
      }
    }
  }
  return result;
}

bool TCustomGrid::DoMouseWheelDown(TShiftState shift, QPoint mousePos) {
  bool handled = false;
  if (OnMouseWheelDown) OnMouseWheelDown(shift, mousePos, handled);
  return handled;
}

bool TCustomGrid::DoMouseWheelUp(TShiftState shift, QPoint mousePos) {
  bool handled = false;
  if (OnMouseWheelUp) OnMouseWheelUp(shift, mousePos, handled);
  return handled;
}

void TCustomGrid::ColWidthsChanged() {
  LayoutGeometry();
  InvalidateGrid();
}

bool TCustomGrid::BeginColumnDrag(int&, int&, QPoint) { return true; }

// The width travels with the column, and the focus index is shifted so it keeps naming the same
// column. Moving 1 to 4 with focus 3 makes the focus 2.
void TCustomGrid::ColumnMoved(int from, int to) {
  if (from < 0 || to < 0 || from >= ColCount() || to >= ColCount() || from == to) return;
  const int w = ColWidths[from];
  ColWidths.erase(ColWidths.begin() + from);
  ColWidths.insert(ColWidths.begin() + to, w);
  if (FocusCol == from)
    FocusCol = to;
  else if (from < FocusCol && to >= FocusCol)
    --FocusCol;
  else if (from > FocusCol && to <= FocusCol)
    ++FocusCol;
  LayoutGeometry();
  InvalidateGrid();
}

void TCustomGrid::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  MouseDown(ButtonOf(event->button()), ShiftStateOf(event->modifiers(), event->buttons()), p.x(),
            p.y());
}

void TCustomGrid::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  MouseMove(ShiftStateOf(event->modifiers(), event->buttons()), p.x(), p.y());
}

void TCustomGrid::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  MouseUp(ButtonOf(event->button()), ShiftStateOf(event->modifiers(), event->buttons()), p.x(),
          p.y());
}

void TCustomGrid::wheelEvent(QWheelEvent* event) {
  const QPoint angle = event->angleDelta();
  // The vertical delta is used, and the horizontal one only when there is no vertical movement.
  const int delta = angle.y() != 0 ? angle.y() : angle.x();
  const bool handled = DoMouseWheel(ShiftStateOf(event->modifiers(), event->buttons()), delta,
                                    event->position().toPoint());
  // An unhandled wheel event is left unaccepted so Qt can pass it on to the parent.
  event->setAccepted(handled);
}

void TCustomGrid::enterEvent(QEnterEvent* event) {
  QAbstractScrollArea::enterEvent(event);
  MouseEnter();
}

void TCustomGrid::leaveEvent(QEvent* event) {
  QAbstractScrollArea::leaveEvent(event);
  MouseLeave();
}

void TCustomGrid::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // A resize can change MaxLeftCol, so Left and the horizontal bar are clamped again.
  LayoutGeometry();
}

// A user scroll: read the bars themselves rather than Qt's pixel offsets.
void TCustomGrid::scrollContentsBy(int, int) {
  if (AdjustingBars) return;
  // The bar's value is the number of columns past the fixed ones. The vertical value goes to
  // VerticalScroll unchanged.
  const int left = FixedColCount + horizontalScrollBar()->value();
  if (left != Left) {
    Left = left;
    InvalidateGrid();
  }
  VerticalScroll(verticalScrollBar()->value());
}
