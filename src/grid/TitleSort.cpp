#include "grid/TitleSort.h"

#include <algorithm>

#include "dbe/TTable.h"
#include "toolkit/TCustomDBGrid.h"

namespace {
void SetTitleBold(TColumn& column, bool bold) {
  QFont f = column.Title().Font();
  f.setBold(bold);
  column.Title().SetFont(f);
}
}  // namespace

void ResetTitleFonts(TCustomDBGrid& grid, const TTable& table) {
  const int count = std::min(table.FieldCount(), grid.ColumnCount());
  for (int i = 0; i < count; ++i) {
    TColumn& column = grid.Column(i);
    SetTitleBold(column, false);
    column.Title().SetFontColor(PlainTitleColor);
  }
}

void SortByTitle(TCustomDBGrid& grid, TTable& table, int column) {
  if (column < 0 || column >= grid.ColumnCount()) return;
  // The titles change together: the grid lays itself out once at the end,
  // not once per title, which a file of thousands of fields would feel.
  struct TLayoutOnce {
    TCustomDBGrid& Grid;
    explicit TLayoutOnce(TCustomDBGrid& grid) : Grid(grid) { Grid.BeginLayout(); }
    ~TLayoutOnce() { Grid.EndLayout(); }
  } layout(grid);
  grid.SetSelectedIndex(-1);
  TColumn& clicked = grid.Column(column);
  const QString field = clicked.FieldName();
  if (field == QLatin1String("ID")) return;
  if (clicked.Title().FontColor() == SortMarkColor) {
    ResetTitleFonts(grid, table);
    SetTitleBold(clicked, false);
    table.SetIndexName(QString());
  } else {
    ResetTitleFonts(grid, table);
    SetTitleBold(clicked, true);
    clicked.Title().SetFontColor(SortMarkColor);
    table.SetIndexName(field);
  }
}
