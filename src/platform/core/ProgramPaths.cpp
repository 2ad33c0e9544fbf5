/*
 * Chooses the settings, data, help and document locations from the program folder and a TSystem
 * that answers the writability, environment and home questions. For picks the installed layout
 * when the folder is not writable or the installed help page exists, and then builds XDG-style
 * folders with BaseDir. Otherwise everything stays in the program folder. DatabaseDir is derived
 * last from whichever DataDir was chosen.
 */
#include "platform/core/ProgramPaths.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// An XDG base folder: the variable when it holds an absolute path, else the
// default below the home folder.
QString BaseDir(const ProgramPaths::TSystem& system, const char* variable, const char* fallback) {
  const QString value = system.Environment(variable);
  // An empty or relative variable is ignored; e.g. XDG_CACHE_HOME=cache with home /home/u gives
  // /home/u/.cache/Tabulo/.
  const QString dir = !value.isEmpty() && QDir::isAbsolutePath(value)
                          ? value
                          : QDir(system.Home).filePath(QString::fromLatin1(fallback));
  return QDir(QDir::cleanPath(dir)).filePath("Tabulo") + "/";
}

}  // namespace

namespace ProgramPaths {

TSystem RealSystem() {
  TSystem system;
  system.Writable = [](const QString& dir) {
    // access checks against the real user's permissions.
    return ::access(QFile::encodeName(dir).constData(), W_OK) == 0;
  };
  system.Environment = [](const char* name) { return qEnvironmentVariable(name); };
  system.Home = QDir::homePath();
  return system;
}

TProgramPaths For(const QString& programDir, const TSystem& system) {
  TProgramPaths paths;
  paths.ProgramDir = programDir;
  const QString installedHelp = QDir::cleanPath(programDir + InstalledHelp);
  paths.Installed = !system.Writable(programDir) || QFileInfo::exists(installedHelp);
  if (paths.Installed) {
    paths.SettingsFile = BaseDir(system, "XDG_CONFIG_HOME", ".config") + "Tabulo.ini";
    paths.DataDir = BaseDir(system, "XDG_CACHE_HOME", ".cache");
    paths.HelpFile = installedHelp;
    paths.DocumentDir = QDir::cleanPath(system.Home);
    if (!paths.DocumentDir.endsWith('/')) paths.DocumentDir += '/';
  } else {
    paths.SettingsFile = programDir + "Tabulo.ini";
    paths.DataDir = programDir;
    paths.HelpFile = programDir + "help/help.html";
    paths.DocumentDir = programDir;
  }
  paths.DatabaseDir = paths.DataDir + "database/";
  return paths;
}

}  // namespace ProgramPaths
