#pragma once
// The delimited text file that Save and Save as write: one line per record,
// each value followed by the delimiter (an empty value written as one
// blank), every line ended by CR LF, the values' bytes unchanged — no
// quoting, no escaping, no byte-order mark.
#include <QByteArray>
#include <QString>

class QIODevice;
class TRecordSource;

// Walks `records` to their end and returns the whole file text.
QByteArray DelimitedText(TRecordSource& records, const QByteArray& delimiter);

// Walks `records` and writes the text to `device` in chunks as it grows; a
// failed or short write throws ETabuloError.
void WriteDelimitedText(QIODevice& device, TRecordSource& records, const QByteArray& delimiter);

// Replaces the file `path` atomically with the text (see AtomicFile.h): a
// failure of the walk or of the disk leaves the previous file as it was.
void SaveDelimitedFile(const QString& path, TRecordSource& records, const QByteArray& delimiter);
