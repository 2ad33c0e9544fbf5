#pragma once
// Accessibility of the data grid: to assistive technology the grid is a
// table of all records (rows) by the columns (fields), the titles being
// the column headers. A cell is an address (record position, column) whose
// text is read from the dataset when it is asked for, with the same
// display text the grid paints, so a table of a million records is never
// read as a whole. Moving the current cell tells screen readers through
// focus and selection events; a change of the records or columns as a
// whole resets the table for them.
class TCustomDBGrid;
class QAccessibleEvent;

// Installs the accessibility factory for data grids (once per process).
void InstallDBGridAccessibility();

// Calls from the grid.
// The set, order or number of records, or the columns, changed.
void DBGridRecordsChanged(TCustomDBGrid* grid);
// The current record or column may have moved; `always` announces the
// current cell even when it did not (the grid just got the focus).
void DBGridCurrentCellChanged(TCustomDBGrid* grid, bool always = false);
// A value of the current record changed.
void DBGridCurrentValueChanged(TCustomDBGrid* grid);

// Where these events go: to the platform's accessibility bridge while one
// listens (the default), or to a listener the tests install, which then
// gets them whether or not a bridge listens. Returns the one it replaces.
using TDBGridEventListener = void (*)(QAccessibleEvent* event);
TDBGridEventListener SetDBGridEventListener(TDBGridEventListener listener);
