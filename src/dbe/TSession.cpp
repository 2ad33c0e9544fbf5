/*
 * Keeps the process-wide session state: the lock on the network control directory, an alias table
 * and the creation of table files. SetNetFileDir drops any lock it held, then tries to take the
 * lock file in the new directory. When another process holds it, the Refused flag is set;
 * NetDirInUseByOther reports that flag, and CreateTable (and TTable's opening) refuse to work
 * while it is set. Alias names are kept upper-cased, so lookups ignore case.
 */
#include "dbe/TSession.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cerrno>

#include "dbe/DbeErrors.h"
#include "dbe/TTableStore.h"

namespace {

// An exclusive lock on a file, held while the object lives. The kernel
// drops it when the process ends in any way, so a crashed program never
// leaves the directory locked; the descriptor is not inherited by programs
// started from here (the help browser).
class TLockFile {
 public:
  // Taken means the lock is held; InUse means another descriptor holds the flock; Failed covers a
  // failed open and any other flock error.
  enum class TResult { Taken, InUse, Failed };
  explicit TLockFile(const QString& path) : Path(path) {}
  // Closing the descriptor is what releases the flock.
  ~TLockFile() {
    if (Fd >= 0) ::close(Fd);
  }
  TLockFile(const TLockFile&) = delete;
  TLockFile& operator=(const TLockFile&) = delete;

  TResult Take() {
    // O_CREAT lets the first user create the file; the lock lives on the descriptor, not in the
    // file's contents.
    Fd = ::open(QFile::encodeName(Path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (Fd < 0) return TResult::Failed;
    // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of waiting for it.
    if (::flock(Fd, LOCK_EX | LOCK_NB) != 0) {
      // errno is saved first because close may overwrite it.
      const int error = errno;
      ::close(Fd);
      Fd = -1;
      return error == EWOULDBLOCK ? TResult::InUse : TResult::Failed;
    }
    // For whoever looks: which process holds it.
    const QByteArray pid = QByteArray::number(static_cast<qint64>(::getpid())) + '\n';
    // Truncating first keeps a shorter PID from leaving digits of a longer earlier one; a failed
    // write is ignored because the lock is already held either way.
    if (::ftruncate(Fd, 0) == 0) {
      [[maybe_unused]] const ssize_t written =
          ::write(Fd, pid.constData(), static_cast<size_t>(pid.size()));
    }
    return TResult::Taken;
  }
  const QString& FilePath() const { return Path; }

 private:
  QString Path;
  int Fd = -1;
};

}  // namespace

struct TSession::TPrivate {
  QString NetDir;
  std::unique_ptr<TLockFile> Lock;  // held while this session owns NetDir
  bool Refused = false;             // another running program holds NetDir
  // Upper-cased alias name mapped to its parameters (PATH and DEFAULT DRIVER).
  QMap<QString, QMap<QString, QString>> Aliases;
};

// Created on first use and shared by every caller.
TSession& TSession::Default() {
  static TSession session;
  return session;
}

TSession::TSession() : D(std::make_unique<TPrivate>()) {}

TSession::~TSession() = default;

QString TSession::LockFileName() { return QStringLiteral("Tabulo.lock"); }

void TSession::SetNetFileDir(const QString& dir) {
  if (dir.isEmpty()) {
    D->Lock.reset();
    D->NetDir.clear();
    D->Refused = false;
    return;
  }
  const QString path = QDir(dir).absoluteFilePath(LockFileName());
  // The same lock file is already held by this session, so nothing changes; any other directory
  // releases the old lock before the new one is tried, and NetDir names the new directory even
  // when taking its lock fails.
  if (D->Lock && D->Lock->FilePath() == path) return;
  D->Lock.reset();
  D->NetDir = dir;
  D->Refused = false;
  auto lock = std::make_unique<TLockFile>(path);
  switch (lock->Take()) {
    case TLockFile::TResult::Taken:
      D->Lock = std::move(lock);
      return;
    case TLockFile::TResult::InUse:
      D->Refused = true;
      // Refused is set before throwing so that later calls still see the directory as taken.
      throw DbeErrors::WorkTableInUse();
    case TLockFile::TResult::Failed:
      break;
  }
  throw DbeErrors::LockFailed(path);
}

QString TSession::NetFileDir() const { return D->NetDir; }

bool TSession::NetDirInUseByOther() const { return D->Refused; }

void TSession::DeleteAlias(const QString& name) { D->Aliases.remove(name.toUpper()); }

void TSession::AddStandardAlias(const QString& name, const QString& path,
                                const QString& defaultDriver) {
  const QString key = name.toUpper();
  // Names differing only in case collide, since both are upper-cased first.
  if (D->Aliases.contains(key)) throw DbeErrors::AliasExists(name);
  D->Aliases.insert(
      key, {{QStringLiteral("PATH"), path}, {QStringLiteral("DEFAULT DRIVER"), defaultDriver}});
}

bool TSession::IsAlias(const QString& name) const { return D->Aliases.contains(name.toUpper()); }

QMap<QString, QString> TSession::AliasParams(const QString& name) const {
  return D->Aliases.value(name.toUpper());
}

void TSession::CreateTable(const QString& path, const std::vector<TFieldDef>& fields,
                           const std::vector<TIndexDef>& indexes, const TStoreSizes& sizes) {
  // No table is created while another program holds the work directory.
  if (D->Refused) throw DbeErrors::WorkTableInUse();
  QString file = path;
  // For example "kunden" becomes "kunden.DB", while "x.db" is kept as given.
  if (!file.endsWith(QLatin1String(".DB"), Qt::CaseInsensitive)) file += QLatin1String(".DB");
  TTableStore::Create(file, fields, indexes, sizes);
}
