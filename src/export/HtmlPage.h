#pragma once
// The HTML page of the export: a fixed head with the title, one table row
// per record with one cell per value (an empty value shown as one blank),
// the fixed tail. Lines end with CR LF; the bytes are the values as stored.
// A Windows-1252 page declares no character set (browsers read such a page
// as Windows-1252); a UTF-8 page says so in a meta line after "<head>".
// Values are escaped so that no value can turn into markup.
#include <QByteArray>
#include <QString>

#include "platform/core/TextEncoding.h"

class QIODevice;
class TRecordSource;

// `&`, `<`, `>` and `"` as character references; every other byte unchanged.
QByteArray HtmlEscape(const QByteArray& text);

// Walks `records` to their end and returns the page; `appTitle` heads it.
// `appTitle` is in the page's encoding.
QByteArray HtmlPage(TRecordSource& records, const QByteArray& appTitle,
                    TTextEncoding encoding = TTextEncoding::Windows1252);

// Walks `records` and writes the page to `device` in chunks as it grows; a
// failed or short write throws ETabuloError.
void WriteHtmlPage(QIODevice& device, TRecordSource& records, const QByteArray& appTitle,
                   TTextEncoding encoding = TTextEncoding::Windows1252);

// Replaces the file `path` atomically with the page (see AtomicFile.h).
void SaveHtmlFile(const QString& path, TRecordSource& records, const QByteArray& appTitle,
                  TTextEncoding encoding = TTextEncoding::Windows1252);
