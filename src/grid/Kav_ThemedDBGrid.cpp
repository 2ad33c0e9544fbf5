/*
 * Registration swaps the toolkit's grid allocator for one that builds TDBGrid and keeps the
 * previous allocator so it can be put back. When visual styles are on, DrawCell sends title and
 * indicator cells to the header-theme drawing; every other cell goes to the base grid. The mouse
 * handlers keep Hot, Pressed, PressedCol and Cell, which DrawThemedTitle reads, and they repaint
 * the old and new cell on each change. Width changes are copied into the column objects under a
 * layout lock, and the wheel moves the current record by WheelDistance.
 */
#include "grid/Kav_ThemedDBGrid.h"

#include <QCursor>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <algorithm>

#include "toolkit/TImageList.h"

namespace {

// The allocator given to SetDBGridAllocator: each grid a form asks for is built as a TDBGrid.
TCustomDBGrid* AllocateThemedGrid(QWidget* parent) { return new TDBGrid(parent); }
bool Registered = false;
// The allocator SetDBGridAllocator returned at registration, put back by UnregisterThemedDBGrid.
TDBGridAllocator KeptAllocator = nullptr;

}  // namespace

void RegisterThemedDBGrid() {
  // A second registration returns here; otherwise KeptAllocator would hold AllocateThemedGrid
  // itself and unregistering could not restore the toolkit's allocator.
  if (Registered) return;
  KeptAllocator = SetDBGridAllocator(&AllocateThemedGrid);
  Registered = true;
}

void UnregisterThemedDBGrid() {
  // Without a registration there is nothing to give back.
  if (!Registered) return;
  SetDBGridAllocator(KeptAllocator);
  Registered = false;
}

void DrawTriangleGlyph(QPainter* canvas, int direction, QPoint origin, int scale,
                       const QColor& color) {
  if (!canvas) return;
  static const int Units[4][3][2] = {
      {{1, 0}, {0, 1}, {1, 2}},  // left
      {{0, 0}, {1, 1}, {0, 2}},  // right
      {{0, 1}, {1, 0}, {2, 1}},  // up
      {{0, 0}, {1, 1}, {2, 0}},  // down
  };
  // Checked before Units is indexed, so an out-of-range direction draws nothing.
  if (direction < 0 || direction > 3) return;
  QPoint p[3];
  // Each vertex is origin plus scale times the unit point: right (1) at origin (3,3) with scale 5
  // gives (3,3), (8,8), (3,13).
  for (int i = 0; i < 3; ++i)
    p[i] = QPoint(origin.x() + scale * Units[direction][i][0],
                  origin.y() + scale * Units[direction][i][1]);
  // Every pixel on or inside the triangle: with the one-pixel outline
  // included, that is what the polygon with pen and brush covers.
  auto edge = [](QPoint a, QPoint b, int x, int y) {
    // Cross product of a→b with a→(x,y): its sign tells the side of the edge, and zero means on
    // the edge; qint64 keeps the products from overflowing.
    return qint64(b.x() - a.x()) * (y - a.y()) - qint64(b.y() - a.y()) * (x - a.x());
  };
  const int minX = std::min({p[0].x(), p[1].x(), p[2].x()});
  const int maxX = std::max({p[0].x(), p[1].x(), p[2].x()});
  const int minY = std::min({p[0].y(), p[1].y(), p[2].y()});
  const int maxY = std::max({p[0].y(), p[1].y(), p[2].y()});
  // One pixel column at a time; top -1 and bottom -2 leave a column with no inside pixel undrawn.
  for (int x = minX; x <= maxX; ++x) {
    int top = -1, bottom = -2;
    for (int y = minY; y <= maxY; ++y) {
      const qint64 e0 = edge(p[0], p[1], x, y), e1 = edge(p[1], p[2], x, y),
                   e2 = edge(p[2], p[0], x, y);
      // All three signs agree either way, so the winding of the Units rows does not matter, and
      // pixels on an edge (zero) count as inside.
      const bool inside = (e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0);
      if (inside) {
        if (top < 0) top = y;
        bottom = y;
      }
    }
    // A triangle is convex, so the inside pixels of a column are one run from top to bottom and
    // one rectangle fills them.
    if (bottom >= top) canvas->fillRect(QRect(x, top, 1, bottom - top + 1), color);
  }
}

TDBGrid::TDBGrid(QWidget* parent) : TCustomDBGrid(parent) {
  Hot = -1;
  Pressed = false;
  PressedCol = -1;
  IsSizing = false;
  IsDragging = false;
  Cell = TGridCoord{};
  Buttons = true;
}

bool TDBGrid::StylesEnabled() {
  // Styles need both the global switch and a header theme that can be opened.
  return VisualStyles::Enabled() && OpenThemeData(QStringLiteral("header")) != nullptr;
}

