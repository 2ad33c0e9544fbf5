// Qt's own texts come in German: the file dialogs with their missing-file
// message and the context menu of edit fields. Each case first takes the
// English baseline Qt shows without the catalogue, so the check is known
// to catch those texts, then installs the catalogue as the program does.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "platform/gui/QtTranslations.h"

namespace {

QString Plain(QString text) { return text.remove('&').trimmed(); }

// Texts of Qt's file dialog and edit-field menu as Qt writes them.
const QSet<QString>& EnglishTexts() {
  static const QSet<QString> texts = {"Look in:",
                                      "File name:",
                                      "Files of type:",
                                      "Open",
                                      "Save",
                                      "Save As",
                                      "Cancel",
                                      "Back",
                                      "Forward",
                                      "Parent Directory",
                                      "Create New Folder",
                                      "List View",
                                      "Detail View",
                                      "Size",
                                      "Type",
                                      "Kind",
                                      "Date Modified",
                                      "My Computer",
                                      "Undo",
                                      "Redo",
                                      "Cut",
                                      "Copy",
                                      "Paste",
                                      "Delete",
                                      "Select All",
                                      "File not found.",
                                      "Please verify the correct file name was given.",
                                      "Rename",
                                      "Show hidden files",
                                      "New Folder"};
  return texts;
}

QStringList VisibleTexts(QWidget* root) {
  QStringList out;
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (auto* l = qobject_cast<QLabel*>(w)) out << l->text().split('\n');
    if (auto* b = qobject_cast<QAbstractButton*>(w)) out << b->text() << b->toolTip();
    out << w->accessibleName();
    if (auto* h = qobject_cast<QHeaderView*>(w); h && h->model())
      for (int i = 0; i < h->count(); ++i)
        out << h->model()->headerData(i, h->orientation()).toString();
  }
  return out;
}

QStringList EnglishIn(const QStringList& texts) {
  QStringList found;
  for (const QString& t : texts)
    if (EnglishTexts().contains(Plain(t))) found << t;
  return found;
}

// The open dialog's texts, and the message it gives for a typed name that
// does not exist.
QStringList OpenDialogTexts(const QString& dir) {
  QFileDialog dialog(nullptr, "Öffnen", dir, "CSV-Dateien (*.csv)");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.show();
  QApplication::processEvents();
  QStringList texts = VisibleTexts(&dialog);
  QString message;
  QTimer::singleShot(0, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      message = box->text();
      texts << VisibleTexts(box);
      box->done(0);
    }
  });
  auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
  EXPECT_NE(name, nullptr);
  if (!name) return texts;
  name->setText("fehlt.csv");
  QMetaObject::invokeMethod(&dialog, "accept");
  EXPECT_FALSE(message.isEmpty()) << "no missing-file message";
  texts << message.split('\n');
  return texts;
}

QStringList EditMenuTexts() {
  QLineEdit edit("Wert");
  std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
  QStringList texts;
  for (QAction* a : menu->actions())
    if (!a->isSeparator()) texts << a->text();
  return texts;
}

TEST(QtTranslationsTest, FileDialogAndEditMenuSpeakGerman) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());

  // Where the catalogue is missing the program goes on in English for Qt's
  // texts: the check sees that.
  EXPECT_FALSE(InstallQtTranslations(dir.path()));
  EXPECT_FALSE(EnglishIn(OpenDialogTexts(dir.path())).isEmpty());
  EXPECT_FALSE(EnglishIn(EditMenuTexts()).isEmpty());

  ASSERT_TRUE(InstallQtTranslations())
      << "Qt's German catalogue is not installed (scripts/install-deps.sh)";
  const QStringList dialog = OpenDialogTexts(dir.path());
  EXPECT_EQ(EnglishIn(dialog), QStringList()) << dialog.join(" | ").toStdString();
  const QStringList menu = EditMenuTexts();
  EXPECT_EQ(EnglishIn(menu), QStringList()) << menu.join(" | ").toStdString();
  EXPECT_TRUE(InstallQtTranslations());  // once is enough
}

}  // namespace
