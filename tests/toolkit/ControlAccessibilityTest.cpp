// What assistive technology is told about the control kinds: roles that say
// what a control is, and names a person would say.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QLineEdit>
#include <QVBoxLayout>

#include "toolkit/ControlAccessibility.h"
#include "toolkit/TComboBox.h"
#include "toolkit/TCustomForm.h"
#include "toolkit/TCustomPanel.h"
#include "toolkit/TDBNavigator.h"
#include "toolkit/TLabel.h"
#include "toolkit/TToolBar.h"

namespace {

QAccessibleInterface* Iface(QObject* o) { return QAccessible::queryAccessibleInterface(o); }

// The role follows the window flags (Qt::Window gives Window, the Qt::Dialog combination gives
// Dialog). The name is the window title and is read live, so a changed title shows at once.
TEST(ControlAccessibilityTest, FormsAreWindowsOrDialogsNamedByTheirCaption) {
  struct TCase {
    Qt::WindowFlags Flags;
    QString Caption;
    QAccessible::Role Role;
  } cases[] = {
      {Qt::Window, "Kavlor Tabulo V1.2", QAccessible::Window},
      {Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint, "Einstellungen",
       QAccessible::Dialog},
  };
  for (const TCase& c : cases) {
    TForm form;
    form.setWindowFlags(c.Flags);
    form.setWindowTitle(c.Caption);
    QAccessibleInterface* iface = Iface(&form);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), c.Role) << c.Caption.toStdString();
    EXPECT_EQ(iface->text(QAccessible::Name), c.Caption);
    form.setWindowTitle(c.Caption + " - a.csv");  // the caption changes with the document
    EXPECT_EQ(iface->text(QAccessible::Name), c.Caption + " - a.csv");
  }
  // A form made a dialog after its interface exists is a dialog from then on.
  TForm late;
  QAccessibleInterface* iface = Iface(&late);
  EXPECT_EQ(iface->role(), QAccessible::Window);
  late.setWindowFlags(Qt::Dialog);
  EXPECT_EQ(iface->role(), QAccessible::Dialog);
}

// Separators are added with tbsSeparator and a width of 8. They still count as toolbar children,
// but must report Separator. No child is focusable, and the real button takes its name from its
// hint.
TEST(ControlAccessibilityTest, ToolBarSeparatorsAreSeparatorsNotButtons) {
  TToolBar bar;
  bar.AddButton("ToolButton1", tbsSeparator, 8);
  TToolButton* open = bar.AddButton("ToolButton2");
  open->SetHint("Datei öffnen");
  bar.AddButton("ToolButton3", tbsSeparator, 8);
  EXPECT_EQ(Iface(&bar)->role(), QAccessible::ToolBar);
  ASSERT_EQ(Iface(&bar)->childCount(), 3);
  const QAccessible::Role roles[] = {QAccessible::Separator, QAccessible::Button,
                                     QAccessible::Separator};
  for (int i = 0; i < 3; ++i) {
    QAccessibleInterface* child = Iface(&bar)->child(i);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->role(), roles[i]) << i;
    EXPECT_FALSE(child->state().focusable) << i;
  }
  EXPECT_EQ(Iface(open)->text(QAccessible::Name), "Datei öffnen");
}

// The navigator is announced as a toolbar even though it sits inside a panel, and the panel itself
// as a pane.
TEST(ControlAccessibilityTest, PanelsAndTheNavigatorAreNotAnnouncedAsWindows) {
  TPanel panel;
  TDBNavigator navigator("DBNavigator1", &panel);
  EXPECT_EQ(Iface(&panel)->role(), QAccessible::Pane);
  EXPECT_EQ(Iface(&navigator)->role(), QAccessible::ToolBar);
}

// LabelledName drops a single "&", turns "&&" into "&", and strips a trailing colon together with
// the blank before it ("&Datei :" gives "Datei"). An "&" at the very end stays.
TEST(ControlAccessibilityTest, LabelledNameDropsMnemonicAndColon) {
  const std::pair<QString, QString> cases[] = {
      {"Aktuell benutzes Trennzeichen:", "Aktuell benutzes Trennzeichen"},
      {"Feld Delimiter", "Feld Delimiter"},
      {"&Datei :", "Datei"},
      {"Suchen && Ersetzen:", "Suchen & Ersetzen"},
      {"Ende&", "Ende&"},
  };
  for (const auto& [caption, name] : cases)
    EXPECT_EQ(LabelledName(caption), name) << caption.toStdString();
}

// An editable list named by its label: the list, its edit field and its
// drop-down all carry the label's words, and the value is what it shows.
TEST(ControlAccessibilityTest, AComboBoxIsNamedByItsLabelNotByItsValue) {
  TForm form;
  auto* layout = new QVBoxLayout(&form);
  auto* label = new TLabel("Label1", "Aktuell benutzes &Trennzeichen:", &form);
  auto* list = new TComboBox(&form);
  list->setEditable(true);
  list->addItems({";", "|", "Tab"});
  list->setCurrentIndex(2);
  layout->addWidget(label);
  layout->addWidget(list);
  // Linking the label to the list is what lets the list, and both of its children, take their name
  // from the label's caption after LabelledName removes "&" and ":".
  label->SetFocusControl(list);
  EXPECT_EQ(label->FocusControl(), list);

  QAccessibleInterface* combo = Iface(list);
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->role(), QAccessible::ComboBox);
  EXPECT_EQ(combo->text(QAccessible::Name), "Aktuell benutzes Trennzeichen");
  // The value is the shown item, "Tab" at index 2, kept apart from the name.
  EXPECT_EQ(combo->text(QAccessible::Value), "Tab");
  EXPECT_TRUE(combo->state().editable);
  EXPECT_FALSE(combo->state().expanded);
  // The drop-down view must be child 0 and the line edit child 1. indexOfChild and parent must
  // agree with that order in both directions.
  ASSERT_EQ(combo->childCount(), 2);
  QAccessibleInterface* popup = combo->child(0);
  QAccessibleInterface* edit = combo->child(1);
  ASSERT_NE(popup, nullptr);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(popup->object(), list->view());
  EXPECT_EQ(edit->object(), list->lineEdit());
  EXPECT_EQ(edit->role(), QAccessible::EditableText);
  EXPECT_EQ(combo->indexOfChild(popup), 0);
  EXPECT_EQ(combo->indexOfChild(edit), 1);
  EXPECT_EQ(edit->parent(), combo);
  for (QAccessibleInterface* child : {popup, edit})
    EXPECT_EQ(child->text(QAccessible::Name), "Aktuell benutzes Trennzeichen");
  // Labels tell assistive technology which control they label.
  const auto labelled = combo->relations(QAccessible::Label);
  ASSERT_EQ(labelled.size(), 1);
  EXPECT_EQ(labelled[0].first->object(), label);

  // Without a label the list still says something: the text it shows.
  TComboBox bare;
  bare.addItems({"keiner"});
  EXPECT_EQ(Iface(&bare)->text(QAccessible::Name), "keiner");
}

}  // namespace
