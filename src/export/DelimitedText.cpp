/*
 * Writes records as delimited text through a TByteWriter: to memory, to a device or to a file
 * replaced atomically. All three go through WriteLines, so the bytes are the same in each case.
 */
#include "export/DelimitedText.h"

#include "export/TByteWriter.h"
#include "export/TRecordSource.h"
#include "platform/core/AtomicFile.h"

namespace {

void WriteLines(TByteWriter& text, TRecordSource& records, const QByteArray& delimiter,
                const TDocumentEncoding& encoding) {
  // The byte-order mark is written only for UTF-8 with the flag set, before the first line.
  if (encoding.Encoding == TTextEncoding::Utf8 && encoding.ByteOrderMark)
    text.Append(TextEncoding::Utf8ByteOrderMark);
  const int fieldCount = records.FieldCount();
  records.Walk([&](const QByteArrayView* values) {
    for (int i = 0; i < fieldCount; ++i) {
      // An empty value is written as one blank.
      if (values[i].isEmpty())
        text.Append(' ');
      else
        text.Append(values[i]);
      // Every value is followed by the delimiter, the last one too: with ";" a record "a","b"
      // becomes "a;b;\r\n".
      text.Append(delimiter);
    }
    text.Append("\r\n");
  });
}

}  // namespace

QByteArray DelimitedText(TRecordSource& records, const QByteArray& delimiter,
                         const TDocumentEncoding& encoding) {
  TByteWriter text;
  WriteLines(text, records, delimiter, encoding);
  return text.Take();
}

void WriteDelimitedText(QIODevice& device, TRecordSource& records, const QByteArray& delimiter,
                        const TDocumentEncoding& encoding) {
  TByteWriter text(device);
  WriteLines(text, records, delimiter, encoding);
  // Writes the last partial chunk and reports write errors before returning.
  text.Flush();
}

void SaveDelimitedFile(const QString& path, TRecordSource& records, const QByteArray& delimiter,
                       const TDocumentEncoding& encoding) {
  WriteFileAtomically(
      path, [&](QIODevice& file) { WriteDelimitedText(file, records, delimiter, encoding); });
}
