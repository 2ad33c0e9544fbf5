/*
 * Lets the fault tests mount small tmpfs file systems. EnterMountNamespace is called first and
 * records in one shared message why mounting is impossible; each TSmallDisk then keeps that
 * message as its own error instead of mounting. A disk mounts when it is built and is detached
 * when it goes; it can be filled to a chosen free room with a filler file, emptied again, or
 * mounted again read-only. FilesIn lists a folder's contents for comparison and leaves out the
 * filler.
 */
#include "faults/FaultSupport.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

namespace Faults {

namespace {
// Starts with a message, so a case run without EnterMountNamespace having succeeded fails with it
// instead of mounting.
QString& Problem() {
  static QString problem = QStringLiteral("the mount namespace was never entered");
  return problem;
}
QString SystemText(const char* what) {
  return QStringLiteral(
             "%1 failed: %2 (the fault suite needs the super-user's right to mount, "
             "e.g. a root shell or CAP_SYS_ADMIN)")
      .arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}
}  // namespace

void EnterMountNamespace() {
  if (::unshare(CLONE_NEWNS) != 0) {
    Problem() = SystemText("unshare(CLONE_NEWNS)");
    return;
  }
  // Nothing mounted here may reach the rest of the system.
  if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    Problem() = SystemText("making / private");
    return;
  }
  // Cleared only after both steps have succeeded; an empty message is what lets TSmallDisk mount.
  Problem().clear();
}

const QString& MountProblem() { return Problem(); }

TSmallDisk::TSmallDisk(const QString& mountPoint, qint64 bytes) : Path(mountPoint) {
  if (!MountProblem().isEmpty()) {
    Problem = MountProblem();
    return;
  }
  QDir().mkpath(Path);
  const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0777";
  if (::mount("tabulo-faults", QFile::encodeName(Path).constData(), "tmpfs", 0,
              options.constData()) != 0)
    Problem = SystemText("mounting a tmpfs");
}

TSmallDisk::~TSmallDisk() {
  // MNT_DETACH unmounts even while files on the disk are still open.
  if (Mounted()) ::umount2(QFile::encodeName(Path).constData(), MNT_DETACH);
}

qint64 TSmallDisk::Free() const {
  struct statvfs s {};
  if (::statvfs(QFile::encodeName(Path).constData(), &s) != 0) return -1;
  // The room open to an unprivileged user: available blocks times fragment size.
  return qint64(s.f_bavail) * qint64(s.f_frsize);
}

// Writes 64 KiB blocks while at least one whole block fits above room, then pieces of at most 4096
// bytes; a short or failed write ends either loop. With 204800 bytes free and room 8192, three
// blocks leave exactly 8192, and the page loop does nothing.
void TSmallDisk::LeaveFree(qint64 room) {
  QFile filler(FilePath(FillerName()));
  filler.open(QIODevice::Append | QIODevice::Unbuffered);
  const QByteArray block(64 * 1024, 'f');
  while (Free() - room >= block.size())
    if (filler.write(block) != block.size()) break;
  const QByteArray page(4096, 'f');
  while (Free() > room)
    if (filler.write(page.constData(), std::min<qint64>(page.size(), Free() - room)) <= 0) break;
  filler.close();
}

void TSmallDisk::Unfill() { QFile::remove(FilePath(FillerName())); }

bool TSmallDisk::MakeReadOnly() {
  return ::mount("tabulo-faults", QFile::encodeName(Path).constData(), nullptr,
                 MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

// A file that cannot be opened maps to the text "(unreadable)", so a comparison shows it instead
// of failing.
std::map<QString, QByteArray> FilesIn(const QString& folder) {
  std::map<QString, QByteArray> files;
  for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden |
                                                          QDir::System | QDir::NoDotAndDotDot)) {
    if (info.fileName() == TSmallDisk::FillerName()) continue;
    QFile f(info.filePath());
    files[info.fileName()] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
  }
  return files;
}

}  // namespace Faults
