#pragma once
// The delimited text file that Save and Save as write: one line per record,
// each value followed by the delimiter (an empty value written as one
// blank), every line ended by CR LF, the values' bytes unchanged — no
// quoting, no escaping. A UTF-8 document read from a file with a byte-order
// mark gets it back in front of the first line; no other file has one.
#include <QByteArray>
#include <QString>

#include "platform/core/TextEncoding.h"

class QIODevice;
class TRecordSource;

// Walks `records` to their end and returns the whole file text.
// `delimiter` is in the document's encoding.
QByteArray DelimitedText(TRecordSource& records, const QByteArray& delimiter,
                         const TDocumentEncoding& encoding = {});

// Walks `records` and writes the text to `device` in chunks as it grows; a
// failed or short write throws ETabuloError.
void WriteDelimitedText(QIODevice& device, TRecordSource& records, const QByteArray& delimiter,
                        const TDocumentEncoding& encoding = {});

// Replaces the file `path` atomically with the text (see AtomicFile.h): a
// failure of the walk or of the disk leaves the previous file as it was.
void SaveDelimitedFile(const QString& path, TRecordSource& records, const QByteArray& delimiter,
                       const TDocumentEncoding& encoding = {});
