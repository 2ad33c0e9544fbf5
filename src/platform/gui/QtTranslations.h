#pragma once
// Qt's own texts in German: the file dialogs with their messages, the
// context menus of edit fields and the standard buttons come from Qt's
// translation catalogue, which the distribution ships separately. Without
// it the program still runs; its own texts are German anyway.
#include <QString>

// Loads the German catalogue of Qt's widgets from `directory` (empty: the
// directory the Qt installation keeps its translations in) and installs it
// on the application once. Returns whether it is installed now.
bool InstallQtTranslations(const QString& directory = QString());
