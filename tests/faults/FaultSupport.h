#pragma once
// The means of the fault suite: a private mount namespace (taken once at
// start, before any thread exists), small file systems mounted in it, and
// filling them to a chosen free room.
#include <QByteArray>
#include <QString>
#include <map>

namespace Faults {

// Enters a private mount namespace; called by main before anything else.
void EnterMountNamespace();
// Empty when mounts are possible; otherwise why not (each case fails with it).
const QString& MountProblem();

// A tmpfs of `bytes` mounted on `mountPoint` (made when missing), unmounted
// again when the object goes.
class TSmallDisk {
 public:
  TSmallDisk(const QString& mountPoint, qint64 bytes);
  ~TSmallDisk();
  TSmallDisk(const TSmallDisk&) = delete;
  TSmallDisk& operator=(const TSmallDisk&) = delete;

  bool Mounted() const { return Problem.isEmpty(); }
  const QString& Error() const { return Problem; }
  QString FilePath(const QString& name) const { return Path + "/" + name; }
  // Fills the disk with the file FillerName until at most `room` bytes are
  // free (rounded down to whole pages); Unfill removes it again.
  void LeaveFree(qint64 room);
  void Unfill();
  qint64 Free() const;
  // Mounts it again read-only (true on success).
  bool MakeReadOnly();

  static const char* FillerName() { return ".filler"; }

 private:
  QString Path;
  QString Problem;
};

// Every file in `folder` (hidden ones included, the filler left out) with
// its bytes.
std::map<QString, QByteArray> FilesIn(const QString& folder);

}  // namespace Faults
