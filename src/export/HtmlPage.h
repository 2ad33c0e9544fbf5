#pragma once
// The HTML page of the export: a fixed head with the title, one table row
// per record with one cell per value (an empty value shown as one blank),
// the fixed tail. Lines end with CR LF; the bytes are Windows-1252 text, as
// stored. Values are escaped so that no value can turn into markup.
#include <QByteArray>
#include <QString>

class QIODevice;
class TRecordSource;

// `&`, `<`, `>` and `"` as character references; every other byte unchanged.
QByteArray HtmlEscape(const QByteArray& text);

// Walks `records` to their end and returns the page; `appTitle` heads it.
QByteArray HtmlPage(TRecordSource& records, const QByteArray& appTitle);

// Walks `records` and writes the page to `device` in chunks as it grows; a
// failed or short write throws ETabuloError.
void WriteHtmlPage(QIODevice& device, TRecordSource& records, const QByteArray& appTitle);

// Replaces the file `path` atomically with the page (see AtomicFile.h).
void SaveHtmlFile(const QString& path, TRecordSource& records, const QByteArray& appTitle);
