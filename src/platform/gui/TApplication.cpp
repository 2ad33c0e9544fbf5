/*
 * Sets up the application's look, and turns exceptions that escape a command into the general
 * error box, both during event delivery through notify and for direct calls through RunGuarded.
 */
#include "platform/gui/TApplication.h"

#include <exception>
#include <new>

#include "platform/core/MessageBoxes.h"
#include "platform/core/TabuloError.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/QtTranslations.h"
#include "platform/gui/SystemColors.h"

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

void TApplication::SetUpLook() {
  // The style comes first because setting a style can reset the application palette to its
  // defaults, which would undo the palette installed next.
  QApplication::setStyle(QStringLiteral("Windows"));
  ApplySystemPalette();
  InstallFontSubstitutions();
  InstallQtTranslations();
}

void RunGuarded(const std::function<void()>& command) {
  try {
    command();
  } catch (const ETabuloError& e) {
    ShowGeneralError(e.message());
  } catch (const std::bad_alloc&) {
    ShowGeneralError(
        QStringLiteral("Nicht genügend Arbeitsspeicher: Der Vorgang wurde abgebrochen."));
  } catch (const std::exception& e) {
    // A library's own text only in parentheses, for diagnosis.
    ShowGeneralError(QStringLiteral("Unerwarteter Fehler: Der Vorgang wurde abgebrochen. (%1)")
                         .arg(QString::fromLocal8Bit(e.what())));
  }
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  bool result = false;
  // When an exception is caught, result stays false, so the event counts as not handled.
  RunGuarded([&] { result = QApplication::notify(receiver, event); });
  return result;
}
