#pragma once
// The bytes of a delimited file and its lines. A line ends at CR LF, LF or
// a lone CR, a last line without a line end still counts, a line end at the
// very end adds no empty line, and empty lines in between stay.
//
// A small file is read in one piece and its lines are views into the bytes.
// A larger one is never held whole: it is read in pieces of complete lines,
// once when it is read (to judge it and count its lines) and again for each
// walk over its lines (ForEachLine), so its memory does not grow with the
// file. Should the file change between the walks, the walk says so.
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

#include <functional>

class TCsvText {
 public:
  struct TReadSizes {
    // Files up to this size are held in memory whole.
    qint64 InMemoryUpTo = 64 << 20;
    // The size of the pieces a larger file is read in (a longer line gets
    // a piece of its own).
    qsizetype PieceBytes = 4 << 20;
    // The folder of the work table: a larger file that would not fit in its
    // free space is refused before reading. Empty: not checked.
    QString TableFolder;
  };

  // Reads `fileName`; throws ETabuloError with a German message when the
  // file is missing, a directory, unreadable, empty or holds a NUL byte.
  // Given a splitter whose result does not depend on the file's encoding
  // (TLineSplitter::EncodingMatters() false), a file read in pieces has its
  // fields counted in the same pass (see CountedFields).
  static TCsvText Read(const QString& fileName, const TReadSizes& sizes,
                       TLineSplitter* splitter = nullptr);
  static TCsvText Read(const QString& fileName) { return Read(fileName, TReadSizes()); }
  // The same checks on bytes already in memory; `fileName` names the file in
  // the messages.
  static TCsvText FromBytes(QByteArray bytes, const QString& fileName);

  qsizetype LineCount() const { return Lines; }
  // Whether the lines are in memory, so that Line() may be asked.
  bool InMemory() const { return !Streamed; }
  QByteArrayView Line(qsizetype index) const {
    return QByteArrayView(
        Bytes.constData() + Starts[static_cast<std::size_t>(index)],
        Ends[static_cast<std::size_t>(index)] - Starts[static_cast<std::size_t>(index)]);
  }
  qint64 ByteCount() const { return Size; }
  const TDocumentEncoding& Encoding() const { return DocumentEncoding; }

  // Calls visit(index, line) for every line in order; the view is valid
  // during the call. Throws ETabuloError when a file read in pieces cannot
  // be read again or changed meanwhile.
  void ForEachLine(const std::function<void(qsizetype index, QByteArrayView line)>& visit) const;

  // The number of fields of the work table: the words of the first line,
  // raised to the last field that any line fills with a non-empty value, so
  // that no value of the file is dropped.
  int FieldCount(TLineSplitter& splitter) const;
  // FieldCount() of the splitter given to Read, when Read counted: -1 when
  // it did not.
  int CountedFields() const { return Counted; }

 private:
  // Reads the file in blocks of whole lines (the byte-order mark left out)
  // and hands each to `block`.
  void ReadBlocks(const std::function<void(QByteArrayView block)>& block) const;

  QByteArray Bytes;
  TDocumentEncoding DocumentEncoding;
  std::vector<qsizetype> Starts;
  std::vector<qsizetype> Ends;
  qsizetype Lines = 0;
  qint64 Size = 0;
  // A file read in pieces.
  bool Streamed = false;
  QString FileName;
  qsizetype PieceBytes = 0;
  qint64 Modified = 0;  // its change time when judged, in nanoseconds
  int Counted = -1;
};
