#pragma once
// The application object. An error a command lets escape ends that command
// only: it is shown in the general error box and the program goes on.
#include <QApplication>
#include <functional>

class TApplication : public QApplication {
  Q_OBJECT
 public:
  TApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;

  // Style, palette, fonts and Qt's own texts in German, as the program
  // uses them.
  static void SetUpLook();
};

// Runs `command`, showing what it throws in the general error box. For code
// that runs outside event delivery (tests call handlers directly).
void RunGuarded(const std::function<void()>& command);
