#pragma once
// Whole-file writes that never leave a half-written file behind: the content
// goes to a temporary file in the target's folder, every byte of it is
// checked to have reached the disk, and only then is it renamed over the
// target. When anything fails on the way (the folder is not writable, the
// disk is full, the code producing the content throws) the previous file
// stays exactly as it was, no temporary file is left, and ETabuloError names
// the target and the reason. A target file without write permission is
// refused like one that cannot be opened for writing. The replaced file
// keeps its owner, group and permission bits where the system allows it.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>

class QIODevice;

// `produce` writes the whole content into the device it is given; an
// exception it throws abandons the write and is passed on unchanged, unless
// the device itself failed (then the device's reason is reported).
void WriteFileAtomically(const QString& path, const std::function<void(QIODevice&)>& produce);
void WriteFileAtomically(const QString& path, const QByteArray& bytes);

// The boundary in memory and in the file that direct writes keep to; it
// covers the usual block sizes of disks.
constexpr qsizetype DirectWriteAlignment = 4096;

// Whether `device` is the file of WriteFileAtomically and its file system
// takes direct writes: large pieces that start, end and lie in memory on
// DirectWriteAlignment boundaries then go to the disk without a copy into
// the system's cache (a writer on another thread then costs the caller
// nothing).
bool TakesDirectWrites(const QIODevice& device);

// Writes every byte to `device` or throws ETabuloError naming `fileName`
// (a short write counts as a failure).
void WriteAllBytes(QIODevice& device, QByteArrayView bytes, const QString& fileName);

// The German messages of the file layer, shared by the readers and writers.
QString CannotCreateFileMessage(const QString& path);
QString CannotWriteFileMessage(const QString& path);
// With the reason, a sentence of its own (see SystemErrorText).
QString CannotWriteFileMessage(const QString& path, const QString& reason);
QString CannotOpenFileMessage(const QString& path);
