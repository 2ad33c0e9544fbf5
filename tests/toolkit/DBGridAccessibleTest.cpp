// The data grid as assistive technology sees it: a table of every record by
// every field, titles as column headers, cells read when asked for, and the
// events a screen reader follows when the current cell moves.
#include <QAccessible>
#include <QLineEdit>
#include <functional>
#include <vector>

#include "toolkit/GridTestSupport.h"
#include "toolkit/TDBGridAccessible.h"

using namespace GridTest;

namespace {

// Loads RowTotal records with three text fields, which the grid shows after an ID column as four
// columns in all, and keeps the grid's accessible interface and its table interface for each test.
class DBGridAccessibleTest : public TGridFixture {
 protected:
  void SetUp() override {
    Load(3, NumberedRows(RowTotal, 3));
    MakeGrid();
    // The grid must exist before its interface is asked for; the asserts end the test here, so the
    // test bodies never dereference a null interface.
    Iface = QAccessible::queryAccessibleInterface(Grid);
    ASSERT_NE(Iface, nullptr);
    TableIface = Iface->tableInterface();
    ASSERT_NE(TableIface, nullptr);
  }
  static constexpr int RowTotal = 100;
  // Takes a 1-based record number, so tests pass row + 1 for a 0-based accessible row; field 0 is
  // the ID, and record 1 field 1 holds "r0000001f1".
  QString Stored(int recNo, int field) const {
    return QString::fromLatin1(Table.ValueAt(recNo, field));
  }
  QAccessibleInterface* Iface = nullptr;
  QAccessibleTableInterface* TableIface = nullptr;
};

TEST_F(DBGridAccessibleTest, ATableOfAllRecordsWithTheTitlesAsColumnHeaders) {
  EXPECT_EQ(Iface->role(), QAccessible::Table);
  EXPECT_EQ(Iface->text(QAccessible::Name), "Tabelle");
  EXPECT_EQ(TableIface->rowCount(), RowTotal);
  // The out-of-view cases below depend on the window showing fewer rows than RowTotal.
  EXPECT_LT(Grid->RecordRowsInView(), RowTotal) << "the fixture must have rows out of view";
  ASSERT_EQ(TableIface->columnCount(), 4);
  // Four header children come first, then four cells for each record: 4 + 4 * 100 = 404.
  EXPECT_EQ(Iface->childCount(), 4 + 4 * RowTotal);

  const QStringList titles = {"ID", "Feld1", "Feld2", "Feld3"};
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(TableIface->columnDescription(c), titles[c]);
    QAccessibleInterface* header = Iface->child(c);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->role(), QAccessible::ColumnHeader);
    EXPECT_EQ(header->text(QAccessible::Name), titles[c]);
    // The last row is out of view, so this shows that header links do not depend on a cell being
    // shown.
    QAccessibleInterface* cell = TableIface->cellAt(RowTotal - 1, c);
    ASSERT_NE(cell, nullptr);
    const auto headers = cell->tableCellInterface()->columnHeaderCells();
    ASSERT_EQ(headers.size(), 1);
    EXPECT_EQ(headers[0], header);
  }

  // Cells in view and far out of it, asked by row and column and by child
  // index, answer with the text the grid shows for that record.
  struct TCase {
    int Row, Column;
    bool InView;
  } cases[] = {{0, 0, true}, {1, 2, true}, {RowTotal / 2, 1, false}, {RowTotal - 1, 3, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Row);
    QAccessibleInterface* cell = TableIface->cellAt(c.Row, c.Column);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->role(), QAccessible::Cell);
    EXPECT_EQ(cell->text(QAccessible::Name), Stored(c.Row + 1, c.Column));
    EXPECT_EQ(cell->tableCellInterface()->rowIndex(), c.Row);
    EXPECT_EQ(cell->tableCellInterface()->columnIndex(), c.Column);
    const int index = Iface->indexOfChild(cell);
    // Children are headers first, then cells row by row; for example, row 50 column 1 gives 4 +
    // 200 + 1 = 205.
    EXPECT_EQ(index, 4 + c.Row * 4 + c.Column);
    EXPECT_EQ(Iface->child(index), cell);
    EXPECT_EQ(cell->parent(), Iface);
    // A cell out of view is flagged invisible and has an empty rectangle, yet still reports its
    // record's value.
    EXPECT_EQ(cell->state().invisible, !c.InView);
    EXPECT_EQ(cell->rect().isEmpty(), !c.InView);
    if (c.InView) {
      // Hit testing at the centre of a shown cell gives back the same cell interface.
      EXPECT_EQ(Iface->childAt(cell->rect().center().x(), cell->rect().center().y()), cell);
      EXPECT_EQ(cell->text(QAccessible::Name), Grid->CellDisplayText(c.Row + 1, c.Column));
    }
  }
  // One past the last row or the last column gives no cell.
  EXPECT_EQ(TableIface->cellAt(RowTotal, 0), nullptr);
  EXPECT_EQ(TableIface->cellAt(0, 4), nullptr);

  // Scrolled to the end, the last record is in view and the first is not.
  Table.Last();
  EXPECT_FALSE(TableIface->cellAt(RowTotal - 1, 3)->rect().isEmpty());
  EXPECT_TRUE(TableIface->cellAt(0, 0)->rect().isEmpty());

  // The current cell is the selected one.
  Table.SetRecNo(7);
  // Record 7 is accessible row 6, and selected index 2 is column 2.
  Grid->SetSelectedIndex(2);
  ASSERT_EQ(TableIface->selectedCellCount(), 1);
  EXPECT_EQ(TableIface->selectedCells()[0], TableIface->cellAt(6, 2));
  EXPECT_TRUE(TableIface->cellAt(6, 2)->state().selected);
  EXPECT_TRUE(TableIface->cellAt(6, 2)->state().focused);
  EXPECT_FALSE(TableIface->cellAt(6, 1)->state().selected);
}