void TDBGrid::InvalidateMouseCell() {
  // Only when the mouse cell holds a valid coordinate.
  if (Cell.Valid()) InvalidateCell(Cell.X, Cell.Y);
}

// --- Painting ---------------------------------------------------------------------

void TDBGrid::Paint(QPainter& canvas) {
  if (StylesEnabled()) {
    // The header images take the place of the lines between fixed cells.
    SetGridOptions(GridOptions() & ~goFixedVertLine);
    // Cleared before the base paint, so the base draws no lines across the header images.
    SetGridOptions(GridOptions() & ~goFixedHorzLine);
  }
  TCustomDBGrid::Paint(canvas);
}

void TDBGrid::EraseBackground(QPainter& canvas, const QRect&) {
  // Only the square where the two scroll bars would meet; the cells paint
  // the rest.
  const int w = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  const int h = w;
  // Right-to-left puts the vertical scroll bar on the left, so the square sits at x 0; with an
  // extent of 17 and a width of 400 it is otherwise at x 383.
  const int left = isRightToLeft() ? 0 : width() - w;
  canvas.fillRect(QRect(left, height() - h, w, h), ColorToRGB(Color()));
}

void TDBGrid::DrawCell(QPainter& canvas, int col, int row, const QRect& rect,
                       TGridDrawState state) {
  const bool styles = StylesEnabled();
  const HTHEME theme = styles ? OpenThemeData(QStringLiteral("header")) : nullptr;
  // The title row, right of the indicator column, only when titles are shown.
  if (styles && row == 0 && col - IndicatorOffset() >= 0 && (Options() & dgTitles)) {
    DrawThemedTitle(canvas, col, rect, theme);
    return;
  }
  // The indicator column's fixed cells, titles included.
  if (styles && col == 0 && (Options() & dgIndicator) && (state & gdFixed)) {
    DrawThemedIndicator(canvas, row, rect, theme);
    return;
  }
  TCustomDBGrid::DrawCell(canvas, col, row, rect, state);
}

void TDBGrid::DrawThemedTitle(QPainter& canvas, int col, const QRect& rect, HTHEME theme) {
  // r and b lie just past the rectangle, as rect.right() + 1 and rect.bottom() + 1.
  const int l = rect.x(), t = rect.y(), r = rect.x() + rect.width(), b = rect.y() + rect.height();
  QRect background = rect;
  QRect text = rect;
  int headerState;
  if (!(Pressed && col == PressedCol)) {
    headerState = (Hot != -1 && col == Hot && !DesignMode()) ? VisualStyles::HIS_HOT
                                                             : VisualStyles::HIS_NORMAL;
    // One pixel wider and two taller than the cell: an 80×18 cell gets an 81×20 header image over
    // the grid lines.
    background = QRect(l, t, r + 1 - l, b + 2 - t);
  } else if (Buttons) {
    headerState = VisualStyles::HIS_PRESSED;
    // InflateRect(dx = -1, dy = +1).
    text = QRect(l + 1, t - 1, (r - 1) - (l + 1), (b + 1) - (t - 1));
  } else {
    // Held without title buttons: hot or normal, with no design-mode test and the image not
    // enlarged.
    headerState = col == Hot ? VisualStyles::HIS_HOT : VisualStyles::HIS_NORMAL;
  }
  DrawThemeBackground(theme, canvas, VisualStyles::HP_HEADERITEM, headerState, background);
  DrawTitleText(canvas, col - IndicatorOffset(), text);
}

