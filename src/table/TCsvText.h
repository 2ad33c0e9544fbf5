#pragma once
// The bytes of a delimited file and its lines. The file is read in one
// piece and split into lines in memory; a line ends at CR LF, LF or a lone
// CR, a last line without a line end still counts, a line end at the very
// end adds no empty line, and empty lines in between stay. Lines are views
// into the bytes: a large file costs its size plus two offsets per line.
//
// The file's encoding is found from all its bytes (TextEncoding::Detect); a
// UTF-8 byte-order mark is no part of the first line.
//
// A file holding a NUL byte is refused: it is not text, and cutting it at
// the NUL would drop the rest of the file without notice.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <vector>

#include "platform/core/TextEncoding.h"

class TLineSplitter;

class TCsvText {
 public:
  // Reads `fileName`; throws ETabuloError with a German message when the
  // file is missing, a directory, unreadable, empty or holds a NUL byte.
  static TCsvText Read(const QString& fileName);
  // The same checks on bytes already in memory; `fileName` names the file in
  // the messages.
  static TCsvText FromBytes(QByteArray bytes, const QString& fileName);

  qsizetype LineCount() const { return static_cast<qsizetype>(Starts.size()); }
  QByteArrayView Line(qsizetype index) const {
    return QByteArrayView(Bytes.constData() + Starts[index], Ends[index] - Starts[index]);
  }
  qsizetype ByteCount() const { return Bytes.size(); }
  const TDocumentEncoding& Encoding() const { return DocumentEncoding; }

  // The number of fields of the work table: the words of the first line,
  // raised to the last field that any line fills with a non-empty value, so
  // that no value of the file is dropped.
  int FieldCount(TLineSplitter& splitter) const;

 private:
  QByteArray Bytes;
  TDocumentEncoding DocumentEncoding;
  std::vector<qsizetype> Starts;
  std::vector<qsizetype> Ends;
};
