#pragma once
// The test forms' file access: a text file read as a list of 8-bit lines
// (CR LF, LF or CR end a line; a line end at the very end adds no empty
// line) and a list of lines written back, each ended by CR LF.
#include <QByteArray>
#include <QList>
#include <QString>

// Throws ETabuloError naming the file when it cannot be read.
QList<QByteArray> ReadFileLines(const QString& path);
// Replaces the file atomically; throws ETabuloError naming it on failure.
void WriteFileLines(const QString& path, const QList<QByteArray>& lines);
