#include "platform/core/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QRandomGenerator>
#include <cerrno>

#include "platform/core/SystemErrors.h"
#include "platform/core/TabuloError.h"

namespace {

// Writes from this size on are pieces of a large file.
constexpr qint64 LargeWrite = 256 * 1024;

QString Shown(const QString& path) { return QDir::toNativeSeparators(path); }

// The temporary file as a device: every write goes straight to the system,
// and the first failure is kept with its errno, so that the caller can say
// why. Nothing is buffered, so nothing can fail later unseen.
class TTemporaryFileDevice : public QIODevice {
 public:
  explicit TTemporaryFileDevice(int fd) : Fd(fd) {
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    // Some file systems refuse direct writes already here.
    if (SetDirect(true)) SetDirect(false);
  }
  bool TakesDirectWrites() const { return DirectWorks && !Error; }
  int ErrorNumber() const { return Error; }
  qint64 Written() const { return Total; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override {
    if (Error) return -1;
    // Large pieces on block boundaries (an export's chunks, written on a
    // thread of their own) go from the caller's memory to the disk without
    // a copy into the system's cache; the rest is written the usual way.
    if (!SetDirect(DirectWorks && size >= LargeWrite && Aligned(data) &&
                   size % DirectWriteAlignment == 0 && Total % DirectWriteAlignment == 0))
      return -1;
    qint64 done = 0;
    while (done < size) {
      const ssize_t n = ::write(Fd, data + done, static_cast<size_t>(size - done));
      if (n < 0) {
        if (errno == EINTR) continue;
        if (errno == EINVAL && Direct) {
          // The file system takes no direct writes, or not of this piece
          // (cut short at a size limit): the usual way from here on.
          DirectWorks = false;
          if (!SetDirect(false)) return -1;
          continue;
        }
        Error = errno;
        return -1;
      }
      if (n == 0) {
        Error = EIO;
        return -1;
      }
      done += n;
      // The rest of a piece cut short may lie off the boundaries.
      if (done < size && Direct && !SetDirect(done % DirectWriteAlignment == 0)) return -1;
    }
#ifdef Q_OS_LINUX
    // A large file written piece by piece: have the system start putting
    // each piece on the disk at once, so that the flush to disk before the
    // rename finds little left to wait for.
    if (!Direct && size >= LargeWrite) sync_file_range(Fd, Total, size, SYNC_FILE_RANGE_WRITE);
#endif
    Total += size;
    return size;
  }

 private:
  static bool Aligned(const char* data) {
    return reinterpret_cast<quintptr>(data) % DirectWriteAlignment == 0;
  }
  // Switches direct writes on or off; false (with Error set) when they
  // cannot be switched off. A file system that refuses them gets none.
  bool SetDirect(bool on) {
#ifdef O_DIRECT
    if (on == Direct) return true;
    const int flags = ::fcntl(Fd, F_GETFL);
    if (flags >= 0 && ::fcntl(Fd, F_SETFL, on ? flags | O_DIRECT : flags & ~O_DIRECT) == 0) {
      Direct = on;
      return true;
    }
    if (on) {
      DirectWorks = false;
      return true;
    }
    Error = errno;
    return false;
#else
    Q_UNUSED(on);
    return true;
#endif
  }

  int Fd;
  int Error = 0;
  qint64 Total = 0;
  bool Direct = false;
  bool DirectWorks = true;
};

// Closes a descriptor once; the result of the close is asked for where it
// matters (the temporary file), elsewhere it goes with the scope.
class TDescriptor {
 public:
  explicit TDescriptor(int fd = -1) : Fd(fd) {}
  ~TDescriptor() {
    if (Fd >= 0) ::close(Fd);
  }
  TDescriptor(const TDescriptor&) = delete;
  TDescriptor& operator=(const TDescriptor&) = delete;
  int Get() const { return Fd; }
  // Closes now; the errno of a failed close, or 0.
  int Close() {
    const int fd = Fd;
    Fd = -1;
    return ::close(fd) == 0 ? 0 : errno;
  }

