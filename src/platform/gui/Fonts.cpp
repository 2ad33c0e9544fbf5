/*
 * Registers fallback faces for Windows font names in QFont's substitution table, and maps an
 * integer quality to a font style strategy.
 */
#include "platform/gui/Fonts.h"

#include <QFont>
#include <QStringList>

void InstallFontSubstitutions() {
  const QStringList sans = {"Liberation Sans", "DejaVu Sans"};
  QFont::insertSubstitutions("Microsoft Sans Serif", sans);
  QFont::insertSubstitutions("MS Sans Serif", sans);
  // Tahoma tries DejaVu Sans first, the reverse of the order used for the other names.
  QFont::insertSubstitutions("Tahoma", {"DejaVu Sans", "Liberation Sans"});
  QFont::insertSubstitutions("Arial", sans);
}

void SetFontQuality(QFont& font, int quality) {
  if (quality == 1)
    font.setStyleStrategy(QFont::PreferAntialias);
  else if (quality == 0)
    font.setStyleStrategy(QFont::NoAntialias);
}
