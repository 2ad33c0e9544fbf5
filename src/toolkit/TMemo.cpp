/*
 * Reads the memo's text as lines and appends lines one at a time.
 */
#include "toolkit/TMemo.h"

QStringList TCustomMemo::Lines() const {
  const QString text = toPlainText();
  // Empty text gives no lines rather than one empty line.
  return text.isEmpty() ? QStringList() : text.split('\n');
}

void TCustomMemo::AddLines(const QStringList& lines) {
  for (const QString& line : lines) appendPlainText(line);
}
