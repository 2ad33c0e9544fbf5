// The theming component, its manager and the control subclass records on
// small forms built from the toolkit's control kinds.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QSet>
#include <QStyleOptionToolButton>
#include <QTest>
#include <memory>

#include "common/TestSupport.h"
#include "toolkit/TButton.h"
#include "toolkit/TComboBox.h"
#include "toolkit/TControlProps.h"
#include "toolkit/TCustomForm.h"
#include "toolkit/TCustomGroupBox.h"
#include "toolkit/TCustomPanel.h"
#include "toolkit/TDBNavigator.h"
#include "toolkit/TEdit.h"
#include "toolkit/TLabel.h"
#include "toolkit/TListBox.h"
#include "toolkit/TMemo.h"
#include "toolkit/TMenuItem.h"
#include "toolkit/TProgressBar.h"
#include "toolkit/TSpeedButton.h"
#include "toolkit/TToolBar.h"
#include "xpstyle/TControlSubClass.h"
#include "xpstyle/TXPStyle.h"
#include "xpstyle/TXPStyleManager.h"
#include "xpstyle/XPProxyStyle.h"

// A popup menu component as the class library has it (the program uses
// none; the theme hooks it all the same).
class TPopupMenu : public QMenu {
  Q_OBJECT
 public:
  using QMenu::QMenu;
};

// gtest uses this overload to print a QSet when a comparison fails. The names are copied into a
// list and sorted so the failure message does not depend on the set's hash order.
void PrintTo(const QSet<QString>& set, std::ostream* os) {
  QStringList list(set.begin(), set.end());
  list.sort();
  *os << "{" << list.join(", ").toStdString() << "}";
}

namespace {

// A speed button that counts its own paintings.
class TCountingSpeedButton : public TSpeedButton {
 public:
  using TSpeedButton::TSpeedButton;
  // Counts how often this button's own paintEvent ran. GraphicControlsNeverPaintThemselves expects
  // 0 while the button is themed and 1 after the component is gone.
  int OwnPaints = 0;

 protected:
  // Counts first, then forwards, so the button still paints as a plain speed button would.
  void paintEvent(QPaintEvent* e) override {
    ++OwnPaints;
    TSpeedButton::paintEvent(e);
  }
};

// Creates a T as a child of `parent`, so Qt's parent ownership deletes it with the form. It also
// sets the name used by Themed and Listing, and the geometry, which defaults to 60x21 at the
// origin.
template <typename T>
T* Make(QWidget* parent, const char* name, QRect geometry = QRect(0, 0, 60, 21)) {
  auto* w = new T(parent);
  w->setObjectName(name);
  w->setGeometry(geometry);
  return w;
}

// A form with one control of each kind: most on a panel, some on a group
// box and on the form itself, plus a navigator, a tool bar and a menu.
struct TSmallForm {
  // Only the form is owned here. Every control below is its descendant, so the raw pointers stay
  // valid only while Form lives.
  std::unique_ptr<TForm> Form = std::make_unique<TForm>();
  TPanel* Panel;
  TEdit* Edit;
  TComboBox* Combo;
  TListBox* List;
  TMemo* Memo;
  TButton* Button;
  TBitBtn* BitBtn;
  // Uses the counting subclass so tests can see whether the button's own painting was bypassed.
  TCountingSpeedButton* Speed;
  TProgressBar* Progress;
  TGroupBox* Group;
  TEdit* GroupEdit;
  TEdit* FormEdit;
  TLabel* Label;
  TDBNavigator* Navigator;
  TToolBar* Bar;
  // A bar with no buttons. MenusAndToolBarsAreHookedAndUnhooked expects it to become flat but to
  // get no custom-draw handler.
  TToolBar* EmptyBar;
  TMainMenu* Menu;
  // File holds Open, Recent and Quit, and Recent holds RecentOne, giving one nested submenu for
  // the menu-hook tests.
  TMenuItem *File, *Open, *Recent, *RecentOne, *Quit;

  // The parent of each control decides which container flag applies to it. Edit through Speed and
  // Progress sit on the panel, GroupEdit sits on the group box, and FormEdit, Label, Navigator,
  // the bars and the menu sit on the form itself. The ApplyToForm table depends on this layout.
  explicit TSmallForm(const char* name = "SmallForm") {
    Form->setObjectName(name);
    Form->resize(400, 300);
    Panel = Make<TPanel>(Form.get(), "Panel", QRect(0, 30, 300, 120));
    Edit = Make<TEdit>(Panel, "Edit");
    Combo = Make<TComboBox>(Panel, "Combo", QRect(70, 0, 60, 21));
    List = Make<TListBox>(Panel, "List", QRect(0, 30, 60, 40));
    Memo = Make<TMemo>(Panel, "Memo", QRect(70, 30, 60, 40));
    Button = Make<TButton>(Panel, "Button", QRect(140, 0, 60, 23));
    BitBtn = Make<TBitBtn>(Panel, "BitBtn", QRect(140, 30, 60, 23));
    Speed = Make<TCountingSpeedButton>(Panel, "Speed", QRect(210, 0, 23, 22));
    Progress = Make<TProgressBar>(Panel, "Progress", QRect(0, 80, 100, 16));
    Group = Make<TGroupBox>(Form.get(), "Group", QRect(0, 160, 150, 60));
    GroupEdit = Make<TEdit>(Group, "GroupEdit", QRect(10, 20, 60, 21));
    FormEdit = Make<TEdit>(Form.get(), "FormEdit", QRect(160, 160, 60, 21));
    Label = Make<TLabel>(Form.get(), "Label", QRect(160, 190, 60, 13));
    Navigator = Make<TDBNavigator>(Form.get(), "Navigator", QRect(0, 230, 240, 25));
    Bar = Make<TToolBar>(Form.get(), "Bar", QRect(0, 0, 200, 27));
    Bar->AddButton("BarButton1");
    Bar->AddButton("BarSeparator", tbsSeparator, 8);
    EmptyBar = Make<TToolBar>(Form.get(), "EmptyBar", QRect(200, 0, 100, 27));
    Menu = Make<TMainMenu>(Form.get(), "Menu", QRect(0, 0, 400, 19));
    // Add takes the object name first and the caption second. Tests compare object names
    // ("Datei1", "ffnen1") in draw order and check captions such as "&Datei" separately.
    File = Menu->Add("Datei1", "&Datei");
    Open = File->Add("ffnen1", "Ö&ffnen");
    Recent = File->Add("Recent1", "Zuletzt");
    RecentOne = Recent->Add("RecentOne1", "eins");
    Quit = File->Add("Programmbeenden1", "Programm &beenden");
  }

