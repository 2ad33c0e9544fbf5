#include "export/DelimitedText.h"

#include "export/ExportDevice.h"
#include "export/TByteWriter.h"
#include "export/TRecordSource.h"
#include "platform/core/AtomicFile.h"

QByteArray DelimitedText(TRecordSource& records, const QByteArray& delimiter) {
  const int fieldCount = records.FieldCount();
  TByteWriter text;
  for (; !records.Eof(); records.Next()) {
    for (int i = 1; i <= fieldCount; ++i) {
      const QByteArray value = records.Value(i);
      if (value.isEmpty())
        text.Append(' ');
      else
        text.Append(value);
      text.Append(delimiter);
    }
    text.Append("\r\n");
  }
  records.EndWalk();
  return text.Take();
}

void WriteDelimitedText(QIODevice& device, TRecordSource& records, const QByteArray& delimiter) {
  WriteExportText(device, DelimitedText(records, delimiter));
}

void SaveDelimitedFile(const QString& path, TRecordSource& records, const QByteArray& delimiter) {
  // The walk completes before the file is touched: a table error leaves the
  // target alone, and the grid is back before the disk is busy.
  WriteFileAtomically(path, DelimitedText(records, delimiter));
}
