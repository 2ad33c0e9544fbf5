#pragma once
// The engine's session: the network control directory (holding the lock that
// keeps a second running Tabulo away from this work table), the aliases, and
// creating table files from field and index definitions.
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "dbe/TStoreSizes.h"

enum class TFieldType { ftAutoInc, ftString };

struct TFieldDef {
  QString Name;
  TFieldType Type;
  int Size = 0;
  bool Required = false;
};

enum TIndexOption { ixPrimary = 1, ixUnique = 2 };

struct TIndexDef {
  QString Name;
  QString Fields;
  int Options = 0;
};

class TSession {
 public:
  static TSession& Default();
  TSession();
  ~TSession();
  TSession(const TSession&) = delete;
  TSession& operator=(const TSession&) = delete;

  // Name of the lock file that SetNetFileDir takes in the directory.
  static QString LockFileName();

  // Takes the lock file in `dir`; throws ETabuloError when another running
  // program holds it. An empty `dir` lets go of the lock.
  void SetNetFileDir(const QString& dir);
  QString NetFileDir() const;
  // True when another process holds the lock of the network control dir.
  bool NetDirInUseByOther() const;

  void DeleteAlias(const QString& name);  // no error when missing
  void AddStandardAlias(const QString& name, const QString& path, const QString& defaultDriver);
  bool IsAlias(const QString& name) const;
  QMap<QString, QString> AliasParams(const QString& name) const;

  // Creates (replacing) the table file `path` (with or without ".DB").
  // Throws ETabuloError on failure.
  // `sizes` fixes how the records are stored (see TStoreSizes).
  void CreateTable(const QString& path, const std::vector<TFieldDef>& fields,
                   const std::vector<TIndexDef>& indexes, const TStoreSizes& sizes = {});

 private:
  struct TPrivate;
  std::unique_ptr<TPrivate> D;
};
