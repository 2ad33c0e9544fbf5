#pragma once
// Whole-file writes that never leave a half-written file behind: the content
// goes to a temporary file in the target's folder, which is flushed to disk
// and then renamed over the target. When anything fails on the way (the
// folder is not writable, the disk is full, the code producing the content
// throws) the previous file stays exactly as it was, the temporary file is
// removed, and ETabuloError names the target. A target file without write
// permission is refused like one that cannot be opened for writing.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>

class QIODevice;

// `produce` writes the whole content into the device it is given; an
// exception it throws abandons the write and is passed on unchanged.
void WriteFileAtomically(const QString& path, const std::function<void(QIODevice&)>& produce);
void WriteFileAtomically(const QString& path, const QByteArray& bytes);

// Writes every byte to `device` or throws ETabuloError naming `fileName`
// (a short write counts as a failure).
void WriteAllBytes(QIODevice& device, QByteArrayView bytes, const QString& fileName);

// The German messages of the file layer, shared by the readers and writers.
QString CannotCreateFileMessage(const QString& path);
QString CannotWriteFileMessage(const QString& path);
QString CannotOpenFileMessage(const QString& path);