  // The names of the controls that run a record of `style` (the
  // navigator's own buttons are counted apart).
  QSet<QString> Themed(const TXPStyle* style) const {
    // Walks every descendant of the form, since findChildren is recursive by default. It keeps the
    // object name of each widget whose record belongs to `style`. A record owned by another
    // component does not count, which lets the manager tests tell components apart.
    QSet<QString> names;
    for (QWidget* w : Form->findChildren<QWidget*>()) {
      // Only direct children of the navigator are skipped. Those are its buttons, which
      // ThemedNavButtons counts instead.
      if (w->parent() == Navigator) continue;
      const TControlSubClass* r = TControlSubClass::RecordOf(w);
      if (r && r->Component == style) names.insert(w->objectName());
    }
    return names;
  }
};

// Builds the expected-name set for comparisons; duplicate names would collapse into one entry.
QSet<QString> Names(std::initializer_list<const char*> names) {
  QSet<QString> set;
  for (const char* n : names) set.insert(n);
  return set;
}

// Navigator buttons carry no names of their own; count them apart.
int ThemedNavButtons(const TSmallForm& f, const TXPStyle* style) {
  // Counts the navigator's TNavButton descendants whose record belongs to `style`. The table cases
  // expect either none or all 10 of them.
  int n = 0;
  for (TNavButton* b : f.Navigator->findChildren<TNavButton*>()) {
    const TControlSubClass* r = TControlSubClass::RecordOf(b);
    if (r && r->Component == style) ++n;
  }
  return n;
}

// A fresh component owned by a form starts inactive with the listed property values. Its working
// colours are already computed, and it hooks nothing. Constructing it leaves ManagerInstance set,
// and destroying this only component resets ManagerInstance to null.
TEST(XPStyle, ConstructorDefaults) {
  TSmallForm f;
  auto style = std::make_unique<TXPStyle>(f.Form.get());
  EXPECT_EQ(style->Form(), f.Form.get());
  EXPECT_EQ(style->DimLevel(), 30);
  EXPECT_EQ(style->GrayLevel(), 10);
  EXPECT_EQ(style->Font().Font.family(), QString("Tahoma"));
  EXPECT_EQ(style->Font().Font.pixelSize(), 11);
  EXPECT_EQ(style->Font().Color, clMenuTextValue);
  EXPECT_EQ(style->Color(), 0xFF00000Fu);
  EXPECT_FALSE(style->DrawMenuBar());
  EXPECT_EQ(style->IconBackColor(), 0xFF00000Fu);
  EXPECT_EQ(style->MenuBarColor(), 0xFF00000Fu);
  EXPECT_EQ(style->SelectColor(), 0xFF00000Du);
  EXPECT_EQ(style->SelectBorderColor(), 0xFF00000Du);
  // The select font colour defaults to the font's own colour rather than to a separate constant.
  EXPECT_EQ(style->SelectFontColor(), style->Font().Color);
  EXPECT_EQ(style->DisabledColor(), 0xFF000003u);
  EXPECT_EQ(style->SeparatorColor(), 0xFF00000Fu);
  EXPECT_EQ(style->CheckedColor(), 0xFF00000Du);
  EXPECT_EQ(style->IconWidth(), 24);
  EXPECT_TRUE(style->DrawSelect());
  EXPECT_TRUE(style->UseSystemColors());
  EXPECT_FALSE(style->UseDimColor());
  EXPECT_FALSE(style->OverrideOwnerDraw());
  EXPECT_FALSE(style->Gradient());
  EXPECT_FALSE(style->FlatMenu());
  EXPECT_FALSE(style->AutoDetect());
  EXPECT_EQ(style->XPContainers().ToBits(), 0x3FF);
  EXPECT_EQ(style->XPControls().ToBits(), 0x7FFFFFu);
  EXPECT_FALSE(style->Active());
  EXPECT_FALSE(style->DisableSubclassing());
  // The working colours are computed at once, against the form.
  EXPECT_FALSE(style->ColorsChanged);
  EXPECT_TRUE(style->HighColor);
  EXPECT_EQ(style->WorkColor, RGBColor(252, 252, 250));
  EXPECT_EQ(style->ControlTintLevel, 16);
  EXPECT_EQ(style->ControlHotTintLevel, 40);
  EXPECT_TRUE(style->IsNT);
  EXPECT_TRUE(style->IsWinXP);
  EXPECT_FALSE(style->IsWin2000);
  // Nothing is hooked while inactive.
  EXPECT_TRUE(f.Themed(style.get()).isEmpty());
  // The manager's lifetime follows the components: it exists while this component does and is
  // cleared right after reset.
  EXPECT_NE(ManagerInstance, nullptr);
  style.reset();
  EXPECT_EQ(ManagerInstance, nullptr);
}

TEST(XPStyle, OwnerMustBeAFormOrNothing) {
  // The owner may be a form or null. Both a plain QObject and a plain QWidget are rejected with
  // EInvalidCast.
  QObject plainObject;
  QWidget plainWidget;
  EXPECT_THROW(TXPStyle{&plainObject}, EInvalidCast);
  EXPECT_THROW(TXPStyle{&plainWidget}, EInvalidCast);
  // A rejected construction must leave no child object behind on the would-be owner.
  EXPECT_TRUE(plainObject.children().isEmpty());
  // With no owner, activation has nothing to hook, but the Active flag is still stored and
  // reported.
  TXPStyle ownerless(nullptr);
  EXPECT_EQ(ownerless.Form(), nullptr);
  ownerless.SetActive(true);  // nothing to hook
  EXPECT_TRUE(ownerless.Active());
}

// Each of the nine colour setters must raise ColorsChanged. SetUseSystemColors, SetDimLevel and
// SetIconWidth must leave it clear.
TEST(XPStyle, SettersMarkColoursChangedExceptUseSystemColors) {
  TXPStyle style(nullptr);
  using TSetter = void (TXPStyle::*)(TColor);
  // A pointer-to-member table lets the loop call every TColor setter the same way.
  const TSetter setters[] = {
      &TXPStyle::SetColor,         &TXPStyle::SetIconBackColor,     &TXPStyle::SetMenuBarColor,
      &TXPStyle::SetSelectColor,   &TXPStyle::SetSelectBorderColor, &TXPStyle::SetSelectFontColor,
      &TXPStyle::SetDisabledColor, &TXPStyle::SetSeparatorColor,    &TXPStyle::SetCheckedColor};
  for (TSetter setter : setters) {
    // The flag is cleared before each call, so every setter is checked on its own.
    style.ColorsChanged = false;
    (style.*setter)(RGBColor(1, 2, 3));
    EXPECT_TRUE(style.ColorsChanged);
  }
  EXPECT_EQ(style.CheckedColor(), RGBColor(1, 2, 3));
  style.ColorsChanged = false;
  style.SetUseSystemColors(false);
  // Switching system colours off does not count as a colour change, even though it alters how work
  // colours are chosen.
  EXPECT_FALSE(style.ColorsChanged);
  EXPECT_FALSE(style.UseSystemColors());
  style.SetDimLevel(55);
  style.SetIconWidth(30);
  EXPECT_EQ(style.DimLevel(), 55);
  EXPECT_EQ(style.IconWidth(), 30);
  EXPECT_FALSE(style.ColorsChanged);
}

TEST(XPStyle, WorkColorsWithSystemColorsInBothDepths) {
  // ComputeWorkColors has one overload taking a bit depth and one reading the depth from a canvas.
  // With system colours, a depth of 32 gives the blended high-colour values checked below.
  TXPStyle style(nullptr);
  style.ComputeWorkColors(32);
  EXPECT_TRUE(style.HighColor);
  EXPECT_EQ(style.WorkColor, RGBColor(252, 252, 250));
  EXPECT_EQ(style.WorkIconBackColor, RGBColor(239, 237, 222));
  EXPECT_EQ(style.WorkSelectColor, RGBColor(189, 207, 236));
  EXPECT_EQ(style.WorkSelectBorderColor, clHighlightValue);
  EXPECT_EQ(style.WorkMenuBarColor, clBtnFaceValue);
  EXPECT_EQ(style.WorkDisabledColor, RGBColor(180, 177, 163));
  EXPECT_EQ(style.WorkSeparatorColor, RGBColor(193, 190, 179));
  EXPECT_EQ(style.WorkCheckedColor, clHighlightValue);
  EXPECT_EQ(style.WorkCheckedAreaColor, RGBColor(214, 225, 243));
  EXPECT_EQ(style.WorkCheckedAreaSelectColor, RGBColor(152, 180, 226));
  EXPECT_EQ(style.WorkSelectFontColor, style.Font().Color);
  EXPECT_EQ(style.MenuBorderColor, RGBColor(146, 145, 126));
  EXPECT_EQ(style.MenuShadowColor, RGBColor(160, 159, 140));

  QImage image = NewBitmap(2, 2);
  TCanvas canvas(&image);
  // Forces the canvas to report 8 bits, so the low-colour branch is taken whatever the image's
  // real format is.
  canvas.SetBitsPerPixel(8);
  style.ColorsChanged = true;
  // The canvas overload also clears ColorsChanged, which the depth overload is not checked for.
  style.ComputeWorkColors(canvas);
  EXPECT_FALSE(style.ColorsChanged);
  EXPECT_FALSE(style.HighColor);
  EXPECT_EQ(style.WorkColor, clWhite);
  EXPECT_EQ(style.WorkIconBackColor, clBtnFaceValue);
  EXPECT_EQ(style.WorkSelectColor, clWhite);
  EXPECT_EQ(style.WorkSelectBorderColor, clHighlightValue);
  EXPECT_EQ(style.WorkMenuBarColor, clBtnFaceValue);
  EXPECT_EQ(style.WorkDisabledColor, clBtnShadowValue);
  EXPECT_EQ(style.WorkSeparatorColor, clBtnShadowValue);
  EXPECT_EQ(style.WorkCheckedColor, clHighlightValue);
  EXPECT_EQ(style.WorkCheckedAreaColor, clWhite);
  EXPECT_EQ(style.WorkCheckedAreaSelectColor, clWhite);
  EXPECT_EQ(style.MenuBorderColor, clBtnShadowValue);
  EXPECT_EQ(style.MenuShadowColor, clBtnShadowValue);
}

TEST(XPStyle, WorkColorsFromThePropertiesInBothDepths) {
  // With system colours off, the work colours copy the properties at every depth. Only the select
  // and checked-area colours still depend on UseDimColor and on the depth, and the menu border
  // follows the depth alone.
  TXPStyle style(nullptr);
  style.SetUseSystemColors(false);
  style.SetColor(RGBColor(1, 1, 1));
  style.SetIconBackColor(RGBColor(2, 2, 2));
  style.SetSelectBorderColor(RGBColor(3, 3, 3));
  style.SetSelectFontColor(RGBColor(4, 4, 4));
  style.SetMenuBarColor(RGBColor(5, 5, 5));
  style.SetDisabledColor(RGBColor(6, 6, 6));
  style.SetCheckedColor(RGBColor(7, 7, 7));
  style.SetSeparatorColor(RGBColor(8, 8, 8));

  auto expectProperties = [&style] {
    EXPECT_EQ(style.WorkColor, RGBColor(1, 1, 1));
    EXPECT_EQ(style.WorkIconBackColor, RGBColor(2, 2, 2));
    EXPECT_EQ(style.WorkSelectBorderColor, RGBColor(3, 3, 3));
    EXPECT_EQ(style.WorkSelectFontColor, RGBColor(4, 4, 4));
    EXPECT_EQ(style.WorkMenuBarColor, RGBColor(5, 5, 5));
    EXPECT_EQ(style.WorkDisabledColor, RGBColor(6, 6, 6));
    EXPECT_EQ(style.WorkCheckedColor, RGBColor(7, 7, 7));
    EXPECT_EQ(style.WorkSeparatorColor, RGBColor(8, 8, 8));
  };

  style.ComputeWorkColors(32);  // high colour, no dimming: the select colour as it is
  expectProperties();
  EXPECT_EQ(style.WorkSelectColor, clHighlightValue);
  EXPECT_EQ(style.WorkCheckedAreaColor, clHighlightValue);
  EXPECT_EQ(style.WorkCheckedAreaSelectColor, clHighlightValue);
  EXPECT_EQ(style.MenuBorderColor, RGBColor(146, 145, 126));

  // UseDimColor makes a high-colour depth (24 here) produce the same blended select and
  // checked-area colours that the system-colour path uses.
  style.SetUseDimColor(true);
  style.ComputeWorkColors(24);
  expectProperties();
  EXPECT_EQ(style.WorkSelectColor, RGBColor(189, 207, 236));
  EXPECT_EQ(style.WorkCheckedAreaColor, RGBColor(214, 225, 243));
  EXPECT_EQ(style.WorkCheckedAreaSelectColor, RGBColor(152, 180, 226));

  style.ComputeWorkColors(15);  // not above 15 bits: low colour
  expectProperties();
  EXPECT_FALSE(style.HighColor);
  // At low colour the dim setting no longer applies. The select colour falls back to the highlight
  // value, and the checked areas use white and silver.
  EXPECT_EQ(style.WorkSelectColor, clHighlightValue);
  EXPECT_EQ(style.WorkCheckedAreaColor, clWhite);
  EXPECT_EQ(style.WorkCheckedAreaSelectColor, clSilver);
  EXPECT_EQ(style.MenuBorderColor, clBtnShadowValue);
  EXPECT_EQ(style.MenuShadowColor, clBtnShadowValue);
}

// ---- Which controls get a record ----

enum TTagOn { NoTag, TagOnEdit, TagOnPanel, TagOnForm, TagOnGroup };

// One row of the application table. Name labels the test. Controls and Containers are handed to
// the component. Tag999 says where the opt-out tag is placed before activation. Expected is
// compared with Themed, and NavButtonsExpected with ThemedNavButtons.
struct TApplyCase {
  const char* Name;
  TXPControls Controls;
  TXPContainers Containers;
  TTagOn Tag999;
  QSet<QString> Expected;
  int NavButtonsExpected;
};

// Prints only the case name, so gtest's parameter listing stays short.
void PrintTo(const TApplyCase& tc, std::ostream* os) { *os << tc.Name; }

// Parameterised fixture for the ApplyToForm table below.
class ApplyToForm : public ::testing::TestWithParam<TApplyCase> {};

// Each case tags, configures and activates a component on a fresh form. It then checks which
// controls got records, re-applies to catch double wrapping, and destroys the component to check
// that every record is gone.
TEST_P(ApplyToForm, RecordsFollowTheTablesAndTags) {
  const TApplyCase& tc = GetParam();
  TSmallForm f;
  // The tag must be in place before SetActive, since activation is when records are made.
  switch (tc.Tag999) {
    case TagOnEdit:
      SetTag(f.Edit, 999);
      break;
    case TagOnPanel:
      SetTag(f.Panel, 999);
      break;
    case TagOnForm:
      SetTag(f.Form.get(), 999);
      break;
    case TagOnGroup:
      SetTag(f.Group, 999);
      break;
    case NoTag:
      break;
  }
  auto style = std::make_unique<TXPStyle>(f.Form.get());
  style->SetXPControls(tc.Controls);
  style->SetXPContainers(tc.Containers);
  style->SetActive(true);
  EXPECT_EQ((f.Themed(style.get())), tc.Expected);
  EXPECT_EQ(ThemedNavButtons(f, style.get()), tc.NavButtonsExpected);

  // Applying again never wraps a control twice.
  const qsizetype records = style->SubClassRecords().size();
  // A second pass over the same form must reuse the existing records. The unchanged record count
  // catches any control wrapped twice.
  style->ApplyToOwnedComponents(f.Form.get(), true, true);
  EXPECT_EQ(style->SubClassRecords().size(), records);

  // Destroying the component gives every control its own behaviour back.
  QList<QWidget*> controls = f.Form->findChildren<QWidget*>();
  // Destroying the component must drop every record at once, unlike SetActive(false), which waits
  // for each control's next event.
  style.reset();
  for (QWidget* w : controls)
    EXPECT_EQ(TControlSubClass::RecordOf(w), nullptr) << w->objectName().toStdString();
}

// All control kinds except xcButton and xcBitBtn; used for the "MainFormValues" and opt-out rows.
const TXPControls MainFormControls = XPControlsAll.Without(xcButton).Without(xcBitBtn);
// The names expected with every kind and container on. Label, Bar, EmptyBar and Menu never appear
// because they get no record, and the navigator's buttons are counted separately.
const QSet<QString> AllControls =
    Names({"Panel", "Edit", "Combo", "List", "Memo", "Button", "BitBtn", "Speed", "Progress",
           "Group", "GroupEdit", "FormEdit", "Navigator"});

// The tag on a control excludes that control. The tag on a parent excludes only its direct
// children: tagging the form drops Panel, Group, FormEdit and Navigator, while their own children
// stay themed. "SpeedButtonsOnPanels" still expects all 10 navigator buttons although the
// navigator sits on the form. xcMiscEdit alone matches no control here, and an empty container set
// themes nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, ApplyToForm,
    ::testing::Values(
        TApplyCase{"Everything", XPControlsAll, XPContainersAll, NoTag, AllControls, 10},
        TApplyCase{"MainFormValues", MainFormControls, XPContainersAll, NoTag,
                   Names({"Panel", "Edit", "Combo", "List", "Memo", "Speed", "Progress", "Group",
                          "GroupEdit", "FormEdit", "Navigator"}),
                   10},
        TApplyCase{"EditsOnly", TXPControls{xcEdit}, XPContainersAll, NoTag,
                   Names({"Edit", "GroupEdit", "FormEdit"}), 0},
        TApplyCase{"MiscEditThemesNothing", TXPControls{xcMiscEdit}, XPContainersAll, NoTag, {}, 0},
        TApplyCase{"NothingWithoutContainers", XPControlsAll, TXPContainers{}, NoTag, {}, 0},
        TApplyCase{"EditsOnPanels", TXPControls{xcEdit}, TXPContainers{xccPanel}, NoTag,
                   Names({"Edit"}), 0},
        TApplyCase{"EditsOnGroupBoxes", TXPControls{xcEdit}, TXPContainers{xccGroupBox}, NoTag,
                   Names({"GroupEdit"}), 0},
        TApplyCase{"EditsOnTheForm", TXPControls{xcEdit}, TXPContainers{xccForm}, NoTag,
                   Names({"FormEdit"}), 0},
        TApplyCase{"SpeedButtonsOnPanels", TXPControls{xcSpeedButton}, TXPContainers{xccPanel},
                   NoTag, Names({"Speed"}), 10},
        TApplyCase{"OptOutOnTheControl", TXPControls{xcEdit}, XPContainersAll, TagOnEdit,
                   Names({"GroupEdit", "FormEdit"}), 0},
        TApplyCase{"OptOutOnTheParent", MainFormControls, XPContainersAll, TagOnPanel,
                   Names({"Group", "GroupEdit", "FormEdit", "Navigator"}), 10},
        TApplyCase{"OptOutOnTheGroupBox", TXPControls{xcEdit, xcGroupBox}, XPContainersAll,
                   TagOnGroup, Names({"Edit", "FormEdit"}), 0},
        TApplyCase{"OptOutOnTheForm", MainFormControls, XPContainersAll, TagOnForm,
                   Names({"Edit", "Combo", "List", "Memo", "Speed", "Progress", "GroupEdit"}), 10}),
    TestSupport::TCaseName());

