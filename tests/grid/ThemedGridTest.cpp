// The themed data grid: factory registration, mouse wheel rules, title
// press and hot tracking, themed pixels and the plain fall-back, and the
// batch copy of column widths.
#include <QSignalSpy>
#include <functional>

#include "grid/Kav_ThemedDBGrid.h"
#include "toolkit/GridTestSupport.h"
#include "toolkit/TImageList.h"

using namespace GridTest;

namespace {

// The themed arrow's ink and its light right edge, as used in the indicator probes.
const QColor Black(0, 0, 0), White(0xFF, 0xFF, 0xFF);

class ThemedGridTest : public TGridFixture {
 protected:
  void SetUp() override {
    VisualStyles::SetEnabled(true);
    RegisterThemedDBGrid();
  }
  // Visual styles are switched back on because some tests turn them off, and the next test must
  // start themed.
  void TearDown() override {
    UnregisterThemedDBGrid();
    VisualStyles::SetEnabled(true);
  }
  TDBGrid* Themed() {
    auto* g = qobject_cast<TDBGrid*>(Grid);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions that
    // return void.
    EXPECT_NE(g, nullptr);
    return g;
  }
  // Loads numbered rows and gives cells and titles one fixed 11-pixel font, so the pixel offsets
  // below do not depend on the system font.
  void Start(int rows = 100) {
    Load(2, NumberedRows(rows, 2));
    MakeGrid();
    QFont f("Microsoft Sans Serif");
    f.setPixelSize(11);
    Grid->setFont(f);
    Grid->SetTitleFont(f);
    ASSERT_GE(Grid->DefaultRowHeight(), 14);  // the arrow is 11 pixels high from T + 3
  }
  // Renders the viewport into an image for the pixel probes.
  QImage Shot() { return Grid->viewport()->grab().toImage(); }
  // The current record's visual row: the title rows first, then ActiveRecord counted from the top
  // visible record.
  int CurrentRow() const { return Grid->TitleOffset() + Grid->ActiveRecord(); }
};

// With registration, the factory builds TDBGrid with all mouse state idle (columns -1, invalid
// mouse cell). After unregistering, the same call builds the base class.
TEST_F(ThemedGridTest, RegistrationDecidesWhatTheFactoryMakes) {
  QWidget parent;
  TCustomDBGrid* themed = CreateDBGrid("DBGrid1", &parent);
  EXPECT_STREQ(themed->metaObject()->className(), "TDBGrid");
  EXPECT_EQ(themed->objectName(), "DBGrid1");
  auto* g = qobject_cast<TDBGrid*>(themed);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->HotColumn(), -1);
  EXPECT_FALSE(g->TitlePressed());
  EXPECT_EQ(g->PressedColumn(), -1);
  EXPECT_FALSE(g->Sizing());
  EXPECT_FALSE(g->ColumnDragging());
  EXPECT_FALSE(g->MouseCell().Valid());
  EXPECT_TRUE(g->TitleButtons());
  UnregisterThemedDBGrid();
  EXPECT_STREQ(CreateDBGrid("DBGrid2", &parent)->metaObject()->className(), "TCustomDBGrid");
}

