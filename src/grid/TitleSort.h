#pragma once
// Sorting the work table by a click on a column title. The sorted column's
// title is bold and red (colour value 255); every other title is plain and
// black (0). A title counts as marked exactly when its font colour is 255.
// The key column ID is never sorted on.
#include "platform/gui/SystemColors.h"

class TCustomDBGrid;
class TTable;

constexpr TColor SortMarkColor = 255;  // red
constexpr TColor PlainTitleColor = 0;  // black

// Removes bold and the colour from the title of every column, one per field
// of the table (ID included). Other font style bits stay.
void ResetTitleFonts(TCustomDBGrid& grid, const TTable& table);

// The title click on data column `column`: the cell cursor goes to the
// first column; then the table is ordered by that column's field and its
// title marked, or, when it was marked already, the table goes back to its
// primary order (by ID) and no title stays marked. The current record
// stays current.
void SortByTitle(TCustomDBGrid& grid, TTable& table, int column);