TEST_F(DBGridAccessibleTest, RowsFollowTheRecordsAndCellsTheirValues) {
  // Record 3 is row 2, and index 1 is the Feld1 column.
  Table.SetRecNo(3);
  Grid->SetSelectedIndex(1);
  Type("neu");
  // The cell reports the pending value before it is posted.
  EXPECT_EQ(TableIface->cellAt(2, 1)->text(QAccessible::Name), "neu");
  Key(Qt::Key_Down);  // posts
  // Insert adds a pending record at the end, which counts as an extra row until Escape drops it.
  Key(Qt::Key_Insert);
  EXPECT_EQ(TableIface->rowCount(), RowTotal + 1) << "the record being appended is a row";
  Key(Qt::Key_Escape);
  EXPECT_EQ(TableIface->rowCount(), RowTotal);
  // Ordered by Feld1 the edited record "neu" comes first.
  Table.SetIndexName("Feld1");
  EXPECT_EQ(TableIface->cellAt(0, 1)->text(QAccessible::Name), "neu");
  // The zero-padded row numbers make text order match record order, so after "neu" the remaining
  // records follow as records 1 to 100.
  EXPECT_EQ(TableIface->cellAt(1, 1)->text(QAccessible::Name), "r0000001f1");
  EXPECT_EQ(TableIface->cellAt(RowTotal - 1, 1)->text(QAccessible::Name), "r0000100f1");
  Table.Close();
  // A closed table has no rows, no columns and no children, not even headers.
  EXPECT_EQ(TableIface->rowCount(), 0);
  EXPECT_EQ(TableIface->columnCount(), 0);
  EXPECT_EQ(Iface->childCount(), 0);
}

// Records what the grid tells assistive technology, as the platform's bridge
// would receive it.
struct TEventLog {
  // Row and Column stay -1 for events that name no cell.
  struct TEntry {
    QAccessible::Event Type = QAccessible::InvalidEvent;
    int Row = -1, Column = -1;
    QString Text;
  };
  // Static because the listener is a plain function pointer; only one log can be active at a time.
  static inline std::vector<TEntry>* Entries = nullptr;
  static inline QObject* Watched = nullptr;
  static void Handler(QAccessibleEvent* event) {
    // Events are ignored while no log is active or when they come from another object.
    if (!Entries || event->object() != Watched) return;
    TEntry e;
    e.Type = event->type();
    // A child index of 0 or more means the event names a cell; its position and text are read at
    // the moment the event arrives.
    if (event->child() >= 0) {
      QAccessibleInterface* cell = event->accessibleInterface();
      if (auto* c = cell ? cell->tableCellInterface() : nullptr) {
        e.Row = c->rowIndex();
        e.Column = c->columnIndex();
        e.Text = cell->text(QAccessible::Name);
      }
    }
    // Events without a cell are kept as well, so Count can see table resets.
    Entries->push_back(e);
  }

