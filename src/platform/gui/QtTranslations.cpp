#include "platform/gui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

bool InstallQtTranslations(const QString& directory) {
  static QTranslator* installed = nullptr;
  if (installed) return true;
  const QString dir =
      directory.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : directory;
  auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
  // "qtbase" holds the widgets' texts; "qt" is the meta catalogue that
  // older installations ship instead.
  if (!translator->load(QStringLiteral("qtbase_de"), dir) &&
      !translator->load(QStringLiteral("qt_de"), dir))
    return false;
  if (!QCoreApplication::installTranslator(translator.get())) return false;
  installed = translator.release();
  return true;
}
