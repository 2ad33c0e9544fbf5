#pragma once
// Where the program keeps its files. A program folder that the program may
// write to (the build folder, an unpacked copy) keeps everything beside the
// binary: Tabulo.ini, the work-table folder "database" and its lock. An
// installed program (its folder not writable, or laid out as an install
// with share/tabulo beside bin) keeps them where Linux programs keep a
// user's files: the settings in $XDG_CONFIG_HOME/Tabulo/ (default
// ~/.config/Tabulo/), the work table and its lock in $XDG_CACHE_HOME/Tabulo/
// (default ~/.cache/Tabulo/). The files and what the program does with them
// are the same in both places.
#include <QString>
#include <functional>

struct TProgramPaths {
  QString ProgramDir;  // the binary's folder, with a trailing separator
  bool Installed = false;
  QString SettingsFile;  // Tabulo.ini
  QString DataDir;       // holds the work-table folder and the lock; trailing separator
  QString DatabaseDir;   // DataDir + "database/"
  QString HelpFile;      // the help page
  QString DocumentDir;   // where the file dialogs start; trailing separator
};

namespace ProgramPaths {

// What the choice looks at, so that tests can give other answers.
struct TSystem {
  std::function<bool(const QString& dir)> Writable;
  std::function<QString(const char* name)> Environment;
  QString Home;
};
TSystem RealSystem();

// `programDir` with its trailing separator.
TProgramPaths For(const QString& programDir, const TSystem& system = RealSystem());

// The help page of an installed program, relative to its folder.
inline constexpr const char* InstalledHelp = "../share/tabulo/help/help.html";

}  // namespace ProgramPaths