// Activation turns the main menu to owner drawing, fills empty draw and measure events of items,
// and makes tool bars flat with a custom-draw handler. Deactivation removes only what the
// component installed. A handler assigned by other code survives both steps, and Flat is not
// turned back off.
TEST(XPStyle, MenusAndToolBarsAreHookedAndUnhooked) {
  TSmallForm f;
  // The tag on Recent keeps Recent's own events untouched, but RecentOne below it is still hooked.
  SetTag(f.Recent, 999);
  bool foreignCalled = false;
  // A handler assigned before activation stands for another object's code. It must still be the
  // one called afterwards.
  f.Quit->OnDrawItem = [&foreignCalled](TMenuItem*, QPainter*, const QRect&, bool) {
    foreignCalled = true;
  };
  TXPStyle style(f.Form.get());
  style.SetActive(true);

  EXPECT_TRUE(f.Menu->OwnerDraw());
  for (TMenuItem* item : {f.File, f.Open, f.RecentOne}) {
    EXPECT_TRUE(item->OnDrawItem) << item->objectName().toStdString();
    EXPECT_TRUE(item->OnMeasureItem) << item->objectName().toStdString();
  }
  // Tag 999 keeps the item's own (empty) events; its sub-items are hooked.
  EXPECT_FALSE(f.Recent->OnDrawItem);
  EXPECT_FALSE(f.Recent->OnMeasureItem);
  // An assigned handler stays; the unassigned measure event is taken.
  f.Quit->OnDrawItem(f.Quit, nullptr, QRect(), false);
  EXPECT_TRUE(foreignCalled);
  EXPECT_TRUE(f.Quit->OnMeasureItem);
  EXPECT_EQ(f.File->text(), QString("&Datei"));  // the caption refresh restores it

  EXPECT_TRUE(f.Bar->Flat());
  EXPECT_TRUE(f.Bar->OnCustomDrawButton);
  EXPECT_TRUE(f.EmptyBar->Flat());
  EXPECT_FALSE(f.EmptyBar->OnCustomDrawButton);  // no buttons, no painter

  // Deactivating unhooks menus and bars at once, unlike control records.
  style.SetActive(false);
  EXPECT_FALSE(f.File->OnDrawItem);
  EXPECT_FALSE(f.RecentOne->OnMeasureItem);
  EXPECT_FALSE(f.Quit->OnMeasureItem);
  foreignCalled = false;
  ASSERT_TRUE(f.Quit->OnDrawItem);  // another object's handler stays
  f.Quit->OnDrawItem(f.Quit, nullptr, QRect(), false);
  EXPECT_TRUE(foreignCalled);
  EXPECT_FALSE(f.Menu->OwnerDraw());
  EXPECT_FALSE(f.Bar->OnCustomDrawButton);
  EXPECT_TRUE(f.Bar->Flat());
}

