#include "table/CsvImport.h"

#include <QByteArray>
#include <algorithm>
#include <span>
#include <vector>

#include "dbe/TTable.h"
#include "table/TCsvText.h"
#include "table/TLineSplitter.h"

void ImportCsvText(const TCsvText& text, TLineSplitter& splitter, int fieldCount, TTable& table,
                   const std::function<void(int position)>& progress) {
  const qsizetype count = text.LineCount();
  // One row of values reused for every record. Each value refers into the
  // line without a copy, and holds no NUL (the text has none); the table
  // takes what it needs during BulkAppend.
  const std::size_t fields = static_cast<std::size_t>(std::max(fieldCount, 0));
  std::vector<QByteArrayView> row(fields);
  int shownPosition = -1;
  table.BeginBulkAppend(count);
  try {
    text.ForEachLine([&](qsizetype i, QByteArrayView line) {
      const std::span<const QByteArrayView> values = splitter.Split(line);
      const std::size_t taken = std::min(fields, values.size());
      std::copy_n(values.begin(), taken, row.begin());
      std::fill(row.begin() + static_cast<std::ptrdiff_t>(taken), row.end(), QByteArrayView());
      table.BulkAppend(row.data(), static_cast<int>(fields));
      if (progress) {
        const int position = ProgressPosition(i + 1, count);
        if (position != shownPosition) {
          shownPosition = position;
          progress(position);
        }
      }
    });
  } catch (...) {
    // Keep what was appended; the original error is the one to report.
    try {
      table.EndBulkAppend();
    } catch (...) {
    }
    throw;
  }
  table.EndBulkAppend();
}
