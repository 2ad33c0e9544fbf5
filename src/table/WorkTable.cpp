#include "table/WorkTable.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "dbe/TSession.h"
#include "dbe/TTable.h"
#include "platform/core/MessageBoxes.h"
#include "platform/core/SystemErrors.h"
#include "platform/core/TabuloError.h"

namespace {

void DefineAlias(const QString& baseName, const QString& databaseDir) {
  TSession& session = TSession::Default();
  const QString alias = "alias" + baseName;
  try {
    session.DeleteAlias(alias);
    session.AddStandardAlias(alias, databaseDir, "PARADOX");
  } catch (...) {
    // Alias trouble does not stop the table.
  }
  QDir::setCurrent(databaseDir);
}

// Creates (replacing) the table file `file` (with ".DB"); shows the message
// and returns false on failure.
bool CreateTableFile(const QString& file, int fieldCount) {
  TSession& session = TSession::Default();
  std::vector<TFieldDef> fields;
  fields.push_back({"ID", TFieldType::ftAutoInc, 0, false});
  for (int k = 1; k <= fieldCount; ++k)
    fields.push_back({"Feld" + QString::number(k), TFieldType::ftString, 255, false});
  std::vector<TIndexDef> indexes;
  for (int k = 1; k <= fieldCount; ++k) {
    const QString name = "Feld" + QString::number(k);
    indexes.push_back({name, name, 0});
  }
  indexes.push_back({"ID", "ID", ixPrimary | ixUnique});
  try {
    session.CreateTable(file, fields, indexes);
  } catch (...) {
    ShowErrorBox("Datenbank konnte nicht erstellt werden!");
    return false;
  }
  return true;
}

// Why a folder cannot be used, as a sentence.
QString FolderReason(int error) {
  if (error == EACCES || error == EPERM) return QStringLiteral("Der Ordner ist schreibgeschützt.");
  return SystemErrorText(error);
}

void RemoveTableFile(const QString& file) {
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) QFile::remove(file + suffix);
}

}  // namespace

bool CreateWorkTable(const QString& baseName, int fieldCount, const QString& databaseDir) {
  DefineAlias(baseName, databaseDir);
  return CreateTableFile(databaseDir + baseName + ".DB", fieldCount);
}

TWorkTableLoad::TWorkTableLoad(const QString& baseName, const QString& databaseDir)
    : BaseName(baseName),
      DatabaseDir(databaseDir),
      LoadFile(databaseDir + baseName + "-laden.DB"),
      Loading(std::make_unique<TTable>()) {}

TWorkTableLoad::~TWorkTableLoad() {
  Loading->Close();
  if (Created) RemoveTableFile(LoadFile);
}

bool TWorkTableLoad::Create(int fieldCount) {
  DefineAlias(BaseName, DatabaseDir);
  if (!CreateTableFile(LoadFile, fieldCount)) return false;
  Created = true;
  Loading->SetTableName(LoadFile.chopped(3));
  Loading->Open();
  return true;
}

void TWorkTableLoad::Commit(TTable& workTable) {
  // The loaded IDs go along with the file: learning them again would read
  // the whole new table.
  std::vector<int> ids = Loading->CloseKeepingIds();
  const bool wasOpen = workTable.Active();
  workTable.Close();
  const QString workFile = DatabaseDir + BaseName + ".DB";
  if (std::rename(QFile::encodeName(LoadFile).constData(),
                  QFile::encodeName(workFile).constData()) != 0) {
    const int error = errno;
    // The work table is still whole on disk: it comes back in its order.
    if (wasOpen) workTable.Open();
    throw ETabuloError(QStringLiteral("Die Arbeitstabelle %1 kann nicht ersetzt werden. %2")
                           .arg(QDir::toNativeSeparators(workFile), SystemErrorText(error)));
  }
  Created = false;
  OpenWorkTable(workTable, DatabaseDir, BaseName, std::move(ids));
}

void OpenWorkTable(TTable& table, const QString& databaseDir, const QString& baseName,
                   std::optional<std::vector<int>> knownIds) {
  table.SetTableName(databaseDir + baseName);
  // A column sort of the previous file never carries over: its field may
  // not exist in the new table.
  table.SetIndexName(QString());
  if (knownIds)
    table.OpenWithIds(std::move(*knownIds));
  else
    table.Open();
}

QString PrepareDatabaseDirectory(const QString& databaseDir) {
  const QString shown = QDir::toNativeSeparators(QDir::cleanPath(databaseDir));
  const QString unusable = QStringLiteral(
      "Der Ordner für die Arbeitstabelle %1 kann nicht benutzt werden. %2 Dateien "
      "können erst geöffnet werden, wenn er benutzbar ist.");
  const QFileInfo info(QDir::cleanPath(databaseDir));
  if (info.exists() && !info.isDir())
    return unusable.arg(shown, QStringLiteral("An seiner Stelle liegt eine Datei."));
  if (!info.exists() && !QDir().mkpath(info.absoluteFilePath())) {
    // mkpath does not say why; the system does when asked once more.
    const int error =
        ::mkdir(QFile::encodeName(info.absoluteFilePath()).constData(), 0777) == 0 ? 0 : errno;
    if (error != 0 && error != EEXIST)
      return QStringLiteral(
                 "Der Ordner für die Arbeitstabelle %1 kann nicht angelegt werden. %2 Dateien "
                 "können erst geöffnet werden, wenn es ihn gibt.")
          .arg(shown, FolderReason(error));
  }
  // Writable is what counts, whatever the permission bits say (a read-only
  // mount, or the super-user): a file is made and removed again.
  const QByteArray probe =
      QFile::encodeName(info.absoluteFilePath() + "/.Tabulo-Probe-" + QString::number(::getpid()));
  const int fd = ::open(probe.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return unusable.arg(shown, FolderReason(errno));
  ::close(fd);
  ::unlink(probe.constData());
  return QString();
}

void EmptyDatabaseDirectory(const QString& databaseDir) {
  // Another running Tabulo keeps its work table here.
  if (TSession::Default().NetDirInUseByOther()) return;
  const QDir dir(databaseDir);
  if (!dir.exists()) return;
  const QStringList entries =
      dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QString& name : entries) QFile::remove(dir.filePath(name));
}