// SetOverrideOwnerDraw only stores the flag. On the next activation, already assigned draw events
// are replaced, so the following deactivation leaves them empty.
TEST(XPStyle, OverrideOwnerDrawTakesAssignedEventsOnTheNextActivation) {
  TSmallForm f;
  f.Open->OnDrawItem = [](TMenuItem*, QPainter*, const QRect&, bool) {};
  f.Bar->OnCustomDrawButton = [](TToolButton*, QPainter*, const QStyleOptionToolButton&) {
    return true;
  };
  TXPStyle style(f.Form.get());
  style.SetActive(true);
  style.SetActive(false);
  EXPECT_TRUE(f.Open->OnDrawItem);  // not ours: kept through both
  EXPECT_TRUE(f.Bar->OnCustomDrawButton);
  style.SetOverrideOwnerDraw(true);  // stored only
  style.SetActive(true);
  style.SetActive(false);
  EXPECT_FALSE(f.Open->OnDrawItem);  // taken over, then released
  EXPECT_FALSE(f.Bar->OnCustomDrawButton);
}

// The opt-out tag on the main menu skips the whole menu, including its items. A menu with no items
// never becomes owner-drawn, because owner drawing is switched on through the items.
TEST(XPStyle, MainMenuOptOutAndEmptyMenu) {
  TSmallForm f;
  SetTag(f.Menu, 999);
  auto* empty = Make<TMainMenu>(f.Form.get(), "EmptyMenu");
  TXPStyle style(f.Form.get());
  style.SetActive(true);
  EXPECT_FALSE(f.File->OnDrawItem);
  EXPECT_FALSE(f.Menu->OwnerDraw());
  EXPECT_FALSE(empty->OwnerDraw());  // made owner-drawn only through its items
}

