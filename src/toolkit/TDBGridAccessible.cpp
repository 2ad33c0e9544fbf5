/*
 * Exposes a data grid to assistive technology as a table. The table's children are the column
 * headers followed by the record cells, row by row. Each cell interface is a thin view that reads
 * the grid every time it is asked anything. Cell interfaces are created lazily, registered with
 * QAccessible and cached by row and column until the records or columns change as a whole. The
 * free functions are called by the grid after records, the current cell or the current value
 * change. They raise model, selection, focus and name events either through Qt or through a
 * listener installed in its place.
 */
#include "toolkit/TDBGridAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <climits>
#include <utility>

#include "toolkit/TCustomDBGrid.h"

namespace {

class TGridAccessible;

// The interface of each grid that has one, so that the grid's changes reach
// its cells even while no assistive technology listens.
QHash<const TCustomDBGrid*, TGridAccessible*>& Interfaces() {
  // The registry is filled and emptied only by TGridAccessible's constructor and destructor, so a
  // lookup never creates an interface.
  static QHash<const TCustomDBGrid*, TGridAccessible*> interfaces;
  return interfaces;
}

// One cell: a column header (row -1) or the cell of the record at 0-based
// row `Row` in the grid's order. It reads the grid afresh on every question.
class TCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
 public:
  TCellAccessible(TCustomDBGrid* grid, int row, int column) : Grid(grid), Row(row), Col(column) {}

  bool isValid() const override {
    if (!Grid || Col < 0 || Col >= Grid->ColumnCount()) return false;
    // A header cell counts as valid only while the grid has title rows. A record cell is valid
    // while its 0-based row is below RecordRowCount.
    return Row < 0 ? Grid->TitleOffset() > 0 : Row < Grid->RecordRowCount();
  }
  QObject* object() const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override {
    return Grid ? QAccessible::queryAccessibleInterface(Grid.data()) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text t) const override {
    if (!isValid() || (t != QAccessible::Name && t != QAccessible::Value)) return {};
    if (Row < 0) return Grid->Column(Col).Title().Caption();
    // Record positions are 1-based, which is why Row + 1 is passed to RecordDisplayText.
    return Grid->RecordDisplayText(Row + 1, Col);
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    const int gridRow = GridRow();
    if (gridRow < 0) return {};
    // Grid columns include the indicator column, so the data column is shifted by IndicatorOffset.
    // The result is then mapped from viewport to screen coordinates.
    const QRect r = Grid->CellRect(Col + Grid->IndicatorOffset(), gridRow);
    if (r.isEmpty()) return {};
    return QRect(Grid->viewport()->mapToGlobal(r.topLeft()), r.size());
  }
  QAccessible::Role role() const override {
    return Row < 0 ? QAccessible::ColumnHeader : QAccessible::Cell;
  }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) {
      s.invalid = true;
      return s;
    }
    if (rect().isEmpty()) {
      s.invisible = true;
      s.offscreen = true;
    }
    if (Row >= 0) {
      s.selectable = true;
      s.focusable = true;
      if (isSelected()) {
        s.selected = true;
        if (Grid->hasFocus()) s.focused = true;
      }
    }
    return s;
  }
  void* interface_cast(QAccessible::InterfaceType t) override {
    return t == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this)
                                                : nullptr;
  }

  // A record cell is selected when its record is the current one and either the whole row is
  // selected or its column is the selected column.
  bool isSelected() const override {
    return isValid() && Row >= 0 && Grid->CurrentPosition() == Row + 1 &&
           ((Grid->Options() & dgRowSelect) || Grid->SelectedIndex() == Col);
  }
  QList<QAccessibleInterface*> columnHeaderCells() const override;
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  int columnIndex() const override { return Col; }
  int rowIndex() const override { return Row; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override { return parent(); }

 private:
  // The grid row showing this cell, -1 when out of view.
  int GridRow() const {
    if (!isValid()) return -1;
    if (Row < 0) return 0;
    // r counts rows down from the top record. For example, Row 9 (position 10) with TopRecord 7
    // gives r 3, and with one title row that is grid row 4. The cell maps to that grid row only if
    // RecordAtRow(4) really returns 10; otherwise it gets -1.
    const int r = Row + 1 - Grid->TopRecord();
    return r >= 0 && Grid->RecordAtRow(r + Grid->TitleOffset()) == Row + 1 ? r + Grid->TitleOffset()
                                                                           : -1;
  }
  QPointer<TCustomDBGrid> Grid;
  int Row, Col;
};