  // Installs the handler and keeps the listener it replaces, so the destructor can put it back.
  explicit TEventLog(QObject* watched) {
    Entries = &List;
    Watched = watched;
    Previous = SetDBGridEventListener(&Handler);
  }
  ~TEventLog() {
    SetDBGridEventListener(Previous);
    // Clearing Entries makes any later call to the handler a no-op.
    Entries = nullptr;
  }
  // The cell events, as "type row,column text".
  std::vector<std::string> Cells() const {
    // Only cell events are listed; any type other than Focus or Selection is shown as "name".
    std::vector<std::string> out;
    for (const TEntry& e : List)
      if (e.Row >= 0)
        out.push_back(QStringLiteral("%1 %2,%3 %4")
                          .arg(e.Type == QAccessible::Focus       ? "focus"
                               : e.Type == QAccessible::Selection ? "selection"
                                                                  : "name")
                          .arg(e.Row)
                          .arg(e.Column)
                          .arg(e.Text)
                          .toStdString());
    return out;
  }
  int Count(QAccessible::Event type) const {
    int n = 0;
    for (const TEntry& e : List) n += e.Type == type;
    return n;
  }
  std::vector<TEntry> List;
  TDBGridEventListener Previous = nullptr;
};

TEST_F(DBGridAccessibleTest, MovingTheCurrentCellIsAnnounced) {
  // Builds the expected entry from the stored value; for example, cell("focus", 1, 0) is "focus
  // 1,0 " followed by the value of record 2, field 0.
  const auto cell = [&](const char* type, int row, int column) {
    return QStringLiteral("%1 %2,%3 %4")
        .arg(type)
        .arg(row)
        .arg(column)
        .arg(Stored(row + 1, column))
        .toStdString();
  };
  struct TCase {
    const char* Name;
    std::function<void()> Move;
    std::vector<std::string> Expected;
  };
  // The cases run in order on the same grid, each starting where the last one stopped: record 1
  // column 0, then row 1, column 1, the last record, row 39, column 0, and finally a Left that
  // does not move.
  const std::vector<TCase> cases = {
      {"Down", [&] { Key(Qt::Key_Down); }, {cell("selection", 1, 0), cell("focus", 1, 0)}},
      {"Right", [&] { Key(Qt::Key_Right); }, {cell("selection", 1, 1), cell("focus", 1, 1)}},
      {"Ctrl+End to a record that was out of view",
       [&] { Key(Qt::Key_End, Qt::ControlModifier); },
       {cell("selection", RowTotal - 1, 1), cell("focus", RowTotal - 1, 1)}},
      {"the dataset moved from elsewhere",
       [&] { Table.SetRecNo(40); },
       {cell("selection", 39, 1), cell("focus", 39, 1)}},
      {"Home", [&] { Key(Qt::Key_Home); }, {cell("selection", 39, 0), cell("focus", 39, 0)}},
      {"Left at the first column says nothing new", [&] { Key(Qt::Key_Left); }, {}},
  };
  Table.First();
  Grid->SetSelectedIndex(0);
  TEventLog log(Grid);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Clearing before each move means only that move's events are compared, always selection
    // before focus.
    log.List.clear();
    c.Move();
    EXPECT_EQ(log.Cells(), c.Expected);
  }
}

TEST_F(DBGridAccessibleTest, FocusEditsAndResetsAreAnnounced) {
  Table.SetRecNo(1);
  Grid->SetSelectedIndex(1);
  TEventLog log(Grid);
  // Down moves to record 2, which is row 1, while staying in column 1.
  Key(Qt::Key_Down);

  // Coming back to the grid announces the cell it is on.
  Window.setFocus();
  log.List.clear();
  Grid->setFocus();
  // Focus changes are delivered through the event loop, so they are processed before the log is
  // read.
  QApplication::processEvents();
  EXPECT_EQ(log.Cells(), std::vector<std::string>{"focus 1,1 " + Stored(2, 1).toStdString()});

  // Typing changes the cell's name; the editor has the focus and is named by
  // the column's title.
  log.List.clear();
  Type("x");
  EXPECT_EQ(Grid->InplaceEditor()->accessibleName(), "Feld1");
  ASSERT_FALSE(log.Cells().empty());
  EXPECT_EQ(log.Cells().back(), "name 1,1 x");
  Key(Qt::Key_Escape);

  // A new order resets the table for the listener.
  log.List.clear();
  Table.SetIndexName("Feld2");
  // At least one reset is required; the new order may send more than one.
  EXPECT_GE(log.Count(QAccessible::TableModelChanged), 1);
  EXPECT_EQ(TableIface->cellAt(0, 2)->text(QAccessible::Name), Stored(1, 2));
}

}  // namespace
