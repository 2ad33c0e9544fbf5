#pragma once
// The import's line handling written out step by step, slow and literal,
// as the oracle for TLineSplitter: for every field k the empty fields are
// marked anew on the line as the previous k left it, word k is taken with
// NthWord, quotes are stripped and the markers removed.
//
// Two decisions sit on top of the plain algorithm: the marker is a
// character no byte of the file can be (so the file's own "§" is neither
// removed nor mistaken for a marker, and "§" as delimiter keeps empty
// fields), and the field count grows where a line holds a non-empty value
// beyond the first line's word count.
#include <QByteArray>
#include <QList>
#include <QString>

namespace ReferenceImport {

// The lines of a file's bytes, taken one character at a time: CR LF, LF
// and a lone CR each end a line; a last line without a line end counts; a
// line end at the very end adds no empty line.
QList<QByteArray> Lines(const QByteArray& bytes);

// Fields 1 .. fieldCount of `line`.
QList<QByteArray> SplitLine(const QByteArray& line, const QByteArray& delimiter,
                            const QByteArray& quoteSetting, int fieldCount);

// The same on characters, for a UTF-8 document's line decoded to text
// (the text must not hold U+0100, the reference's marker).
QList<QString> SplitText(const QString& line, const QString& delimiter, const QString& quoteSetting,
                         int fieldCount);

// Words of the first line, raised to the last non-empty field of any line.
int FieldCount(const QList<QByteArray>& lines, const QByteArray& delimiter,
               const QByteArray& quoteSetting);

}  // namespace ReferenceImport
