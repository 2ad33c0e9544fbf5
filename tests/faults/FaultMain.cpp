// The fault suite's program: enters a private mount namespace while it is
// the only thread, then runs the cases in one QApplication. Started with
// --save-child it is instead the program that a case kills while it saves.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstring>

#include "faults/FaultSupport.h"
#include "platform/gui/Fonts.h"

int RunSaveChild(const QString& programDir, const QString& file);

int main(int argc, char** argv) {
  const bool saveChild = argc == 4 && std::strcmp(argv[1], "--save-child") == 0;
  if (!saveChild) Faults::EnterMountNamespace();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  QApplication app(argc, argv);
  QApplication::setStyle("Windows");
  InstallFontSubstitutions();
  if (saveChild)
    return RunSaveChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