// The grid. Its children are the column headers, then the cells row by
// row; a cell's interface is made when first asked for and kept until the
// records or columns change as a whole.
class TGridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  explicit TGridAccessible(TCustomDBGrid* grid) : QAccessibleWidget(grid, QAccessible::Table) {
    Interfaces().insert(grid, this);
  }
  // The entry is removed through the Owner pointer kept at construction, not through widget().
  ~TGridAccessible() override {
    Interfaces().remove(Owner);
    DropCells();
  }

  TCustomDBGrid* Grid() const { return static_cast<TCustomDBGrid*>(widget()); }

  // The key packs row + 1 into the high 32 bits and the column into the low 32, so header row -1
  // maps to high bits 0. For example, (-1, 3) gives key 3, and (0, 3) gives (1 << 32) | 3. The
  // cache holds registered Ids, and the interface is fetched back through QAccessible.
  QAccessibleInterface* Cell(int row, int column) const {
    if (column < 0 || column >= Grid()->ColumnCount()) return nullptr;
    const quint64 key = (quint64(quint32(row + 1)) << 32) | quint32(column);
    auto it = Cells.constFind(key);
    if (it != Cells.constEnd()) return QAccessible::accessibleInterface(*it);
    auto* cell = new TCellAccessible(Grid(), row, column);
    Cells.insert(key, QAccessible::registerAccessibleInterface(cell));
    return cell;
  }
  // The map is emptied before the Ids are deleted. Clearing the announced cell makes the next
  // current-cell change count as a move.
  void DropCells() {
    const auto ids = std::exchange(Cells, {});
    for (QAccessible::Id id : ids) QAccessible::deleteAccessibleInterface(id);
    AnnouncedRow = AnnouncedColumn = -1;
  }
  int Headers() const { return Grid()->TitleOffset() ? Grid()->ColumnCount() : 0; }
  // The child index of a cell; -1 where the index space of an int ends.
  int ChildIndex(int row, int column) const {
    const qint64 index = qint64(Headers()) + qint64(row) * Grid()->ColumnCount() + column;
    return index <= INT_MAX ? int(index) : -1;
  }

  // The widget part.
  QString text(QAccessible::Text t) const override {
    QString s = QAccessibleWidget::text(t);
    // What the user sees the grid as.
    if (t == QAccessible::Name && s.isEmpty()) s = QStringLiteral("Tabelle");
    return s;
  }
  // The count is computed in 64 bits and capped at INT_MAX.
  int childCount() const override {
    const qint64 count = qint64(Headers()) + qint64(rowCount()) * Grid()->ColumnCount();
    return int(std::min<qint64>(count, INT_MAX));
  }
  // This is the inverse of ChildIndex. With 5 header cells and 5 columns, index 16 becomes 11
  // after removing the headers, which is row 2, column 1.
  QAccessibleInterface* child(int index) const override {
    const int columns = Grid()->ColumnCount();
    if (index < 0 || columns == 0 || index >= childCount()) return nullptr;
    if (index < Headers()) return Cell(-1, index);
    index -= Headers();
    return Cell(index / columns, index % columns);
  }
  int indexOfChild(const QAccessibleInterface* iface) const override {
    // The table itself and cells of other tables are rejected. Header cells come first, so their
    // index is their column.
    if (!iface || iface->role() == QAccessible::Table || iface->parent() != this) return -1;
    auto* cell = const_cast<QAccessibleInterface*>(iface)->tableCellInterface();
    if (!cell) return -1;
    if (cell->rowIndex() < 0) return cell->columnIndex();
    return ChildIndex(cell->rowIndex(), cell->columnIndex());
  }
  // The screen point is mapped into the viewport. Points on the indicator column give no child,
  // rows above TitleOffset are headers, and a grid row showing no record (position 0 or less)
  // gives no child.
  QAccessibleInterface* childAt(int x, int y) const override {
    const QPoint p = Grid()->viewport()->mapFromGlobal(QPoint(x, y));
    const TGridCoord c = Grid()->MouseCoord(p.x(), p.y());
    if (!c.Valid() || c.X < Grid()->IndicatorOffset()) return nullptr;
    const int column = c.X - Grid()->IndicatorOffset();
    if (c.Y < Grid()->TitleOffset()) return Cell(-1, column);
    const int position = Grid()->RecordAtRow(c.Y);
    return position > 0 ? Cell(position - 1, column) : nullptr;
  }
  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  // The table part.
  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int row, int column) const override {
    return row >= 0 && row < rowCount() ? Cell(row, column) : nullptr;
  }
  // Converts the 1-based current position to a 0-based row; position 0 gives -1.
  int CurrentRow() const { return Grid()->CurrentPosition() - 1; }
  int selectedCellCount() const override { return int(selectedCells().size()); }
  QList<QAccessibleInterface*> selectedCells() const override {
    const int row = CurrentRow();
    if (row < 0 || row >= rowCount()) return {};
    QList<QAccessibleInterface*> cells;
    for (int c = 0; c < columnCount(); ++c)
      if ((Grid()->Options() & dgRowSelect) || c == Grid()->SelectedIndex()) cells << Cell(row, c);
    return cells;
  }
  QString columnDescription(int column) const override {
    return column >= 0 && column < columnCount() ? Grid()->Column(column).Title().Caption()
                                                 : QString();
  }
  QString rowDescription(int) const override { return {}; }
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override { return int(selectedRows().size()); }
  int columnCount() const override { return Grid()->ColumnCount(); }
  int rowCount() const override { return Grid()->RecordRowCount(); }
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override {
    const int row = CurrentRow();
    if (!(Grid()->Options() & dgRowSelect) || row < 0 || row >= rowCount()) return {};
    return {row};
  }
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int row) const override { return selectedRows().contains(row); }
  // Assistive technology cannot change the selection; every selection request is refused.
  bool selectRow(int) override { return false; }
  bool selectColumn(int) override { return false; }
  bool unselectRow(int) override { return false; }
  bool unselectColumn(int) override { return false; }
  void modelChange(QAccessibleTableModelChangeEvent*) override { DropCells(); }

  // The current cell last announced.
  int AnnouncedRow = -1, AnnouncedColumn = -1;

 private:
  const TCustomDBGrid* Owner = Grid();
  mutable QHash<quint64, QAccessible::Id> Cells;
};