// Popup menus are hooked even when tagged 999. Removing xcPopupMenu while active unhooks the
// popup's items at once.
TEST(XPStyle, PopupMenusAreHookedWithoutTagTest) {
  TForm form;
  auto* popup = new TPopupMenu(&form);
  SetTag(popup, 999);
  auto* item = new TMenuItem("Kopieren1", "Kopieren", popup);
  popup->addAction(item);
  TXPStyle style(&form);
  style.SetActive(true);
  EXPECT_TRUE(item->OnDrawItem);
  style.SetXPControls(XPControlsAll.Without(xcPopupMenu));
  EXPECT_FALSE(item->OnDrawItem);
}

// While inactive, SetXPControls only stores the set. While active, it re-applies: new kinds gain
// records and menu hooks, and removed kinds lose their menu and bar hooks, but controls already
// subclassed keep their records.
TEST(XPStyle, ChangingXPControlsReappliesOnlyWhenActive) {
  TSmallForm f;
  TXPStyle style(f.Form.get());
  style.SetXPControls(TXPControls{xcEdit});
  EXPECT_TRUE(f.Themed(&style).isEmpty());  // inactive: stored only
  EXPECT_EQ(style.XPControls(), TXPControls{xcEdit});

  style.SetActive(true);
  EXPECT_EQ(f.Themed(&style), Names({"Edit", "GroupEdit", "FormEdit"}));
  EXPECT_FALSE(f.File->OnDrawItem);  // xcMainMenu is not in the set

  style.SetXPControls(TXPControls{xcEdit, xcButton, xcMainMenu});
  EXPECT_TRUE(style.Active());
  // xcButton also stands for the navigator, by its exact class name.
  EXPECT_EQ(f.Themed(&style), Names({"Edit", "GroupEdit", "FormEdit", "Button", "Navigator"}));
  EXPECT_TRUE(f.File->OnDrawItem);

  // Taking a kind out unhooks menus and tool bars; a subclassed control
  // keeps its record (disabling never unhooks a control).
  style.SetXPControls(TXPControls{xcEdit});
  EXPECT_FALSE(f.File->OnDrawItem);
  EXPECT_TRUE(f.Themed(&style).contains("Button"));
}

// SetActive(false) leaves each record in place until that control receives its next event. An
// EnabledChange ends the edit's record, and the paint caused by grab() ends the combo box's.
TEST(XPStyle, DeactivationUnhooksEachControlAtItsNextEvent) {
  TSmallForm f;
  TXPStyle style(f.Form.get());
  style.SetActive(true);
  ASSERT_NE(TControlSubClass::RecordOf(f.Edit), nullptr);
  style.SetActive(false);
  EXPECT_NE(TControlSubClass::RecordOf(f.Edit), nullptr);  // still hooked
  QEvent enabled(QEvent::EnabledChange);
  QCoreApplication::sendEvent(f.Edit, &enabled);
  EXPECT_EQ(TControlSubClass::RecordOf(f.Edit), nullptr);
  EXPECT_NE(TControlSubClass::RecordOf(f.Combo), nullptr);  // not yet reached by an event
  f.Combo->grab();                                          // a paint event
  EXPECT_EQ(TControlSubClass::RecordOf(f.Combo), nullptr);
}

// Deleting a control must remove its record from the component's list. Posted deferred deletions
// are flushed first, so any cleanup queued that way has run before the count.
TEST(XPStyle, DestroyedControlLeavesNoRecordBehind) {
  TSmallForm f;
  TXPStyle style(f.Form.get());
  style.SetActive(true);
  const qsizetype before = style.SubClassRecords().size();
  delete f.Edit;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(style.SubClassRecords().size(), before - 1);
}

