// The program's windows as assistive technology walks them: each window
// announced as what it is and named by its caption, no window inside a
// window, and a name on every control that takes the focus and on every
// button. The real-window test checks the same through AT-SPI; this one
// runs with every build.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QDir>
#include <QTemporaryDir>

#include "app/TAboutForm.h"
#include "app/TMainForm.h"
#include "app/TabuloApplication.h"
#include "settings/TOptionsForm.h"

namespace {

QString Describe(QAccessibleInterface* node) {
  QAccessibleInterface* parent = node->parent();
  QString where = parent ? parent->text(QAccessible::Name) : QString();
  if (QObject* o = node->object()) where += " / " + o->objectName();
  return QStringLiteral("role %1 in '%2'").arg(int(node->role())).arg(where);
}

// What a screen-reader user would stumble over below `node`. Tables are
// read through their table interface, so their cells are not walked.
void Walk(QAccessibleInterface* node, QStringList& problems, QStringList& names, int depth = 0) {
  if (depth > 30 || node->role() == QAccessible::Table) return;
  for (int i = 0; i < node->childCount(); ++i) {
    QAccessibleInterface* child = node->child(i);
    if (!child) continue;
    const QAccessible::Role role = child->role();
    const QString name = child->text(QAccessible::Name);
    names << name;
    if (role == QAccessible::Window || role == QAccessible::Dialog)
      problems << Describe(child) + " is announced as a window";
    if (child->state().focusable && name.isEmpty())
      problems << Describe(child) + " takes the focus but has no name";
    if (role == QAccessible::Button && name.isEmpty())
      problems << Describe(child) + " is an unnamed button";
    Walk(child, problems, names, depth + 1);
  }
}

TEST(AccessibilityTree, WindowsAreAnnouncedAsWindowsAndEveryControlIsNamed) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QDir(dir.path()).mkpath("database");
  TTabuloForms forms(dir.filePath("tabulo"));

  struct TCase {
    QWidget* Window;
    QAccessible::Role Role;
    QStringList Reached;  // names the walk must come across
  } cases[] = {
      {forms.MainForm.get(),
       QAccessible::Window,
       {"Datei", "Öffnen", "Datei öffnen", "Tabelle", "Neu"}},
      {forms.OptionsForm.get(),
       QAccessible::Dialog,
       {"Aktuell benutzes Trennzeichen", "Feld Delimiter", "Speichern", "Abbrechen"}},
      {forms.AboutForm.get(), QAccessible::Dialog, {"OK"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Window->objectName().toStdString());
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(c.Window);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), c.Role);
    EXPECT_EQ(window->text(QAccessible::Name), c.Window->windowTitle());
    QStringList problems, names;
    Walk(window, problems, names);
    EXPECT_EQ(problems, QStringList()) << problems.join("\n").toStdString();
    for (const QString& name : c.Reached) EXPECT_TRUE(names.contains(name)) << name.toStdString();
  }
}

}  // namespace