 private:
  int Fd;
};

QString RandomSuffix() { return QString::number(QRandomGenerator::global()->generate64(), 36); }

mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// Why the temporary file could not be made in `folder`.
QString CreateReason(int error, const QString& folder) {
  if (error == EACCES || error == EPERM)
    return QStringLiteral("Der Ordner %1 ist schreibgeschützt.").arg(Shown(folder));
  if (error == EROFS)
    return QStringLiteral(
               "Der Ordner %1 ist schreibgeschützt (das Dateisystem ist nur lesbar eingehängt).")
        .arg(Shown(folder));
  return SystemErrorText(error);
}

[[noreturn]] void Fail(const QString& path, const QString& reason) {
  throw ETabuloError(CannotWriteFileMessage(path, reason));
}

}  // namespace

QString CannotCreateFileMessage(const QString& path) {
  return QStringLiteral("Die Datei %1 kann nicht erstellt werden.").arg(Shown(path));
}

QString CannotWriteFileMessage(const QString& path) {
  return QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(Shown(path));
}

QString CannotWriteFileMessage(const QString& path, const QString& reason) {
  return CannotWriteFileMessage(path) + QLatin1Char(' ') + reason;
}

QString CannotOpenFileMessage(const QString& path) {
  return QStringLiteral("Die Datei %1 kann nicht geöffnet werden.").arg(Shown(path));
}

bool TakesDirectWrites(const QIODevice& device) {
  const auto* file = dynamic_cast<const TTemporaryFileDevice*>(&device);
  return file && file->TakesDirectWrites();
}

void WriteAllBytes(QIODevice& device, QByteArrayView bytes, const QString& fileName) {
  qsizetype done = 0;
  while (done < bytes.size()) {
    const qint64 written = device.write(bytes.data() + done, bytes.size() - done);
    if (written <= 0) throw ETabuloError(CannotWriteFileMessage(fileName));
    done += written;
  }
}

void WriteFileAtomically(const QString& path, const std::function<void(QIODevice&)>& produce) {
  // A link is followed: the file it points to is replaced, the link stays.
  QFileInfo target(path);
  if (target.isSymLink() && target.exists()) target = QFileInfo(target.canonicalFilePath());
  if (target.isDir()) Fail(path, SystemErrorText(EISDIR));
  const QString folder = target.absolutePath();
  const QByteArray folderName = QFile::encodeName(folder);
  const QByteArray baseName = QFile::encodeName(target.fileName());

  struct stat old {};
  const bool replacing =
      ::stat(QFile::encodeName(target.absoluteFilePath()).constData(), &old) == 0;
  // A device, pipe or socket is never replaced by a file (as the
  // super-user, a rename over /dev/zero would succeed).
  if (replacing && !S_ISREG(old.st_mode))
    Fail(path, QStringLiteral("Es ist keine gewöhnliche Datei."));
  // Renaming over a file only needs a writable folder; a file marked
  // read-only must still refuse to be replaced, as writing it in place would
  // (even for the super-user, hence the look at the permission bits).
  if (replacing) {
    const bool writable =
        ::access(QFile::encodeName(target.absoluteFilePath()).constData(), W_OK) == 0;
    if (!writable && errno == EROFS) Fail(path, CreateReason(EROFS, folder));
    if (!writable || !(old.st_mode & S_IWUSR))
      Fail(path, QStringLiteral("Die Datei ist schreibgeschützt."));
  }

  TDescriptor dir(::open(folderName.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Get() < 0) Fail(path, SystemErrorText(errno));

  // Preferably a file without a name: a program killed while writing leaves
  // nothing behind. It gets a name only once it is complete.
  QByteArray tempName;
  int fd = -1;
#ifdef O_TMPFILE
  fd = ::openat(dir.Get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT)
    Fail(path, CreateReason(errno, folder));
#endif
  if (fd < 0) {
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
      tempName = "." + baseName + "." + RandomSuffix().toLatin1() + ".tmp";
      fd = ::openat(dir.Get(), tempName.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
      if (fd < 0 && errno != EEXIST) Fail(path, CreateReason(errno, folder));
    }
    if (fd < 0) Fail(path, SystemErrorText(EEXIST));
  }
  TDescriptor file(fd);
  const bool named = !tempName.isEmpty();
  auto discard = [&] {
    if (file.Get() >= 0) file.Close();
    if (named) ::unlinkat(dir.Get(), tempName.constData(), 0);
  };

  // The new file takes the old one's owner, group and permission bits;
  // a new file gets the usual permissions of a new file. The owner first:
  // changing it clears the set-user and set-group bits.
  if (replacing) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
      // Not allowed to give it away: keep at least the group where we may.
      [[maybe_unused]] const int ignored = ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    }
    ::fchmod(fd, old.st_mode & 07777);
  } else {
    ::fchmod(fd, 0666 & ~CurrentUmask());
  }

  TTemporaryFileDevice device(fd);
  try {
    produce(device);
  } catch (...) {
    discard();
    if (device.ErrorNumber()) Fail(path, SystemErrorText(device.ErrorNumber()));
    throw;
  }
  if (device.ErrorNumber()) {
    discard();
    Fail(path, SystemErrorText(device.ErrorNumber()));
  }
  // Every byte on the disk, and the file as long as what was written.
  struct stat written {};
  if (::fsync(fd) != 0) {
    const int error = errno;
    discard();
    Fail(path, SystemErrorText(error));
  }
  if (::fstat(fd, &written) != 0 || written.st_size != device.Written()) {
    discard();
    Fail(path, SystemErrorText(EIO));
  }

  if (!named) {
    // Give the complete file a name beside the target.
    const QByteArray procPath = "/proc/self/fd/" + QByteArray::number(fd);
    int linked = -1;
    for (int attempt = 0; linked != 0 && attempt < 100; ++attempt) {
      tempName = "." + baseName + "." + RandomSuffix().toLatin1() + ".tmp";
      linked = ::linkat(AT_FDCWD, procPath.constData(), dir.Get(), tempName.constData(),
                        AT_SYMLINK_FOLLOW);
      if (linked != 0 && errno == ENOENT)
        linked = ::linkat(fd, "", dir.Get(), tempName.constData(), AT_EMPTY_PATH);
      if (linked != 0 && errno != EEXIST) {
        const int error = errno;
        discard();
        Fail(path, CreateReason(error, folder));
      }
    }
    if (linked != 0) {
      discard();
      Fail(path, SystemErrorText(EEXIST));
    }
  }
  if (const int error = file.Close()) {
    ::unlinkat(dir.Get(), tempName.constData(), 0);
    Fail(path, SystemErrorText(error));
  }
  if (::renameat(dir.Get(), tempName.constData(), dir.Get(), baseName.constData()) != 0) {
    const int error = errno;
    ::unlinkat(dir.Get(), tempName.constData(), 0);
    Fail(path, CreateReason(error, folder));
  }
  // The rename itself on the disk; the file is complete either way, so a
  // folder that cannot be synced is no failure of the write.
  ::fsync(dir.Get());
}

void WriteFileAtomically(const QString& path, const QByteArray& bytes) {
  WriteFileAtomically(path, [&](QIODevice& device) { WriteAllBytes(device, bytes, path); });
}