// CreateMainFormXPStyle creates an active component named "XPStyle1" as a child of the form. It
// registers the component with the manager as the active one, and themes panels but not plain
// buttons. Deleting it takes the manager with it.
TEST(XPStyle, CreateMainFormXPStyleSetsTheStoredValues) {
  TSmallForm f("MainFormLike");
  TXPStyle* style = CreateMainFormXPStyle(f.Form.get());
  EXPECT_EQ(style->objectName(), QString("XPStyle1"));
  EXPECT_EQ(style->parent(), f.Form.get());
  EXPECT_EQ(style->XPControls().ToBits(), 0x7F9FFFu);
  EXPECT_EQ(style->XPContainers().ToBits(), 0x3FF);
  EXPECT_TRUE(style->Active());
  EXPECT_TRUE(style->UseSystemColors());
  EXPECT_EQ(style->DisabledColor(), 0xFF000003u);
  EXPECT_EQ(style->Font().Font.pixelSize(), 11);
  ASSERT_NE(ManagerInstance, nullptr);
  EXPECT_TRUE(ManagerInstance->Components.contains(style));
  EXPECT_EQ(ManagerInstance->ActiveComponent, style);
  EXPECT_EQ(f.Themed(style).contains("Button"), false);
  EXPECT_EQ(f.Themed(style).contains("Panel"), true);
  delete style;
  EXPECT_EQ(ManagerInstance, nullptr);
}

// ---- The proxy style routes owner-drawn items to their events ----

TEST(XPProxyStyle, MenuItemsAreMeasuredAndDrawnByTheirEvents) {
  // Installs the proxy style as the application style. The proxy asks items for their size through
  // OnMeasureItem and paints them through OnDrawItem.
  InstallXPProxyStyle();
  ASSERT_NE(qobject_cast<TXPProxyStyle*>(QApplication::style()), nullptr);
  TSmallForm f;
  QList<std::pair<QString, QRect>> drawn;
  // Records each drawn item's name and rectangle, so the order and placement of drawing can be
  // compared with the menu's geometry.
  auto draw = [&drawn](TMenuItem* item, QPainter* painter, const QRect& rect, bool) {
    ASSERT_NE(painter, nullptr);
    drawn.append({item->objectName(), rect});
  };
  f.File->OnMeasureItem = [](TMenuItem*, int& w, int& h) {
    w = 57;
    h = 21;
  };
  f.File->OnDrawItem = draw;
  for (TMenuItem* item : f.File->Items()) {
    item->OnMeasureItem = [](TMenuItem*, int& w, int& h) {
      w = 80;
      h = 23;
    };
    item->OnDrawItem = draw;
  }
  // The system's extra room on the bar: twice the average character width;
  // a popup item is as wide as measured.
  const int barExtra = 2 * QFontMetrics(f.Menu->font()).averageCharWidth();
  EXPECT_EQ(f.Menu->actionGeometry(f.File).size(), QSize(57 + barExtra, 21));
  TPopupMenuWindow* popup = f.File->SubMenu();
  // Polishing applies the installed style to the popup before its item geometry is read.
  popup->ensurePolished();
  const QRect open = popup->actionGeometry(f.Open);
  EXPECT_EQ(open.size(), QSize(80, 23));
  EXPECT_EQ(open.topLeft(), QPoint(3, 3));  // one-pixel frame, two-pixel margin
  // Items stack with no gap: the second item starts right below the first, at 3 + 23 = 26.
  EXPECT_EQ(popup->actionGeometry(f.Recent).top(), 3 + 23);

  popup->grab();
  ASSERT_FALSE(drawn.isEmpty());
  EXPECT_EQ(drawn.first().first, QString("ffnen1"));
  EXPECT_EQ(drawn.first().second, open);
  // The bar's height comes out as File's measured height of 21, so the bar adds no margin around
  // owner-drawn items.
  f.Menu->resize(400, f.Menu->sizeHint().height());
  EXPECT_EQ(f.Menu->height(), 21);  // no margins around owner-drawn items
  f.Menu->grab();
  EXPECT_EQ(drawn.last().first, QString("Datei1"));
}

// A bar button painted under the proxy style goes to the bar's OnCustomDrawButton exactly once.
// The button passed is the bar button, and the option shows it enabled and not pressed.
TEST(XPProxyStyle, ToolButtonsGoToTheBarsCustomDraw) {
  InstallXPProxyStyle();
  TSmallForm f;
  int calls = 0;
  QStyle::State seen;
  f.Bar->OnCustomDrawButton = [&](TToolButton* button, QPainter*,
                                  const QStyleOptionToolButton& option) {
    EXPECT_EQ(button->objectName(), QString("BarButton1"));
    seen = option.state;
    ++calls;
    return true;
  };
  f.Bar->Button(0)->grab();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(seen & QStyle::State_Enabled);
  EXPECT_FALSE(seen & QStyle::State_Sunken);
}

// A paint counter for any widget.
class TPaintCounter : public QObject {
 public:
  // Event filter that counts Paint events on every widget it is installed on. It returns false, so
  // the widgets still handle the events.
  int Paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++Paints;
    return false;
  }
};

// Once a themed form is shown and its pending events are processed, further event rounds bring no
// paint at all, so painting schedules no repaint of its own. Listing names each record as
// "Form.Control (Class) by Component".
TEST(XPStyle, AShownThemedFormSettlesAfterPainting) {
  TSmallForm f("Shown");
  TXPStyle* style = CreateMainFormXPStyle(f.Form.get());
  f.Form->show();
  // Several rounds let showing, polishing and the first painting finish before the counter is
  // installed.
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  TPaintCounter counter;
  for (QWidget* w : f.Form->findChildren<QWidget*>()) w->installEventFilter(&counter);
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(counter.Paints, 0);  // painting asks for no further painting
  const QStringList listing = TControlSubClass::Listing();
  EXPECT_TRUE(listing.contains("Shown.Edit (TEdit) by XPStyle1"));
  EXPECT_TRUE(listing.contains("Shown.Panel (TPanel) by XPStyle1"));
  for (QWidget* w : f.Form->findChildren<QWidget*>()) w->removeEventFilter(&counter);
  delete style;
}

// ---- The manager ----

