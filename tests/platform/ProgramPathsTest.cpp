// Where the program keeps its files: beside a writable program folder, in
// the user's XDG folders when installed.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "common/TestSupport.h"
#include "platform/core/ProgramPaths.h"

namespace {

// Installed is the expected outcome. Writable, InstalledLayout and the two XDG values describe the
// system that the case sets up.
struct TPathsCase {
  const char* Name;
  bool Writable;
  bool InstalledLayout;  // share/tabulo/help/help.html beside bin/
  QString ConfigHome;    // $XDG_CONFIG_HOME
  QString CacheHome;     // $XDG_CACHE_HOME
  bool Installed;
  QString SettingsFile;  // relative to the temporary root ("@") or absolute
  QString DatabaseDir;
};

TEST(ProgramPaths, BesideTheProgramOrInTheUsersFolders) {
  QTemporaryDir root;
  const QString r = root.path();
  const QString bin = r + "/prefix/bin/";
  QDir().mkpath(bin);
  // A writable program folder keeps settings and database beside the program unless the installed
  // layout exists. Otherwise settings go under Tabulo in the config home and the database under
  // Tabulo in the cache home. Each XDG variable is used only when it is absolute, and otherwise
  // .config or .cache under Home is used.
  const TPathsCase cases[] = {
      {"writable program folder",
       true,
       false,
       {},
       {},
       false,
       "@/prefix/bin/Tabulo.ini",
       "@/prefix/bin/database/"},
      {"read-only program folder",
       false,
       false,
       {},
       {},
       true,
       "@/home/.config/Tabulo/Tabulo.ini",
       "@/home/.cache/Tabulo/database/"},
      {"XDG folders set", false, false, "/x/conf", "/x/cache", true, "/x/conf/Tabulo/Tabulo.ini",
       "/x/cache/Tabulo/database/"},
      {"relative XDG folders are ignored", false, false, "conf", "cache", true,
       "@/home/.config/Tabulo/Tabulo.ini", "@/home/.cache/Tabulo/database/"},
      // Run by root every folder is writable; the layout still tells an
      // installed program.
      {"installed layout, writable",
       true,
       true,
       {},
       {},
       true,
       "@/home/.config/Tabulo/Tabulo.ini",
       "@/home/.cache/Tabulo/database/"},
  };
  for (const TPathsCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The share folder is removed before each case so a layout made by an earlier case cannot
    // carry over.
    QDir(r + "/prefix/share").removeRecursively();
    if (c.InstalledLayout) {
      QDir().mkpath(r + "/prefix/share/tabulo/help");
      TestSupport::WriteBytes(r + "/prefix/share/tabulo/help/help.html", "<html>");
    }
    ProgramPaths::TSystem system;
    // The probe must be asked about the program folder itself, trailing slash included.
    system.Writable = [&](const QString& dir) {
      EXPECT_EQ(dir, bin);
      return c.Writable;
    };
    // Any name other than XDG_CONFIG_HOME is answered with the cache value.
    system.Environment = [&](const char* name) {
      return QByteArray(name) == "XDG_CONFIG_HOME" ? c.ConfigHome : c.CacheHome;
    };
    system.Home = r + "/home";
    const TProgramPaths paths = ProgramPaths::For(bin, system);
    const auto expand = [&](QString p) { return p.replace("@", r); };
    EXPECT_EQ(paths.Installed, c.Installed);
    EXPECT_EQ(paths.SettingsFile, expand(c.SettingsFile));
    EXPECT_EQ(paths.DatabaseDir, expand(c.DatabaseDir));
    EXPECT_EQ(paths.ProgramDir, bin);
    // An installed program takes help from share/tabulo under the prefix and documents from Home
    // with a trailing slash. Otherwise both come from the program folder.
    if (c.Installed) {
      EXPECT_EQ(paths.HelpFile, r + "/prefix/share/tabulo/help/help.html");
      EXPECT_EQ(paths.DocumentDir, r + "/home/");
    } else {
      EXPECT_EQ(paths.HelpFile, bin + "help/help.html");
      EXPECT_EQ(paths.DocumentDir, bin);
    }
  }
}

}  // namespace
