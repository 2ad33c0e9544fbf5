#include "dbe/TSession.h"

#include <QDir>
#include <QLockFile>

#include "dbe/DbeErrors.h"
#include "dbe/TTableStore.h"

struct TSession::TPrivate {
  QString NetDir;
  std::unique_ptr<QLockFile> Lock;  // held while this session owns NetDir
  bool Refused = false;             // another running program holds NetDir
  QMap<QString, QMap<QString, QString>> Aliases;
};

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
  if (D->Lock && D->Lock->fileName() == path) return;
  D->Lock.reset();
  D->NetDir = dir;
  D->Refused = false;
  auto lock = std::make_unique<QLockFile>(path);
  // Only a lock whose program is no longer running is taken over, however
  // old it is.
  lock->setStaleLockTime(0);
  if (!lock->tryLock(0)) {
    if (lock->error() == QLockFile::LockFailedError) {
      D->Refused = true;
      throw DbeErrors::WorkTableInUse();
    }
    throw DbeErrors::LockFailed(path);
  }
  D->Lock = std::move(lock);
}

QString TSession::NetFileDir() const { return D->NetDir; }

bool TSession::NetDirInUseByOther() const { return D->Refused; }

void TSession::DeleteAlias(const QString& name) { D->Aliases.remove(name.toUpper()); }

void TSession::AddStandardAlias(const QString& name, const QString& path,
                                const QString& defaultDriver) {
  const QString key = name.toUpper();
  if (D->Aliases.contains(key)) throw DbeErrors::AliasExists(name);
  D->Aliases.insert(key, {{QStringLiteral("PATH"), path},
                          {QStringLiteral("DEFAULT DRIVER"), defaultDriver}});
}

bool TSession::IsAlias(const QString& name) const { return D->Aliases.contains(name.toUpper()); }

QMap<QString, QString> TSession::AliasParams(const QString& name) const {
  return D->Aliases.value(name.toUpper());
}

void TSession::CreateTable(const QString& path, const std::vector<TFieldDef>& fields,
                           const std::vector<TIndexDef>& indexes) {
  if (D->Refused) throw DbeErrors::WorkTableInUse();
  QString file = path;
  if (!file.endsWith(QLatin1String(".DB"), Qt::CaseInsensitive)) file += QLatin1String(".DB");
  TTableStore::Create(file, fields, indexes);
}