TEST(XPStyleManager, ElectionHandOverAndRestore) {
  // Forms A and B each have a component, while form C has none. Making A the application main form
  // elects styleA. C is then queued and themed by styleA at its next event. Deleting styleA hands
  // C's controls to styleB, and deleting styleB as well restores every control and removes the
  // manager.
  auto a = std::make_unique<TSmallForm>("FormA");
  auto b = std::make_unique<TSmallForm>("FormB");
  auto c = std::make_unique<TSmallForm>("FormC");  // no component of its own
  auto* styleA = new TXPStyle(a->Form.get());
  auto* styleB = new TXPStyle(b->Form.get());
  styleA->SetActive(true);
  styleB->SetActive(true);
  // Loaded is called by hand here, so both components are registered with the manager.
  styleA->Loaded();
  styleB->Loaded();
  ASSERT_NE(ManagerInstance, nullptr);
  TXPStyleManager::SetApplicationMainForm(a->Form.get());
  EXPECT_EQ(ManagerInstance->ActiveComponent, styleA);
  EXPECT_EQ(ManagerInstance->Components, (QList<TXPStyle*>{styleA, styleB}));
  // Only form C waits: it is the one form without a component of its own.
  EXPECT_EQ(ManagerInstance->PendingForms.size(), 1);
  EXPECT_TRUE(c->Themed(styleA).isEmpty());  // themed when the next event arrives

  // Delivering the posted events and then sending any event to C's form is what makes the manager
  // theme the queued form.
  QCoreApplication::sendPostedEvents();
  QEvent nudge(QEvent::User);
  QCoreApplication::sendEvent(c->Form.get(), &nudge);
  EXPECT_TRUE(ManagerInstance->PendingForms.isEmpty());
  EXPECT_EQ((c->Themed(styleA)), AllControls);
  EXPECT_TRUE(c->File->OnDrawItem);

  // The active component leaves: its records for the third form move to
  // the other component, which becomes the active one.
  const qsizetype recordsOfB = styleB->SubClassRecords().size();
  delete styleA;
  ASSERT_NE(ManagerInstance, nullptr);
  EXPECT_EQ(ManagerInstance->ActiveComponent, styleB);
  EXPECT_EQ((c->Themed(styleB)), AllControls);
  EXPECT_EQ(ThemedNavButtons(*c, styleB), 10);
  // styleB gains one record for each named control of C plus its 10 navigator buttons.
  EXPECT_EQ(styleB->SubClassRecords().size(), recordsOfB + AllControls.size() + 10);
  EXPECT_TRUE(a->Themed(styleB).isEmpty());
  for (QWidget* w : a->Form->findChildren<QWidget*>())
    EXPECT_EQ(TControlSubClass::RecordOf(w), nullptr);

  // The last one leaves while the main form exists: the third form's
  // controls get their own behaviour back and the manager goes.
  delete styleB;
  EXPECT_EQ(ManagerInstance, nullptr);
  for (QWidget* w : c->Form->findChildren<QWidget*>())
    EXPECT_EQ(TControlSubClass::RecordOf(w), nullptr);
  for (QWidget* w : b->Form->findChildren<QWidget*>())
    EXPECT_EQ(TControlSubClass::RecordOf(w), nullptr);
  // The main form is shared state, so it is cleared to keep a deleted form from reaching later
  // tests.
  TXPStyleManager::SetApplicationMainForm(nullptr);
}

// When the main form's component dies with that form, every record and hook it placed on the other
// form goes too. The other form must then paint without any theme.
TEST(XPStyleManager, ComponentDestroyedWithItsFormLeavesNothingBehind) {
  auto main = std::make_unique<TSmallForm>("MainLike");
  auto other = std::make_unique<TSmallForm>("Other");
  CreateMainFormXPStyle(main->Form.get());
  QCoreApplication::sendPostedEvents();
  QEvent nudge(QEvent::User);
  QCoreApplication::sendEvent(other->Form.get(), &nudge);
  // The other form got its records from the active component at the nudge, without owning a
  // component of its own.
  ASSERT_TRUE(other->Themed(ManagerInstance->ActiveComponent).contains("Edit"));
  ASSERT_TRUE(other->File->OnDrawItem);
  main.reset();  // the component goes with its form
  EXPECT_EQ(ManagerInstance, nullptr);
  for (QWidget* w : other->Form->findChildren<QWidget*>())
    EXPECT_EQ(TControlSubClass::RecordOf(w), nullptr);
  EXPECT_FALSE(other->File->OnDrawItem);
  EXPECT_FALSE(other->Bar->OnCustomDrawButton);
  other->Form->grab();  // paints without any theme
  TXPStyleManager::SetApplicationMainForm(nullptr);
}

// A tagged form that exists when the component loads is skipped. A tagged form created later is
// still queued and themed at the next event, except for controls whose direct parent is that form.
// Destroying a handled form removes it from HandledWindows.
TEST(XPStyleManager, FormsCreatedLaterAreQueuedEvenWithTheOptOutTag) {
  auto early = std::make_unique<TSmallForm>("EarlyOptOut");
  SetTag(early->Form.get(), 999);
  auto owner = std::make_unique<TSmallForm>("Owner");
  auto* style = new TXPStyle(owner->Form.get());
  style->SetActive(true);
  style->Loaded();
  EXPECT_TRUE(ManagerInstance->PendingForms.isEmpty());  // the tagged form is skipped

  auto later = std::make_unique<TSmallForm>("LaterOptOut");
  SetTag(later->Form.get(), 999);
  QCoreApplication::sendPostedEvents();  // the new form's polish request
  QEvent nudge(QEvent::User);
  QCoreApplication::sendEvent(owner->Form.get(), &nudge);
  EXPECT_TRUE(later->Themed(style).contains("FormEdit") ==
              false);  // its parent, the form, opts out
  EXPECT_TRUE(later->Themed(style).contains("Edit"));
  EXPECT_TRUE(early->Themed(style).isEmpty());
  EXPECT_TRUE(ManagerInstance->HandledWindows.contains(later->Form.get()));

  // A destroyed form leaves the manager's lists.
  const qsizetype handled = ManagerInstance->HandledWindows.size();
  later.reset();
  EXPECT_EQ(ManagerInstance->HandledWindows.size(), handled - 1);
  delete style;
  EXPECT_EQ(ManagerInstance, nullptr);
}

TEST(XPStyleManager, DisableSubclassingHandsTheRoleOver) {
  auto a = std::make_unique<TSmallForm>("DisA");
  auto b = std::make_unique<TSmallForm>("DisB");
  auto* styleA = new TXPStyle(a->Form.get());
  auto* styleB = new TXPStyle(b->Form.get());
  // A component with subclassing disabled is never elected. FindSuccessor passes over it until the
  // flag is cleared. Setting the flag on the active component hands the role to the successor.
  styleA->SetDisableSubclassing(true);
  styleA->SetActive(true);
  styleB->SetActive(true);
  styleA->Loaded();
  EXPECT_EQ(ManagerInstance->ActiveComponent, nullptr);  // never elected
  styleB->Loaded();
  EXPECT_EQ(ManagerInstance->ActiveComponent, styleB);
  EXPECT_EQ(ManagerInstance->FindSuccessor(styleB), nullptr);
  styleA->SetDisableSubclassing(false);
  EXPECT_EQ(ManagerInstance->FindSuccessor(styleB), styleA);
  styleB->SetDisableSubclassing(true);
  EXPECT_EQ(ManagerInstance->ActiveComponent, styleA);
  delete styleA;
  delete styleB;
  EXPECT_EQ(ManagerInstance, nullptr);
}

// Two border requests in a row leave a single queued message. Delivering the manager's posted
// events clears it.
TEST(XPStyleManager, BorderRequestsQueueAtMostOne) {
  TForm form;
  auto* style = new TXPStyle(&form);
  style->Loaded();
  ManagerInstance->PostBorderMessage(TXPStyleManager::MenuWindowBorderMessage, 0, &form);
  EXPECT_TRUE(ManagerInstance->BorderMessageQueued());
  ManagerInstance->PostBorderMessage(TXPStyleManager::MenuItemBorderMessage, 0, nullptr);
  QCoreApplication::sendPostedEvents(ManagerInstance);
  EXPECT_FALSE(ManagerInstance->BorderMessageQueued());
  delete style;
}

