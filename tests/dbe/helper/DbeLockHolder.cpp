// Plays a second running Tabulo for the lock tests.
//   dbe_lock_holder PROGRAMDIR [create]
// Takes PROGRAMDIR as network control directory and prints "locked" or
// "refused: <message>". With "create" it then creates and opens the work
// table in PROGRAMDIR/database/ and prints "open". It holds everything until
// its standard input closes.
#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <iostream>
#include <string>

#include "dbe/TSession.h"
#include "dbe/TTable.h"
#include "platform/core/TabuloError.h"
#include "table/WorkTable.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2) return 2;
  const QString programDir = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + "/";
  try {
    TSession::Default().SetNetFileDir(programDir);
  } catch (const ETabuloError& e) {
    std::printf("refused: %s\n", e.message().toUtf8().constData());
    std::fflush(stdout);
    return 0;
  }
  std::printf("locked\n");
  TTable table;
  if (argc > 2 && std::string(argv[2]) == "create") {
    const QString databaseDir = programDir + "database/";
    if (!CreateWorkTable("database", 2, databaseDir)) return 3;
    OpenWorkTable(table, databaseDir, "database");
    table.Append();
    table.FieldByName("Feld1").SetAsString("kept");
    table.Post();
    std::printf("open\n");
  }
  std::fflush(stdout);
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  return 0;
}
