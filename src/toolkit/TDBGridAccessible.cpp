#include "toolkit/TDBGridAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

#include "toolkit/TCustomDBGrid.h"

namespace {

class TGridAccessible;

// One cell: a column header (row -1) or a data cell (row 0 = the first
// data row in view). It reads the grid afresh on every question.
class TCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
 public:
  TCellAccessible(TCustomDBGrid* grid, int row, int column) : Grid(grid), Row(row), Col(column) {}

  bool isValid() const override {
    if (!Grid || Col < 0 || Col >= Grid->ColumnCount()) return false;
    return Row < 0 ? Grid->TitleOffset() > 0 : Row < Grid->RecordRowsInView();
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
    return Grid->CellDisplayText(GridRow(), Col);
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!isValid()) return {};
    const QRect r = Grid->CellRect(Col + Grid->IndicatorOffset(), GridRow());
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
    if (Grid->CellRect(Col + Grid->IndicatorOffset(), GridRow()).isEmpty()) s.invisible = true;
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

  bool isSelected() const override {
    return isValid() && Row >= 0 && Grid->ActiveRecord() == Row && Grid->SelectedIndex() == Col;
  }
  QList<QAccessibleInterface*> columnHeaderCells() const override;
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  int columnIndex() const override { return Col; }
  int rowIndex() const override { return Row; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override { return parent(); }

 private:
  int GridRow() const { return Row < 0 ? 0 : Row + Grid->TitleOffset(); }
  QPointer<TCustomDBGrid> Grid;
  int Row, Col;
};

class TGridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  explicit TGridAccessible(TCustomDBGrid* grid) : QAccessibleWidget(grid, QAccessible::Table) {}
  ~TGridAccessible() override {
    for (QAccessible::Id id : std::as_const(Cells)) QAccessible::deleteAccessibleInterface(id);
  }

  TCustomDBGrid* Grid() const { return static_cast<TCustomDBGrid*>(widget()); }

  QAccessibleInterface* Cell(int row, int column) const {
    if (column < 0 || column >= Grid()->ColumnCount()) return nullptr;
    const quint64 key = (quint64(quint32(row + 1)) << 32) | quint32(column);
    auto it = Cells.constFind(key);
    if (it != Cells.constEnd()) return QAccessible::accessibleInterface(*it);
    auto* cell = new TCellAccessible(Grid(), row, column);
    Cells.insert(key, QAccessible::registerAccessibleInterface(cell));
    return cell;
  }
  int Headers() const { return Grid()->TitleOffset() ? Grid()->ColumnCount() : 0; }

  // The widget part.
  QString text(QAccessible::Text t) const override {
    QString s = QAccessibleWidget::text(t);
    if (t == QAccessible::Name && s.isEmpty()) s = Grid()->objectName();
    return s;
  }
  int childCount() const override {
    return Headers() + Grid()->RecordRowsInView() * Grid()->ColumnCount();
  }
  QAccessibleInterface* child(int index) const override {
    const int columns = Grid()->ColumnCount();
    if (index < 0 || columns == 0 || index >= childCount()) return nullptr;
    if (index < Headers()) return Cell(-1, index);
    index -= Headers();
    return Cell(index / columns, index % columns);
  }
  int indexOfChild(const QAccessibleInterface* iface) const override {
    if (!iface || iface->role() == QAccessible::Table) return -1;
    auto* cell = const_cast<QAccessibleInterface*>(iface)->tableCellInterface();
    if (!cell) return -1;
    if (cell->rowIndex() < 0) return cell->columnIndex();
    return Headers() + cell->rowIndex() * Grid()->ColumnCount() + cell->columnIndex();
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    const QPoint p = Grid()->viewport()->mapFromGlobal(QPoint(x, y));
    const TGridCoord c = Grid()->MouseCoord(p.x(), p.y());
    if (!c.Valid() || c.X < Grid()->IndicatorOffset()) return nullptr;
    const int column = c.X - Grid()->IndicatorOffset();
    if (c.Y < Grid()->TitleOffset()) return Cell(-1, column);
    const int row = c.Y - Grid()->TitleOffset();
    return row < Grid()->RecordRowsInView() ? Cell(row, column) : nullptr;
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
  int selectedCellCount() const override { return Grid()->ActiveRecord() >= 0 ? 1 : 0; }
  QList<QAccessibleInterface*> selectedCells() const override {
    if (Grid()->ActiveRecord() < 0) return {};
    if (QAccessibleInterface* c = Cell(Grid()->ActiveRecord(), Grid()->SelectedIndex())) return {c};
    return {};
  }
  QString columnDescription(int column) const override {
    return column >= 0 && column < Grid()->ColumnCount() ? Grid()->Column(column).Title().Caption()
                                                         : QString();
  }
  QString rowDescription(int) const override { return {}; }
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override { return 0; }
  int columnCount() const override { return Grid()->ColumnCount(); }
  int rowCount() const override { return Grid()->RecordRowsInView(); }
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override { return {}; }
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int) const override { return false; }
  bool selectRow(int) override { return false; }
  bool selectColumn(int) override { return false; }
  bool unselectRow(int) override { return false; }
  bool unselectColumn(int) override { return false; }
  void modelChange(QAccessibleTableModelChangeEvent*) override {}

 private:
  mutable QHash<quint64, QAccessible::Id> Cells;
};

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

}  // namespace

void InstallDBGridAccessibility() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  QAccessible::installFactory(&GridFactory);
}
