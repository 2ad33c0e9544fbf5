#include "export/DelimitedText.h"

#include "export/TByteWriter.h"
#include "export/TRecordSource.h"
#include "platform/core/AtomicFile.h"

namespace {

void WriteLines(TByteWriter& text, TRecordSource& records, const QByteArray& delimiter) {
  const int fieldCount = records.FieldCount();
  records.Walk([&](const QByteArrayView* values) {
    for (int i = 0; i < fieldCount; ++i) {
      if (values[i].isEmpty())
        text.Append(' ');
      else
        text.Append(values[i]);
      text.Append(delimiter);
    }
    text.Append("\r\n");
  });
}

}  // namespace

QByteArray DelimitedText(TRecordSource& records, const QByteArray& delimiter) {
  TByteWriter text;
  WriteLines(text, records, delimiter);
  return text.Take();
}

void WriteDelimitedText(QIODevice& device, TRecordSource& records, const QByteArray& delimiter) {
  TByteWriter text(device);
  WriteLines(text, records, delimiter);
  text.Flush();
}

void SaveDelimitedFile(const QString& path, TRecordSource& records, const QByteArray& delimiter) {
  WriteFileAtomically(path, [&](QIODevice& file) { WriteDelimitedText(file, records, delimiter); });
}