TEST_F(ThemedGridTest, WheelRules) {
  Start();
  // A page is the visible rows minus one, the distance Ctrl moves. The cases show the modifiers
  // are not symmetric: upward, Ctrl+Shift moves one record and Ctrl+Alt moves two instead of
  // paging.
  const int page = Grid->VisibleRowCount() - 1;
  const Qt::KeyboardModifiers none = Qt::NoModifier, shift = Qt::ShiftModifier,
                              ctrl = Qt::ControlModifier, alt = Qt::AltModifier;
  struct TCase {
    const char* Name;
    std::function<void()> Position;
    int Delta;
    Qt::KeyboardModifiers Modifiers;
    int Expected;
    bool Handled;
  };
  // Each case positions the table itself, so no case depends on where the previous one left the
  // cursor.
  auto at = [&](int recNo) { return [this, recNo] { Table.SetRecNo(recNo); }; };
  const std::vector<TCase> cases = {
      {"down", at(50), -120, none, 52, true},
      {"down with Shift", at(50), -120, shift, 51, true},
      {"down with Ctrl", at(50), -120, ctrl, 50 + page, true},
      {"down with Ctrl+Shift pages", at(50), -120, ctrl | shift, 50 + page, true},
      {"down with Ctrl+Alt pages", at(50), -120, ctrl | alt, 50 + page, true},
      {"up", at(50), 120, none, 48, true},
      {"up with Shift", at(50), 120, shift, 49, true},
      {"up with Ctrl", at(50), 120, ctrl, 50 - page, true},
      {"up with Ctrl+Shift moves one", at(50), 120, ctrl | shift, 49, true},
      {"up with Ctrl+Alt moves two", at(50), 120, ctrl | alt, 48, true},
      {"two notches", at(50), -240, none, 54, true},
      {"down near the end moves what is left", at(99), -120, none, 100, true},
      {"up at the first record", [this] { Table.First(); }, 120, none, 1, false},
      {"down at the last record", [this] { Table.Last(); }, -120, none, 100, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Position();
    // Wheel reports whether the grid handled the turn. At the first or last record it is not
    // handled and RecNo stays. From 99, a two-record step stops at 100 and still counts as
    // handled.
    EXPECT_EQ(Wheel(c.Delta, c.Modifiers), c.Handled);
    EXPECT_EQ(Table.RecNo(), c.Expected);
  }
}

// -60 is half the 120-unit notch. The first half moves nothing and is not handled. The second
// completes a notch and moves the usual two records, so partial deltas accumulate.
TEST_F(ThemedGridTest, HalfNotchesAddUp) {
  Start();
  Table.SetRecNo(10);
  EXPECT_FALSE(Wheel(-60));
  EXPECT_EQ(Table.RecNo(), 10);
  EXPECT_TRUE(Wheel(-60));
  EXPECT_EQ(Table.RecNo(), 12);
}

TEST_F(ThemedGridTest, AWheelTurnCancelsAPendingEditFirst) {
  Start();
  Table.SetRecNo(10);
  const QByteArray before = Table.ValueAt(10, 1);
  Grid->SetSelectedIndex(1);
  Type("zz");
  ASSERT_EQ(Table.State(), TDataSetState::dsEdit);
  // The wheel cancels rather than posts, so record 10 gets its old value back, and then the cursor
  // moves down two to 12.
  EXPECT_TRUE(Wheel(-120));
  EXPECT_EQ(Table.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(Table.ValueAt(10, 1), before);
  EXPECT_EQ(Table.RecNo(), 12);
  // A new record is dropped the same way.
  Key(Qt::Key_Insert);
  ASSERT_EQ(Table.State(), TDataSetState::dsInsert);
  // The insert is dropped, keeping 100 records. The expected 98 is two above 100, so the notch was
  // applied from the last record.
  EXPECT_TRUE(Wheel(120));
  EXPECT_EQ(Table.RecordCount(), 100);
  EXPECT_EQ(Table.RecNo(), 98);
}

TEST_F(ThemedGridTest, TitlePressCycleAndHotTracking) {
  Start();
  TDBGrid* g = Themed();
  QSignalSpy clicks(Grid, &TCustomDBGrid::OnTitleClick);
  // `col` counts the indicator column, but the click signal reports the data column, hence the
  // subtraction below.
  const int col = Grid->IndicatorOffset() + 1;
  const QPoint title = At(col, 0);

  // The first move into a title cell lights that column and records the mouse cell.
  MoveTo(title, false);
  EXPECT_EQ(g->HotColumn(), col);
  EXPECT_EQ(g->MouseCell(), (TGridCoord{col, 0}));
  // Moving within the same cell leaves the hot column cleared.
  MoveTo(title + QPoint(1, 0), false);
  EXPECT_EQ(g->HotColumn(), -1);
  // Another cell: a data cell is never hot.
  MoveTo(At(col, 2), false);
  EXPECT_EQ(g->HotColumn(), -1);

  // Press and release on the same title emit one click, then clear the press state and the mouse
  // cell.
  Press(title);
  EXPECT_TRUE(g->TitlePressed());
  EXPECT_EQ(g->PressedColumn(), col);
  Release(title);
  ASSERT_EQ(clicks.count(), 1);
  EXPECT_EQ(clicks.at(0).at(0).toInt(), col - Grid->IndicatorOffset());
  EXPECT_FALSE(g->TitlePressed());
  EXPECT_EQ(g->PressedColumn(), -1);
  EXPECT_FALSE(g->MouseCell().Valid());

  // Released outside the title row: no click, the press stays recorded
  // but no title draws pressed.
  Press(title);
  Release(At(col, 3));
  EXPECT_EQ(clicks.count(), 1);
  EXPECT_TRUE(g->TitlePressed());
  EXPECT_EQ(g->PressedColumn(), -1);

  // Leaving the control clears the mouse state.
  MoveTo(title, false);
  // A synthetic Leave event is sent straight to the grid, since the test has no real pointer to
  // move out.
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(Grid, &leave);
  EXPECT_EQ(g->HotColumn(), -1);
  EXPECT_FALSE(g->MouseCell().Valid());
}

TEST_F(ThemedGridTest, ResizeAndColumnDragLeaveNoTitleLitOrPressed) {
  Start();
  TDBGrid* g = Themed();
  const QRect cell = Grid->CellRect(Grid->IndicatorOffset() + 1, 0);
  // x is one past the cell's right edge. Pressing there must start sizing, not a title press.
  const QPoint edge(cell.x() + cell.width(), cell.center().y());
  Press(edge);
  EXPECT_TRUE(g->Sizing());
  EXPECT_FALSE(g->TitlePressed());
  MoveTo(edge + QPoint(20, 0));
  EXPECT_EQ(g->HotColumn(), -1);
  Release(edge + QPoint(20, 0));
  EXPECT_FALSE(g->Sizing());

  QSignalSpy clicks(Grid, &TCustomDBGrid::OnTitleClick);
  const QPoint from = At(Grid->IndicatorOffset(), 0), to = At(Grid->IndicatorOffset() + 2, 0);
  // Starts on the first data column's title. After the drag, Column(2) holds ID, so the column
  // moved instead of a click being emitted.
  Press(from);
  // Six-pixel steps feed a run of move events across the titles between press and release.
  for (int x = from.x(); x <= to.x(); x += 6) MoveTo(QPoint(x, from.y()));
  EXPECT_TRUE(g->ColumnDragging());
  Release(to);
  EXPECT_FALSE(g->ColumnDragging());
  EXPECT_EQ(g->PressedColumn(), -1);
  EXPECT_EQ(g->HotColumn(), -1);
  EXPECT_EQ(clicks.count(), 0);
  EXPECT_EQ(Grid->Column(2).FieldName(), "ID");
}

TEST_F(ThemedGridTest, ThemedTitlesAndTheHandDrawnArrow) {
  Start();
  const auto& c = VisualStyles::HeaderColors();
  Table.SetRecNo(3);
  const int col = Grid->IndicatorOffset() + 1;
  const QRect t = Grid->CellRect(col, 0);
  // r and b lie one past the cell. r-1 and r read the divider's two pixels, and b reads the extra
  // shadow line that the widened header item draws.
  const int l = t.x(), top = t.y(), r = t.x() + t.width(), b = t.y() + t.height();

  QImage img = Shot();
  // With styles on, the fixed grid lines are switched off, so only the header items draw the title
  // borders.
  EXPECT_EQ(Grid->GridOptions() & (goFixedVertLine | goFixedHorzLine), 0u);
  EXPECT_EQ(img.pixelColor(l + 1, top + 1), c.Face);
  EXPECT_EQ(img.pixelColor(r - 3, b - 1), c.Shadow[0]);
  EXPECT_EQ(img.pixelColor(r - 3, b), c.Shadow[1]);  // the widened item covers the line
  EXPECT_EQ(img.pixelColor(r - 1, top + 5), c.Divider);
  EXPECT_EQ(img.pixelColor(r, top + 5), c.DividerLight);

  // Hovering changes the face and the bottom line to the hot colours. Pressing draws PressedEdge
  // on the left and top with PressedFace inside.
  MoveTo(t.center(), false);
  img = Shot();
  EXPECT_EQ(img.pixelColor(l + 1, top + 1), c.HotFace);
  EXPECT_EQ(img.pixelColor(r - 3, b - 1), c.HotLine[0]);

  Press(t.center());
  img = Shot();
  EXPECT_EQ(img.pixelColor(l, top + 5), c.PressedEdge);
  EXPECT_EQ(img.pixelColor(r - 3, top), c.PressedEdge);
  EXPECT_EQ(img.pixelColor(r - 3, b - 2), c.PressedFace);
  Release(t.center());

  // The indicator: header background and the black arrow with a white edge
  // on its right, the triangle of scale 5 at (L + 3, T + 3).
  const QRect ind = Grid->CellRect(0, CurrentRow());
  const int il = ind.x(), it = ind.y();
  img = Shot();
  struct TProbe {
    int Dx, Dy;
    QColor Expected;
  };
  // Offsets from the indicator cell's top-left corner. Black runs from (3,3) to (3,13), which is
  // 11 rows, with the tip at (8,8). White lies one pixel right of the black edge. The header face
  // surrounds the arrow.
  const std::vector<TProbe> arrow = {{3, 3, Black},  {3, 13, Black}, {8, 8, Black},  {5, 7, Black},
                                     {4, 4, Black},  {4, 3, White},  {4, 13, White}, {9, 8, White},
                                     {6, 5, White},  {2, 8, c.Face}, {1, 1, c.Face}, {8, 4, c.Face},
                                     {3, 14, c.Face}};
  for (const TProbe& p : arrow)
    EXPECT_EQ(img.pixelColor(il + p.Dx, it + p.Dy), p.Expected) << p.Dx << "," << p.Dy;
  // The first pixel past the indicator cell's right edge.
  EXPECT_EQ(img.pixelColor(ind.x() + ind.width(), it + 1), c.BackgroundEdge);
  // Other rows have no indicator; the indicator's title is a header item.
  const QRect other = Grid->CellRect(0, CurrentRow() + 1);
  EXPECT_EQ(img.pixelColor(other.x() + 3, other.y() + 3), c.Face);
  const QRect corner = Grid->CellRect(0, 0);
  EXPECT_EQ(img.pixelColor(corner.x() + 1, corner.y() + 1), c.Face);
  EXPECT_EQ(img.pixelColor(corner.x() + 1, corner.y() + corner.height() - 1), c.Shadow[0]);
}

// The image is centred in the space between the cell's right edge and its left edge plus one, or
// plus two right to left. For a 12-pixel cell at x 0 and an 8-pixel image: left 1, x = 1 + (12 - 1
// - 8) / 2 = 2.
TEST_F(ThemedGridTest, EditAndInsertImagesAreCentredOnePixelRight) {
  Start();
  struct TCase {
    const char* Name;
    std::function<void()> Enter;
    int Image;
    bool RightToLeft;
  };
  const std::vector<TCase> cases = {
      {"edit", [this] { Table.Edit(); }, idxEdit, false},
      {"insert", [this] { Table.Append(); }, idxInsert, false},
      {"edit, right to left", [this] { Table.Edit(); }, idxEdit, true},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Grid->setLayoutDirection(tc.RightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    Table.SetRecNo(2);
    tc.Enter();
    const QRect ind = Grid->CellRect(0, CurrentRow());
    const QImage img = Shot();
    const QImage image = Grid->Indicators()->Image(tc.Image).toImage();
    const int left = ind.x() + 1 + (tc.RightToLeft ? 1 : 0);
    const int x = left + (ind.x() + ind.width() - left - image.width()) / 2;
    const int y = ind.y() + (ind.height() - image.height()) / 2;
    int inked = 0;
    // Only fully opaque image pixels are checked. Requiring more than five of them keeps an empty
    // image from passing.
    for (int j = 0; j < image.height(); ++j)
      for (int i = 0; i < image.width(); ++i)
        if (qAlpha(image.pixel(i, j)) == 255) {
          ++inked;
          EXPECT_EQ(img.pixelColor(x + i, y + j), Black) << i << "," << j;
        }
    EXPECT_GT(inked, 5);
    // Cancel returns the table to browse before the next case enters its state.
    Table.Cancel();
  }
}

// With styles off, the fixed lines stay on, the title shows the button face with a highlight top
// edge and a black line one past its right edge, and the arrow image replaces the drawn arrow.
TEST_F(ThemedGridTest, WithoutVisualStylesTheBaseDrawingIsUsed) {
  VisualStyles::SetEnabled(false);
  Start();
  Table.SetRecNo(2);
  const QImage img = Shot();
  EXPECT_EQ(Grid->GridOptions() & (goFixedVertLine | goFixedHorzLine),
            unsigned(goFixedVertLine | goFixedHorzLine));
  const QRect t = Grid->CellRect(Grid->IndicatorOffset() + 1, 0);
  EXPECT_EQ(img.pixelColor(t.x() + t.width() - 3, t.y() + 2), SysColor(clBtnFace));
  EXPECT_EQ(img.pixelColor(t.x() + 1, t.y()), SysColor(clBtnHighlight));
  EXPECT_EQ(img.pixelColor(t.x() + t.width(), t.y() + 2), Black);  // the fixed line
  // The indicator shows the arrow image, without the white edge.
  const QRect ind = Grid->CellRect(0, CurrentRow());
  const QImage arrow = Grid->Indicators()->Image(idxArrow).toImage();
  const int x = ind.x() + (ind.width() - arrow.width()) / 2;
  const int y = ind.y() + (ind.height() - arrow.height()) / 2;
  // Opaque arrow pixels must be black and all others the button face, so no white edge is drawn.
  for (int j = 0; j < arrow.height(); ++j)
    for (int i = 0; i < arrow.width(); ++i)
      EXPECT_EQ(img.pixelColor(x + i, y + j),
                qAlpha(arrow.pixel(i, j)) == 255 ? Black : SysColor(clBtnFace))
          << i << "," << j;
}

TEST_F(ThemedGridTest, FixedLinesRemovedOnceStayRemoved) {
  Start();
  // This first render with styles on removes the fixed lines. Switching styles off afterwards does
  // not bring them back.
  Shot();
  VisualStyles::SetEnabled(false);
  const QImage img = Shot();
  EXPECT_EQ(Grid->GridOptions() & (goFixedVertLine | goFixedHorzLine), 0u);
  const QRect t = Grid->CellRect(Grid->IndicatorOffset() + 1, 0);
  EXPECT_EQ(img.pixelColor(t.x() + t.width(), t.y() + 2), SysColor(clBtnFace));
}

// With the table closed, the indicator cell keeps the header face where the arrow's ink would
// otherwise lie.
TEST_F(ThemedGridTest, ClosedTableKeepsThemedIndicatorsWithoutArrow) {
  Start();
  Table.Close();
  const QImage img = Shot();
  const auto& c = VisualStyles::HeaderColors();
  const QRect ind = Grid->CellRect(0, Grid->TitleOffset());
  EXPECT_EQ(img.pixelColor(ind.x() + 3, ind.y() + 3), c.Face);
  EXPECT_EQ(img.pixelColor(ind.x() + 5, ind.y() + 8), c.Face);
}

TEST_F(ThemedGridTest, WithoutTitlesNothingIsHotOrPressed) {
  Start();
  TDBGrid* g = Themed();
  Grid->SetOptions(Grid->Options() & ~dgTitles);
  Table.SetRecNo(5);
  QSignalSpy clicks(Grid, &TCustomDBGrid::OnTitleClick);
  const QPoint top = At(Grid->IndicatorOffset() + 1, 0);
  MoveTo(top, false);
  EXPECT_EQ(g->HotColumn(), -1);
  Press(top);
  EXPECT_FALSE(g->TitlePressed());
  Release(top);
  EXPECT_EQ(clicks.count(), 0);
  EXPECT_EQ(Table.RecNo(), 1);  // row 0 shows a record now
}

// Without the indicator, column 0 is data and starts at x 0. A click three rows below TitleOffset
// selects column 0 and record TopRecord + 3.
TEST_F(ThemedGridTest, WithoutIndicatorColumnZeroIsData) {
  Start();
  Grid->SetOptions(Grid->Options() & ~dgIndicator);
  ASSERT_EQ(Grid->IndicatorOffset(), 0);
  EXPECT_EQ(Grid->ColCount(), Grid->ColumnCount());
  Table.SetRecNo(2);
  const QImage img = Shot();
  const QRect first = Grid->CellRect(0, CurrentRow());
  EXPECT_EQ(first.x(), 0);
  const QColor background = img.pixelColor(first.x() + 1, first.y() + 1);
  EXPECT_TRUE(background == SysColor(clWindow) || background == SysColor(clHighlight));
  Click(At(0, Grid->TitleOffset() + 3));
  EXPECT_EQ(Grid->SelectedIndex(), 0);
  EXPECT_EQ(Table.RecNo(), Grid->TopRecord() + 3);
}

// Exposes the grid's own widths so that several can change in one report.
class TWidthProbe : public TDBGrid {
 public:
  using TDBGrid::TDBGrid;
  // Stores each width first and reports once, so several columns change in a single
  // ColWidthsChanged.
  void Resize(const std::vector<std::pair<int, int>>& widths) {
    for (auto [col, w] : widths) StoreColWidth(col, w);
    ColWidthsChanged();
  }
};

TEST_F(ThemedGridTest, ColumnWidthsAreCopiedInOneBatch) {
  // The allocator makes the factory build a TWidthProbe, which makes the static_cast below valid.
  SetDBGridAllocator([](QWidget* parent) -> TCustomDBGrid* { return new TWidthProbe(parent); });
  Start();
  auto* probe = static_cast<TWidthProbe*>(Grid);
  const int io = Grid->IndicatorOffset();
  QSignalSpy events(&Source, &TDataSource::DataEvent);

  probe->Resize({{io + 1, 77}});
  EXPECT_EQ(Grid->Column(1).Width(), 77);
  EXPECT_EQ(events.count(), 0);  // one column: no detour through the dataset

  // Two columns go through the dataset: exactly one DataSetChanged event, and the controls are
  // enabled again afterwards.
  probe->Resize({{io, 55}, {io + 2, 66}});
  EXPECT_EQ(Grid->Column(0).Width(), 55);
  EXPECT_EQ(Grid->Column(2).Width(), 66);
  ASSERT_EQ(events.count(), 1);  // the controls were disabled once, then refreshed once
  EXPECT_EQ(events.at(0).at(0).value<TDataEvent>(), TDataEvent::DataSetChanged);
  EXPECT_FALSE(Table.ControlsDisabled());
}

}  // namespace
