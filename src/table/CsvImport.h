#pragma once
// Loading a delimited file into the open work table: one record per line,
// field k of the record taking value k of the line.
//
// The open command uses it in three steps, so that nothing loaded before is
// touched until the file has been read and judged:
//
//   const TCsvText text = TCsvText::Read(fileName);       // throws, table untouched
//   TLineSplitter splitter(Delimiter, QuoteSetting);
//   FieldCount = text.FieldCount(splitter);
//   ... close, create and open the work table with FieldCount fields ...
//   ImportCsvText(text, splitter, FieldCount, *Table1, progress);
#include <QtGlobal>
#include <functional>

class TCsvText;
class TLineSplitter;
class TTable;

// The progress bar's position once `done` of `count` lines are loaded:
// done / count * 100 rounded to the nearest integer with halves going to the
// even one (12.5 gives 12, 37.5 gives 38). Computed in integers, so a half
// is a half: 23 of 40 lines give 57.5 and so 58, where binary floating point
// lands just below the half.
inline int ProgressPosition(qsizetype done, qsizetype count) {
  if (count <= 0) return 0;
  const qint64 scaled = qint64(done) * 100;
  qint64 position = scaled / count;
  const qint64 twiceRest = (scaled % count) * 2;
  if (twiceRest > count || (twiceRest == count && position % 2 != 0)) ++position;
  return static_cast<int>(position);
}

// Appends every line of `text` as a record to `table`, which must be open
// with at least `fieldCount` Feld fields. Values are stored whole; a line
// with fewer values gets empty ones. `progress` (may be empty) receives the
// position after the first line and after every later line that moves it,
// so a bar is updated at most 101 times however long the file is.
//
// Errors of the table are passed on as thrown; the records appended until
// then are kept, as with a load that is cut short.
void ImportCsvText(const TCsvText& text, TLineSplitter& splitter, int fieldCount, TTable& table,
                   const std::function<void(int position)>& progress);
