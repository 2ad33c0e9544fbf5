#include "platform/core/AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/core/TabuloError.h"

#ifdef Q_OS_LINUX
#include <fcntl.h>
#endif

namespace {
// Writes from this size on are pieces of a large file.
constexpr qsizetype LargeWrite = 256 * 1024;
}  // namespace

QString CannotCreateFileMessage(const QString& path) {
  return QStringLiteral("Die Datei %1 kann nicht erstellt werden.")
      .arg(QDir::toNativeSeparators(path));
}

QString CannotWriteFileMessage(const QString& path) {
  return QStringLiteral("Die Datei %1 kann nicht geschrieben werden.")
      .arg(QDir::toNativeSeparators(path));
}

QString CannotOpenFileMessage(const QString& path) {
  return QStringLiteral("Die Datei %1 kann nicht geöffnet werden.")
      .arg(QDir::toNativeSeparators(path));
}

void WriteAllBytes(QIODevice& device, QByteArrayView bytes, const QString& fileName) {
  qsizetype done = 0;
  while (done < bytes.size()) {
    const qint64 written = device.write(bytes.data() + done, bytes.size() - done);
    if (written <= 0) throw ETabuloError(CannotWriteFileMessage(fileName));
    done += written;
  }
#ifdef Q_OS_LINUX
  // A large file written piece by piece: have the system start putting each
  // piece on the disk at once, so that the flush to disk before the rename
  // (QSaveFile::commit) finds little left to wait for.
  auto* file = qobject_cast<QFileDevice*>(&device);
  if (file && bytes.size() >= LargeWrite && file->flush() && file->handle() >= 0)
    sync_file_range(file->handle(), file->pos() - bytes.size(), bytes.size(),
                    SYNC_FILE_RANGE_WRITE);
#endif
}

void WriteFileAtomically(const QString& path, const std::function<void(QIODevice&)>& produce) {
  // Renaming over a file only needs a writable folder; a file marked
  // read-only must still refuse to be replaced, as writing it in place would
  // (even for the super-user, hence the look at the permission bits).
  const QFileInfo target(path);
  if (target.exists() && !target.isDir() &&
      (!target.isWritable() || !(target.permissions() & QFileDevice::WriteOwner)))
    throw ETabuloError(CannotCreateFileMessage(path));
  QSaveFile file(path);
  // Never fall back to writing the target in place: that is exactly the
  // half-written file this routine exists to avoid.
  file.setDirectWriteFallback(false);
  if (!file.open(QIODevice::WriteOnly)) throw ETabuloError(CannotCreateFileMessage(path));
  try {
    produce(file);
  } catch (...) {
    file.cancelWriting();
    throw;
  }
  // commit() flushes, syncs and renames; a failure there (disk full on the
  // last buffer, rename refused) discards the temporary file.
  if (!file.commit()) throw ETabuloError(CannotWriteFileMessage(path));
}

void WriteFileAtomically(const QString& path, const QByteArray& bytes) {
  WriteFileAtomically(path, [&](QIODevice& device) { WriteAllBytes(device, bytes, path); });
}
