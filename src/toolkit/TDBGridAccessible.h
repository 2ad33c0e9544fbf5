#pragma once
// Accessibility of the data grid: the grid is a table whose children are
// its column headers and the cells of the records in view, each named by
// the text it shows, so that screen readers (and the real-window tests,
// through AT-SPI) find titles and values by role and name.

// Installs the accessibility factory for data grids (once per process).
void InstallDBGridAccessibility();