void TDBGrid::DrawThemedIndicator(QPainter& canvas, int row, const QRect& rect, HTHEME theme) {
  const int l = rect.x(), t = rect.y(), r = rect.x() + rect.width(), b = rect.y() + rect.height();
  const int titleOffset = TitleOffset();
  const bool active = DataLinkActive();
  // Selected rows are those the user picked with Ctrl+click; the test reads
  // the record's key without moving the dataset.
  bool selected = false;
  // Only data rows of an active link can be selected.
  if (row >= titleOffset && active)
    selected = (Options() & dgMultiSelect) && IsRecordSelected(RecordAtRow(row));

  const QRect background(l, t, r + 1 - l, b + 2 - t);
  // Header rows get a normal header item, data rows the hot header background.
  if (row < titleOffset)
    DrawThemeBackground(theme, canvas, VisualStyles::HP_HEADERITEM, VisualStyles::HIS_NORMAL,
                        background);
  else
    DrawThemeBackground(theme, canvas, VisualStyles::HP_HEADERBACKGROUND, VisualStyles::HIS_HOT,
                        background);
  // Without an active link there is only the background.
  if (!active) return;

  int indicator = -1;
  int left = l;
  const int activeRecord = ActiveRecord();
  // The current record's row: with one title row and ActiveRecord() 3, that is row 4.
  if (activeRecord >= 0 && row - titleOffset == activeRecord) {
    indicator = idxArrow;
    if (const TTable* dataSet = DataSet()) {
      if (dataSet->State() == TDataSetState::dsEdit) indicator = idxEdit;
      if (dataSet->State() == TDataSetState::dsInsert) indicator = idxInsert;
    }
    // Edit and insert images start one pixel to the right.
    if (indicator == idxEdit || indicator == idxInsert) ++left;
  } else if (selected) {
    indicator = idxMultiDot;
  }

  if (indicator == idxArrow) {
    canvas.save();
    // A white triangle one pixel right of the black one leaves a white rim along the black arrow's
    // right-hand edges.
    DrawTriangleGlyph(&canvas, 1, QPoint(l + 4, t + 3), 5, QColor(0xFF, 0xFF, 0xFF));
    DrawTriangleGlyph(&canvas, 1, QPoint(l + 3, t + 3), 5, QColor(0, 0, 0));
    canvas.restore();
  } else if (indicator > idxArrow && Indicators()->HasImage(indicator)) {
    const QPixmap image = Indicators()->Image(indicator);
    if (isRightToLeft()) ++left;
    // Centred between left and r: left 1, r 12 and a 9-pixel image give x 2.
    const int x = left + (r - left - image.width()) / 2;
    const int y = t + (b - t - image.height()) / 2;
    canvas.drawPixmap(x, y, image);
  }
}

// --- Mouse ------------------------------------------------------------------------

void TDBGrid::MouseEnter() {
  if (!(Options() & dgTitles)) return;
  // The cursor in viewport coordinates, as MouseCoord expects.
  const QPoint p = viewport()->mapFromGlobal(QCursor::pos());
  const TGridCoord c = MouseCoord(p.x(), p.y());
  // Repaints the title cell under the mouse at once, before any move.
  if (c.Valid() && c.Y == 0) InvalidateCell(c.X, c.Y);
}

void TDBGrid::MouseLeave() {
  InvalidateMouseCell();
  Cell = TGridCoord{};
  Hot = -1;
  // Pressed stays set; only a title click or a later press clears it.
  PressedCol = -1;
}

void TDBGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (!DesignMode()) {
    // A press on a resize edge starts no title press and leaves the press state as it was.
    IsSizing = IsSizingEdge(x, y);
    if (!IsSizing) {
      PressedCol = -1;
      Pressed = false;
      // With title buttons, the hot look gives way to the pressed one.
      if (Buttons) Hot = -1;
      const TGridCoord c = MouseCoord(x, y);
      const int io = IndicatorOffset();
      if (button == TMouseButton::mbLeft && c.X >= io && c.Y >= 0 && Buttons) {
        Pressed = c.Y < TitleOffset();
        // The grid column of the pressed title's column object, so DrawThemedTitle can compare it
        // with its own col.
        if (Pressed) PressedCol = Column(c.X - io).Index() + io;
        InvalidateMouseCell();
        Cell = c;
        // The pressed look shows at once, also when no move came first.
        if (Pressed) InvalidateCell(c.X, c.Y);
      }
    }
  }
  // The base handler runs in every case, in design mode and while sizing too.
  TCustomDBGrid::MouseDown(button, shift, x, y);
}

void TDBGrid::MouseMove(TShiftState shift, int x, int y) {
  // Hover tracking pauses while resizing, dragging a column or designing.
  if (!DesignMode() && !IsSizing && !IsDragging) {
    Hot = -1;
    const TGridCoord c = MouseCoord(x, y);
    // Only on reaching another cell: the new title cell turns hot and both cells repaint.
    if (!(c == Cell)) {
      const int io = IndicatorOffset();
      if (c.X >= io && c.Y >= 0 && c.Y < TitleOffset()) {
        InvalidateCell(c.X, c.Y);
        Hot = Column(c.X - io).Index() + io;
      }
      InvalidateMouseCell();
      Cell = c;
    }
  }
  TCustomDBGrid::MouseMove(shift, x, y);
}

void TDBGrid::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  // The base handler runs first, so it still sees the sizing and drag state.
  TCustomDBGrid::MouseUp(button, shift, x, y);
  IsSizing = false;
  IsDragging = false;
  PressedCol = -1;
  Cell = TGridCoord{};
  InvalidateGrid();
}

void TDBGrid::TitleClick(int column) {
  TCustomDBGrid::TitleClick(column);
  if (Buttons) {
    // After the base click handling, the title loses its pressed look.
    Pressed = false;
    PressedCol = -1;
    InvalidateMouseCell();
  }
}

