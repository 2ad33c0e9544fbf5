#include "app/TabuloApplication.h"

#include <QApplication>
#include <QMainWindow>

#include "platform/gui/Fonts.h"

int RunTabulo(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Tabulo");
  QApplication::setStyle("Windows");
  InstallFontSubstitutions();
  QMainWindow window;
  window.setWindowTitle("Kavlor Tabulo V1.2");
  window.resize(867, 530);
  window.show();
  return app.exec();
}
