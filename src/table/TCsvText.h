#pragma once
// The bytes of a delimited file and its lines. The file is read in one
// piece and split into lines in memory; a line ends at CR LF, LF or a lone
// CR, a last line without a line end still counts, a line end at the very
// end adds no empty line, and empty lines in between stay. Lines are views
// into the bytes: a large file costs its size plus two offsets per line.
//
// A file holding a NUL byte is refused: it is not text, and cutting it at
// the NUL would drop the rest of the file without notice.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <vector>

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

  // The number of fields of the work table: the words of the first line,
  // raised to the last field that any line fills with a non-empty value, so
  // that no value of the file is dropped.
  int FieldCount(TLineSplitter& splitter) const;

 private:
  QByteArray Bytes;
  std::vector<qsizetype> Starts;
  std::vector<qsizetype> Ends;
};