void TDBGrid::ColExit() {
  TCustomDBGrid::ColExit();
  Hot = -1;
  InvalidateMouseCell();
}

bool TDBGrid::BeginColumnDrag(int& origin, int& destination, QPoint mousePoint) {
  // IsDragging follows whether the base drag began, and it stops hover tracking until ColumnMoved
  // or MouseUp.
  IsDragging = TCustomDBGrid::BeginColumnDrag(origin, destination, mousePoint);
  return IsDragging;
}

void TDBGrid::ColumnMoved(int from, int to) {
  TCustomDBGrid::ColumnMoved(from, to);
  IsDragging = false;
  InvalidateGrid();
}

// --- Column widths ------------------------------------------------------------

void TDBGrid::ColWidthsChanged() {
  // The plain grid's handling, not the data grid's own copying.
  TCustomGrid::ColWidthsChanged();
  // Only with an active data link or customised columns.
  if (!(DataLinkActive() || ColumnsState() == TDBGridColumnsState::csCustomized)) return;
  // If the lock is not given, nothing is copied; once it is, TRelease ends the layout on every
  // exit, a throw included.
  if (!AcquireLayoutLock()) return;
  struct TRelease {
    TDBGrid* Grid;
    ~TRelease() { Grid->EndLayout(); }
  } release{this};
  const int io = IndicatorOffset();
  int differ = 0;
  // Counting stops at two: only "none", "one" and "several" matter.
  for (int col = io; col < ColCount() && differ < 2; ++col)
    if (col - io < ColumnCount() && Column(col - io).Width() != ColWidth(col)) ++differ;
  if (differ == 0) return;
  // Only two or more changed widths switch the dataset's controls off; TEnable is destroyed before
  // TRelease, so they come back before the layout ends.
  TTable* dataSet = differ >= 2 ? DataSet() : nullptr;
  if (dataSet) dataSet->DisableControls();
  struct TEnable {
    TTable* Data;
    ~TEnable() {
      if (Data) Data->EnableControls();
    }
  } enable{dataSet};
  for (int col = io; col < ColCount(); ++col) {
    if (col - io >= ColumnCount()) break;
    TColumn& column = Column(col - io);
    // Columns past ColumnCount() have no column object and are skipped.
    if (column.Width() != ColWidth(col)) column.SetWidth(ColWidth(col));
  }
}

// --- Mouse wheel -----------------------------------------------------------------

bool TDBGrid::DoMouseWheel(TShiftState shift, int wheelDelta, QPoint mousePos) {
  // A pending edit or insert is cancelled before the wheel moves the record.
  if (DataLinkActive() && DataSet()->State() != TDataSetState::dsBrowse) DataSet()->Cancel();
  return TCustomDBGrid::DoMouseWheel(shift, wheelDelta, mousePos);
}

int TDBGrid::WheelDistance(TShiftState shift, bool down) const {
  // Downward, any shift state with Ctrl pages; upward, only Ctrl alone does.
  const bool page = down ? (shift & ssCtrl) != 0 : (shift & (ssShift | ssAlt | ssCtrl)) == ssCtrl;
  // A page keeps one row in view: 20 visible rows move 19 records.
  if (page) return VisibleRowCount() - 1;
  return (shift & ssShift) ? 1 : 2;
}

bool TDBGrid::AcquireFocus() {
  if (focusPolicy() != Qt::NoFocus && isVisible() && isEnabled() && !DesignMode()) {
    setFocus(Qt::MouseFocusReason);
    // Focus counts as taken when the grid or its in-place editor holds it.
    return hasFocus() || InplaceEditor()->hasFocus();
  }
  // A grid that cannot take focus still lets the wheel move the record.
  return true;
}

bool TDBGrid::DoMouseWheelDown(TShiftState shift, QPoint mousePos) {
  bool handled = false;
  // The handler can set handled to take the place of the default move.
  if (OnMouseWheelDown) OnMouseWheelDown(shift, mousePos, handled);
  if (!handled && AcquireFocus()) {
    const int n = WheelDistance(shift, true);
    // Handled only when MoveBy moved at least one record; at the end of the table it reports 0 and
    // the wheel stays unhandled.
    if (DataLinkActive()) handled = DataSet()->MoveBy(n) != 0;
  }
  return handled;
}

bool TDBGrid::DoMouseWheelUp(TShiftState shift, QPoint mousePos) {
  bool handled = false;
  if (OnMouseWheelUp) OnMouseWheelUp(shift, mousePos, handled);
  if (!handled && AcquireFocus()) {
    const int n = WheelDistance(shift, false);
    // Upward moves use the negated distance.
    if (DataLinkActive()) handled = DataSet()->MoveBy(-n) != 0;
  }
  return handled;
}