// The header is fetched through the table's cache, so the same header interface is returned for
// every cell in the column.
QList<QAccessibleInterface*> TCellAccessible::columnHeaderCells() const {
  if (!Grid || !Grid->TitleOffset() || Row < 0) return {};
  auto* table = dynamic_cast<TGridAccessible*>(QAccessible::queryAccessibleInterface(Grid.data()));
  QAccessibleInterface* header = table ? table->Cell(-1, Col) : nullptr;
  return header ? QList<QAccessibleInterface*>{header} : QList<QAccessibleInterface*>{};
}

QAccessibleInterface* GridFactory(const QString&, QObject* object) {
  if (auto* grid = qobject_cast<TCustomDBGrid*>(object)) return new TGridAccessible(grid);
  return nullptr;
}

// While this is set, every event goes to it instead of QAccessible::updateAccessibility.
TDBGridEventListener EventListener = nullptr;

// The grid's interface while someone listens (made if need be).
TGridAccessible* Listening(TCustomDBGrid* grid) {
  // Returns nullptr when neither a listener nor an active assistive client exists. Otherwise
  // queryAccessibleInterface creates the interface through GridFactory if none exists yet.
  if (!EventListener && !QAccessible::isActive()) return nullptr;
  return dynamic_cast<TGridAccessible*>(QAccessible::queryAccessibleInterface(grid));
}

void Deliver(QAccessibleEvent* event) {
  if (EventListener)
    EventListener(event);
  else
    QAccessible::updateAccessibility(event);
}

}  // namespace

// The factory is installed only once, however often this is called.
void InstallDBGridAccessibility() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  QAccessible::installFactory(&GridFactory);
}

// Returns the previous listener so the caller can restore it.
TDBGridEventListener SetDBGridEventListener(TDBGridEventListener listener) {
  return std::exchange(EventListener, listener);
}

void DBGridRecordsChanged(TCustomDBGrid* grid) {
  if (Listening(grid)) {
    QAccessibleTableModelChangeEvent event(grid, QAccessibleTableModelChangeEvent::ModelReset);
    Deliver(&event);
  }
  // The bridge drops the cells through modelChange; without one, here.
  if (TGridAccessible* table = Interfaces().value(grid)) table->DropCells();
}

// The announced cell is recorded before the range check, so leaving the records and coming back
// counts as a move. A Selection event is sent only on a move; `always` forces the Focus event to
// repeat for the same cell.
void DBGridCurrentCellChanged(TCustomDBGrid* grid, bool always) {
  TGridAccessible* table = Listening(grid);
  if (!table) return;
  const int row = table->CurrentRow(), column = grid->SelectedIndex();
  const bool moved = row != table->AnnouncedRow || column != table->AnnouncedColumn;
  if (!moved && !always) return;
  table->AnnouncedRow = row;
  table->AnnouncedColumn = column;
  if (row < 0 || row >= table->rowCount() || column < 0 || column >= table->columnCount()) return;
  const int index = table->ChildIndex(row, column);
  if (index < 0) return;
  if (moved) {
    QAccessibleEvent selection(grid, QAccessible::Selection);
    selection.setChild(index);
    Deliver(&selection);
  }
  // While the cell editor has the focus, screen readers follow the editor.
  if (grid->hasFocus()) {
    QAccessibleEvent focus(grid, QAccessible::Focus);
    focus.setChild(index);
    Deliver(&focus);
  }
}

// A cell's Name is its display text, so a change of the current value is reported as NameChanged
// on the current cell.
void DBGridCurrentValueChanged(TCustomDBGrid* grid) {
  TGridAccessible* table = Listening(grid);
  if (!table) return;
  const int row = table->CurrentRow(), column = grid->SelectedIndex();
  if (row < 0 || row >= table->rowCount() || column < 0 || column >= table->columnCount()) return;
  const int index = table->ChildIndex(row, column);
  if (index < 0) return;
  QAccessibleEvent event(grid, QAccessible::NameChanged);
  event.setChild(index);
  Deliver(&event);
}
