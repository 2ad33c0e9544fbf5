/*
 * Reads a whole file into memory and splits it into 8-bit lines. Writes lines back joined with CR
 * LF through the atomic writer, so a failed write leaves the old file in place.
 */
#include "testforms/TestFileLines.h"

#include <QFile>
#include <QFileInfo>

#include "platform/core/AtomicFile.h"
#include "platform/core/TabuloError.h"

QList<QByteArray> ReadFileLines(const QString& path) {
  QFile file(path);
  if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
    throw ETabuloError(CannotOpenFileMessage(path));
  const QByteArray text = file.readAll();
  if (file.error() != QFileDevice::NoError) throw ETabuloError(CannotOpenFileMessage(path));

  QList<QByteArray> lines;
  qsizetype start = 0;
  while (start < text.size()) {
    qsizetype end = start;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    lines.append(text.mid(start, end - start));
    // CR followed by LF counts as one ending, so "a\r\nb" gives two lines. "a\n\nb" gives three,
    // keeping the empty middle line.
    if (end < text.size() && text[end] == '\r') ++end;
    if (end < text.size() && text[end] == '\n') ++end;
    start = end;
  }
  return lines;
}

void WriteFileLines(const QString& path, const QList<QByteArray>& lines) {
  QByteArray text;
  for (const QByteArray& line : lines) text += line + "\r\n";
  WriteFileAtomically(path, text);
}
