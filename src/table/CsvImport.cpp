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
  // file's bytes without a copy; the table takes what it needs during
  // BulkAppend.
  std::vector<QByteArray> row(static_cast<std::size_t>(std::max(fieldCount, 0)));
  int shownPosition = -1;
  table.BeginBulkAppend();
  try {
    for (qsizetype i = 0; i < count; ++i) {
      const std::span<const QByteArrayView> values = splitter.Split(text.Line(i));
      for (std::size_t k = 0; k < row.size(); ++k) {
        if (k < values.size())
          row[k] = QByteArray::fromRawData(values[k].data(), values[k].size());
        else
          row[k] = QByteArray();
      }
      table.BulkAppend(row);
      if (progress) {
        const int position = ProgressPosition(i + 1, count);
        if (position != shownPosition) {
          shownPosition = position;
          progress(position);
        }
      }
    }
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