// ---- The record's state from real events ----

class SubClassEvents : public ::testing::Test {
 protected:
  // Each test starts with an active component on a fresh small form, so every themeable control
  // has a record. Style is declared after F, so the component is destroyed before the form.
  void SetUp() override {
    Style = std::make_unique<TXPStyle>(F.Form.get());
    Style->SetActive(true);
  }
  // Reports a failure when the control has no record and otherwise gives the record by reference,
  // so tests can read its flags after each event.
  TControlSubClass& RecordOf(QWidget* w) {
    TControlSubClass* r = TControlSubClass::RecordOf(w);
    EXPECT_NE(r, nullptr);
    return *r;
  }
  static void Send(QWidget* w, QEvent::Type type) {
    QEvent e(type);
    QCoreApplication::sendEvent(w, &e);
  }
  static void Enter(QWidget* w) {
    // An enter event at local point (1, 1), sent straight to the widget.
    QEnterEvent e(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(w, &e);
  }
  static void Key(QWidget* w, QEvent::Type type, bool autoRepeat) {
    // A space key event whose auto-repeat flag the caller chooses.
    QKeyEvent e(type, Qt::Key_Space, Qt::NoModifier, " ", autoRepeat);
    QCoreApplication::sendEvent(w, &e);
  }
  static void Mouse(QWidget* w, QEvent::Type type) {
    // A left-button event at (2, 2). The held-buttons state is empty on release and left
    // otherwise, matching what a real release reports.
    QMouseEvent e(type, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
  }

  TSmallForm F;
  std::unique_ptr<TXPStyle> Style;
};

// Hot is set by entering or gaining focus, and cleared by leaving or losing focus. Disabling
// clears it, and an enter event sent while disabled does not set it again.
TEST_F(SubClassEvents, HotFollowsMouseAndFocus) {
  TControlSubClass& r = RecordOf(F.Edit);
  Enter(F.Edit);
  EXPECT_TRUE(r.Hot);
  EXPECT_EQ(r.LastMessage, CM_MOUSEENTER);
  Send(F.Edit, QEvent::Leave);
  EXPECT_FALSE(r.Hot);
  QFocusEvent in(QEvent::FocusIn);
  QCoreApplication::sendEvent(F.Edit, &in);
  EXPECT_TRUE(r.Hot);
  QFocusEvent out(QEvent::FocusOut);
  QCoreApplication::sendEvent(F.Edit, &out);
  EXPECT_FALSE(r.Hot);

  // Disabling ends the hot state; a disabled control ignores the mouse.
  Enter(F.Edit);
  F.Edit->setEnabled(false);
  EXPECT_FALSE(r.Hot);
  Enter(F.Edit);
  EXPECT_FALSE(r.Hot);
}

// Press and release toggle LButtonDown on buttons. A double click sets it too, for the push button
// and the speed button alike, but not for an edit.
TEST_F(SubClassEvents, LeftButtonAndDoubleClick) {
  TControlSubClass& button = RecordOf(F.Button);
  Mouse(F.Button, QEvent::MouseButtonPress);
  EXPECT_TRUE(button.LButtonDown);
  Mouse(F.Button, QEvent::MouseButtonRelease);
  EXPECT_FALSE(button.LButtonDown);
  Mouse(F.Button, QEvent::MouseButtonDblClick);
  EXPECT_TRUE(button.LButtonDown);  // a double click is a second press
  Mouse(F.Button, QEvent::MouseButtonRelease);
  EXPECT_FALSE(button.LButtonDown);

  TControlSubClass& speed = RecordOf(F.Speed);
  Mouse(F.Speed, QEvent::MouseButtonDblClick);
  EXPECT_TRUE(speed.LButtonDown);

  TControlSubClass& edit = RecordOf(F.Edit);
  Mouse(F.Edit, QEvent::MouseButtonDblClick);
  EXPECT_FALSE(edit.LButtonDown);  // only buttons take it as a press
}

// The first space press sets both SpaceDown and SpaceRepeat. The marked release-and-press pair
// sent during auto-repeat leaves them set, and only an unmarked release clears both.
TEST_F(SubClassEvents, SpaceBarRepeatIsIgnored) {
  TControlSubClass& r = RecordOf(F.Button);
  Key(F.Button, QEvent::KeyPress, false);
  EXPECT_TRUE(r.SpaceDown);
  EXPECT_TRUE(r.SpaceRepeat);
  // Auto-repeat: X11 sends a release and a press, both marked.
  Key(F.Button, QEvent::KeyRelease, true);
  Key(F.Button, QEvent::KeyPress, true);
  EXPECT_TRUE(r.SpaceDown);
  EXPECT_TRUE(r.SpaceRepeat);
  Key(F.Button, QEvent::KeyRelease, false);
  EXPECT_FALSE(r.SpaceDown);
  EXPECT_FALSE(r.SpaceRepeat);
  EXPECT_EQ(r.LastMessage, WM_KEYUP);
}

// A 3D change or a move sets Recreating until the next paint clears it. The control keeps the same
// record throughout.
TEST_F(SubClassEvents, MovesAndThreeDChangesMarkRecreationUntilThePaint) {
  TControlSubClass& r = RecordOf(F.Edit);
  EXPECT_FALSE(r.Recreating);
  SetCtl3D(F.Edit, false);
  EXPECT_TRUE(r.Recreating);
  EXPECT_EQ(r.LastMessage, CM_CTL3DCHANGED);
  F.Edit->grab();
  EXPECT_FALSE(r.Recreating);
  EXPECT_EQ(r.LastMessage, WM_PAINT);
  QMoveEvent move(QPoint(5, 5), QPoint(0, 0));
  QCoreApplication::sendEvent(F.Edit, &move);
  EXPECT_TRUE(r.Recreating);
  EXPECT_EQ(TControlSubClass::RecordOf(F.Edit), &r);  // still themed
}

// While themed, the speed button's own paintEvent is not reached. It runs again once the component
// is destroyed.
TEST_F(SubClassEvents, GraphicControlsNeverPaintThemselves) {
  F.Speed->grab();
  EXPECT_EQ(F.Speed->OwnPaints, 0);
  F.Edit->grab();  // a windowed control paints itself first
  Style.reset();
  F.Speed->grab();
  EXPECT_EQ(F.Speed->OwnPaints, 1);
}

// Settings changed while the list is hooked are held in the record. Destroying the component puts
// back the saved border style, overriding the later change to 0.
TEST_F(SubClassEvents, SavedSettingsComeBackOnRestore) {
  SetCtl3D(F.List, true);
  SetBorderStyleOf(F.List, 1);
  TControlSubClass& r = RecordOf(F.List);
  EXPECT_TRUE(r.SavedCtl3D);
  EXPECT_EQ(r.SavedBorderStyle, 1);
  SetBorderStyleOf(F.List, 0);
  Style.reset();
  EXPECT_EQ(BorderStyleOf(F.List), 1);
}

}  // namespace

#include "XPStyleTest.moc"
