// The owner-drawn menu items: each case paints one item into an image and
// checks pixels at the places the item's geometry puts them.
#include <QActionGroup>
#include <QCoreApplication>
#include <QCursor>
#include <QMenu>
#include <QWidget>

#include "PainterTestSupport.h"
#include "common/TestSupport.h"
#include "toolkit/TImageList.h"
#include "toolkit/TMenuItem.h"
#include "xpstyle/TXPStyleManager.h"

using namespace PainterTest;

namespace {

// Colour of the 16x16 image-list icon. The icon's square is inset by 2, as the probes at offset
// 2..13 show.
constexpr QColor IconRed(200, 40, 40);

// A form with a main menu "Datei" (top-level), the component and a few
// helpers to measure and draw items of the menu.
class MenuPainter : public ::testing::Test {
 protected:
  void SetUp() override {
    // The cursor far away, so that no menu-bar item is hot by accident.
    QCursor::setPos(5000, 5000);
    Style = MakeStyle();
    QFont font = Style->Font().Font;
    // Antialiasing is turned off, so caption pixels come out as whole ink colours and exact colour
    // checks on text can match.
    font.setStyleStrategy(QFont::NoAntialias);
    Style->SetFont({font, Style->Font().Color});
    Menu = new TMainMenu(&Form);
    Images = new TImageList(&Form, 16, 16);
    Images->Add(SquareIcon(16, 16, 2, IconRed));
    Menu->SetImages(Images);
    // File is a top-level item of the main menu; most tests add their items beneath it.
    File = Menu->Add("Datei1", "Datei");
  }

  // MeasureMenuItem returns width and height through its reference arguments; a 1x1 scratch canvas
  // is enough for measuring.
  QSize Measure(TMenuItem* item) {
    QImage scratch = NewBitmap(1, 1);
    TCanvas canvas(&scratch);
    int w = 0, h = 0;
    Style->MeasureMenuItem(item, canvas, w, h);
    return QSize(w, h);
  }

  // Draws the item into an image of w x h at the origin.
  QImage Draw(TMenuItem* item, int w, int h, bool selected = false, int bitsPerPixel = 32) {
    QImage image = Blank(w, h);
    TCanvas canvas(&image);
    canvas.SetBitsPerPixel(bitsPerPixel);
    Style->DrawMenuItem(item, canvas, TRect(0, 0, w, h), selected);
    return image;
  }

  // Measured with the style's font, the same font the items are measured and drawn with.
  int TextWidth(const QString& text) {
    QImage scratch = NewBitmap(1, 1);
    TCanvas canvas(&scratch);
    canvas.SetFont(Style->Font().Font);
    return canvas.TextWidth(text);
  }
  int TextHeight() {
    QImage scratch = NewBitmap(1, 1);
    TCanvas canvas(&scratch);
    canvas.SetFont(Style->Font().Font);
    return canvas.TextHeight(QStringLiteral("W"));
  }

  std::unique_ptr<TXPStyle> Style;
  QWidget Form;
  TMainMenu* Menu = nullptr;
  TImageList* Images = nullptr;
  TMenuItem* File = nullptr;
};

// ---- Separators: 4 pixels high, the line at the rounded middle ----

struct SeparatorCase {
  int Height;
  int LineY;  // Top + round((Bottom - Top) / 2), ties to even; Bottom is one below the item.
};

class MenuSeparator : public MenuPainter, public ::testing::WithParamInterface<SeparatorCase> {};

// A separator always measures 4 high, but it is drawn into taller rectangles to test where its
// line falls.
TEST_P(MenuSeparator, LineSitsAtTheRoundedMiddle) {
  const SeparatorCase k = GetParam();
  TMenuItem* separator = File->Add("N1", "-");
  EXPECT_EQ(Measure(separator).height(), 4);
  const int w = 120;
  const QImage image = Draw(separator, w, k.Height);
  const int lineLeft = Style->IconWidth() + 7;  // text rectangle left + 7, in item coordinates
  EXPECT_COLOR(image, lineLeft, k.LineY, Q(Style->WorkSeparatorColor));
  EXPECT_COLOR(image, w - 1, k.LineY, Q(Style->WorkSeparatorColor));
  EXPECT_COLOR(image, lineLeft - 1, k.LineY, Q(Style->WorkColor));
  EXPECT_COLOR(image, lineLeft, k.LineY - 1, Q(Style->WorkColor));
  if (k.LineY + 1 < k.Height) {
    EXPECT_COLOR(image, lineLeft, k.LineY + 1, Q(Style->WorkColor));
  }
  EXPECT_COLOR(image, 5, k.LineY, Q(Style->WorkIconBackColor));
  EXPECT_COLOR(image, Style->IconWidth() - 1, k.LineY, Q(Style->WorkIconBackColor));
}

// Bottom is one below the item, so a height of 4 gives round(2.5) = 2 (ties to even), 6 gives
// round(3.5) = 4, 8 gives round(4.5) = 4, and 9 gives 5.
INSTANTIATE_TEST_SUITE_P(Heights, MenuSeparator,
                         ::testing::Values(SeparatorCase{4, 2}, SeparatorCase{6, 4},
                                           SeparatorCase{8, 4}, SeparatorCase{9, 5}),
                         [](const ::testing::TestParamInfo<SeparatorCase>& row) {
                           return "height" + std::to_string(row.param.Height);
                         });

// ---- Measuring ----

TEST_F(MenuPainter, MeasuresTextShortcutArrowAndImage) {
  const int th = TextHeight();
  // Example: th = 13 gives 13 + round(9.75) = 23.
  const int textHeight = th + int(std::nearbyint(th * 0.75));

  // Top-level: no minimum icon width, no arrow allowance, "&" not counted.
  TMenuItem* edit = Menu->Add("Bearbeiten1", "&Bearbeiten");
  // A top-level item's width is the caption's width plus 5, less the width of the "&" that is not
  // drawn.
  EXPECT_EQ(Measure(edit), QSize(TextWidth("&Bearbeiten") + 5 - TextWidth("&"), textHeight));

  // Popup with sub-items: the icon column and 6 pixels for the arrow; at
  // least as wide as the caption drawn with its leading blank 3 pixels
  // after the icon column.
  const int iw = Style->IconWidth();
  TMenuItem* recent = File->Add("Zuletzt1", "Zuletzt");
  recent->Add("Eins1", "Eins");
  // The width is the larger of two sums: caption + 5 + 6 + icon column, or icon column + 3 + the
  // caption with its leading blank + 6 for the arrow. The height is at least 6.
  EXPECT_EQ(Measure(recent),
            QSize(std::max(TextWidth("Zuletzt") + 5 + 6 + iw, iw + 3 + TextWidth(" Zuletzt") + 6),
                  std::max(textHeight, 6)));

  // Shortcut: caption + shortcut + "WWW" (or what the caption and the
  // shortcut, 10 pixels from the right edge, take); a 16-pixel image needs
  // 22 pixels.
  TMenuItem* save = File->Add("Speichern1", "&Speichern");
  save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  save->SetImageIndex(0);
  // The shortcut is measured as the platform's native text, which is how it would be displayed.
  const QString shortcut = save->shortcut().toString(QKeySequence::NativeText);
  EXPECT_EQ(Measure(save),
            QSize(std::max(TextWidth("&Speichern" + shortcut + "WWW") + 5 - TextWidth("&") + iw,
                           iw + 3 + TextWidth(" Speichern") + TextWidth(shortcut + " ") + 10),
                  std::max(textHeight, 16 + 6)));

  // Only while active.
  Style->SetActive(false);
  // An inactive style reports 0x0 for every item.
  EXPECT_EQ(Measure(save), QSize(0, 0));
}

// MenuImageSize for items with no image, an image-list image, their own bitmap, or both, in a
// popup and on the top level.
TEST_F(MenuPainter, ImageSizeOfTopLevelAndPopupItems) {
  TMenuItem* plain = File->Add("A1", "A");
  TMenuItem* listed = File->Add("B1", "B");
  listed->SetImageIndex(0);
  TMenuItem* bitmap = File->Add("C1", "C");
  bitmap->setProperty("Bitmap", SquareIcon(30, 20, 0, Qt::blue));
  TMenuItem* both = File->Add("D1", "D");
  both->setProperty("Bitmap", SquareIcon(30, 20, 0, Qt::blue));
  both->SetImageIndex(0);
  TMenuItem* top = Menu->Add("E1", "E");
  TMenuItem* topImage = Menu->Add("F1", "F");
  topImage->SetImageIndex(0);

  const struct {
    TMenuItem* Item;
    TMainMenu* M;
    QSize Expected;
  } cases[] = {
      {plain, nullptr, QSize(24, 0)},   {listed, nullptr, QSize(24, 16)},
      {bitmap, nullptr, QSize(30, 20)}, {both, nullptr, QSize(24, 16)},
      {top, Menu, QSize(0, 0)},         {topImage, Menu, QSize(16, 16)},
  };
  for (const auto& k : cases)
    EXPECT_EQ(Style->MenuImageSize(k.Item, k.M), k.Expected) << k.Item->text().toStdString();

  // The image-list image replaces the item's own bitmap when drawn too.
  const QImage image = Draw(both, 150, 23);
  // (8,8) lies inside the red square, which proves the image list, not the blue bitmap, was drawn.
  EXPECT_COLOR(image, 8, 8, Q(LightenColor(ToTColor(IconRed), Style->DimLevel())));
}

// ---- Caption position: top-level items start at the left edge ----

TEST_F(MenuPainter, CaptionStartsAfterTheLeadingBlank) {
  const int blank = TextWidth(" ");
  TMenuItem* open = File->Add("ffnen1", "Hilfe");
  const struct {
    TMenuItem* Item;
    int TextLeft;  // left of the text rectangle in item coordinates
  } cases[] = {{File, 3}, {open, Style->IconWidth() + 3}};
  for (const auto& k : cases) {
    const QSize size = Measure(k.Item);
    const int w = std::max(size.width(), 150);
    const QImage image = Draw(k.Item, w, size.height());
    const int ink = FirstInkColumn(image, 0, w, 0, size.height());
    // The first ink must fall within two pixels after the leading blank.
    EXPECT_GE(ink, k.TextLeft + blank) << k.Item->text().toStdString();
    EXPECT_LE(ink, k.TextLeft + blank + 2) << k.Item->text().toStdString();
  }
  // The menu bar's colour behind a top-level item.
  const QImage bar = Draw(File, 60, 19);
  EXPECT_COLOR(bar, 1, 1, Q(Style->WorkMenuBarColor));
}

// With DrawMenuBar on, the bar is painted in the chosen colour, while WorkMenuBarColor keeps the
// system button face before and after drawing.
TEST_F(MenuPainter, DrawMenuBarPaintsTheBarColourWithoutChangingTheWorkingColours) {
  Style->SetDrawMenuBar(true);
  Style->SetMenuBarColor(RGBColor(10, 120, 30));
  Style->ComputeWorkColors(32);
  ASSERT_EQ(Style->WorkMenuBarColor, clBtnFaceValue);  // the system colours' choice
  const QImage bar = Draw(File, 60, 19);
  EXPECT_COLOR(bar, 1, 1, QColor(10, 120, 30));
  // A selected bar item takes its soft shadow from the same colour.
  const QImage open = Draw(File, 60, 19, true);
  EXPECT_COLOR(open, 58, 0, QColor(0, 112, 20));  // darkened by 10, green by 2 less
  EXPECT_EQ(Style->WorkMenuBarColor, clBtnFaceValue);
}

// ---- Check marks ----

struct CheckCase {
  bool Enabled;
  bool Selected;
};

class MenuCheckMark : public MenuPainter, public ::testing::WithParamInterface<CheckCase> {};

// A checked item with no image is drawn as a 10x10 box with a tick, centred in the icon column.
TEST_P(MenuCheckMark, TenByTenBoxWithTick) {
  const CheckCase k = GetParam();
  TMenuItem* item = File->Add("Opt1", "Option");
  item->setCheckable(true);
  item->setChecked(true);
  item->setEnabled(k.Enabled);
  const int h = 23;
  const QImage image = Draw(item, 150, h, k.Selected);
  // Icon column (0, 0)-(24, h + 1); the box is centred in it.
  const int l = (24 - 10) / 2, t = (h + 1 - 10) / 2, rt = l + 10, b = t + 10;
  const QColor box = Q(k.Enabled ? Style->WorkCheckedColor : Style->WorkDisabledColor);
  const QColor tick = k.Enabled ? QColor(Qt::black) : Q(Style->WorkDisabledColor);
  // A disabled box is filled with the icon-column background whether or not the item is selected.
  const QColor inside =
      !k.Enabled ? Q(Style->WorkIconBackColor)
                 : Q(k.Selected ? Style->WorkCheckedAreaSelectColor : Style->WorkCheckedAreaColor);
  EXPECT_COLOR(image, l, t, box);
  EXPECT_COLOR(image, rt - 1, b - 1, box);
  EXPECT_COLOR(image, l + 2, t + 2, inside);
  EXPECT_COLOR(image, l + 1, t + 5, tick);  // start of the first stroke
  EXPECT_COLOR(image, l + 4, b - 2, tick);  // bottom of the tick
  EXPECT_COLOR(image, rt + 1, t, tick);     // the long stroke ends outside the box...
  const QColor column = Q(k.Selected ? Style->WorkSelectColor : Style->WorkIconBackColor);
  EXPECT_COLOR(image, rt + 2, t - 1, column);  // ...without its end point
}

INSTANTIATE_TEST_SUITE_P(States, MenuCheckMark,
                         ::testing::Values(CheckCase{true, false}, CheckCase{true, true},
                                           CheckCase{false, false}),
                         [](const ::testing::TestParamInfo<CheckCase>& row) {
                           return std::string(row.param.Enabled ? "enabled" : "disabled") +
                                  (row.param.Selected ? "Selected" : "");
                         });

// Two checkable items in one QActionGroup act as radio items. The checked one shows a circle with
// a centre dot, and the unchecked one shows nothing at the centre.
TEST_F(MenuPainter, CheckedRadioItemWithoutImageIsACircleWithADot) {
  auto* group = new QActionGroup(&Form);
  TMenuItem* a = File->Add("A1", "A");
  TMenuItem* b = File->Add("B1", "B");
  for (TMenuItem* item : {a, b}) {
    item->setCheckable(true);
    group->addAction(item);
  }
  a->setChecked(true);
  const int h = 23;
  // Same centring as the check box: the 10x10 cell starts at (7,7), so (12,12) is its centre.
  const int l = 7, t = (h + 1 - 10) / 2;
  const QImage checked = Draw(a, 150, h);
  EXPECT_COLOR(checked, l + 5, t + 5,
               Q(Style->WorkSelectBorderColor));                     // the dot, in the pen colour
  EXPECT_COLOR(checked, l, t, Q(Style->WorkIconBackColor));          // round: corners stay
  EXPECT_COLOR(checked, l + 5, t, Q(Style->WorkSelectBorderColor));  // the circle's top
  const QImage unchecked = Draw(b, 150, h);
  EXPECT_COLOR(unchecked, l + 5, t + 5, Q(Style->WorkIconBackColor));
}

// ---- Icons: dimmed, greyed, raised with a shadow ----

struct IconCase {
  const char* Name;
  bool Enabled, Selected, Checked;
  int BitsPerPixel;
  int ProbeX, ProbeY;  // a pixel of the square
  int Tint;            // 0 none, 1 dimmed by DimLevel, 2 greyed and lightened by 40
};

class MenuIcon : public MenuPainter, public ::testing::WithParamInterface<IconCase> {};

// ComputeWorkColors runs with the case's colour depth before drawing, so the 8-bit row expects the
// icon without any dimming.
TEST_P(MenuIcon, TintAndPosition) {
  const IconCase k = GetParam();
  Style->ComputeWorkColors(k.BitsPerPixel);
  TMenuItem* item = File->Add("X1", "Export");
  item->SetImageIndex(0);
  item->setCheckable(k.Checked);
  item->setChecked(k.Checked);
  item->setEnabled(k.Enabled);
  // The selected row probes (4,4), because the raised icon moves one pixel up and left. The
  // checked row expects plain, undimmed colour.
  const QImage image = Draw(item, 150, 23, k.Selected, k.BitsPerPixel);
  TColor expected = ToTColor(IconRed);
  if (k.Tint == 1) expected = LightenColor(expected, Style->DimLevel());
  if (k.Tint == 2) expected = LightenColor(GrayColor(expected, Style->GrayLevel()), 40);
  EXPECT_COLOR(image, k.ProbeX, k.ProbeY, Q(expected));
}

// The icon sits at x = (24 - 16) / 2 - 1 = 3, y = 3; its square from +2 to
// +13. A selected icon rises by one pixel to the upper left.
INSTANTIATE_TEST_SUITE_P(States, MenuIcon,
                         ::testing::Values(IconCase{"normal", true, false, false, 32, 5, 5, 1},
                                           IconCase{"lowColour", true, false, false, 8, 5, 5, 0},
                                           IconCase{"disabled", false, false, false, 32, 5, 5, 2},
                                           IconCase{"disabledSelected", false, true, false, 32, 5,
                                                    5, 2},
                                           IconCase{"selected", true, true, false, 32, 4, 4, 0},
                                           IconCase{"checked", true, false, true, 32, 5, 5, 0}),
                         TestSupport::TCaseName());

// A selected icon is drawn at (2,2), so its square covers 4..15. Its shadow, offset by 2, shows at
// (17,17) as the selection colour darkened by 50, and the icon itself is undimmed.
TEST_F(MenuPainter, SelectedIconCastsAShadow) {
  TMenuItem* item = File->Add("X1", "Export");
  item->SetImageIndex(0);
  const QImage image = Draw(item, 150, 23, true);
  // Icon at (2, 2), square (4..15); the shadow 2 pixels further down-right.
  EXPECT_COLOR(image, 17, 17, Q(DarkenColor(Style->WorkSelectColor, 50)));
  EXPECT_COLOR(image, 15, 15, IconRed);
}

// ---- Selection and disabled items ----

TEST_F(MenuPainter, SelectedItemIsFilledAndFramed) {
  // A selected item is filled with the selection colour and framed by the select border over rows
  // 1 to h-1 and every column. Row 0 keeps the icon column's colour.
  TMenuItem* item = File->Add("X1", "Export");
  const int w = 150, h = 23;
  const QImage image = Draw(item, w, h, true);
  // Rows 1..h-1 of the item (R is one taller than the item), all columns
  // from the icon column on; row 0 stays the popup's colour.
  EXPECT_COLOR(image, 0, 1, Q(Style->WorkSelectBorderColor));
  EXPECT_COLOR(image, w - 1, 1, Q(Style->WorkSelectBorderColor));
  EXPECT_COLOR(image, 10, h - 1, Q(Style->WorkSelectBorderColor));
  EXPECT_COLOR(image, 1, 2, Q(Style->WorkSelectColor));
  EXPECT_COLOR(image, 10, 0, Q(Style->WorkIconBackColor));
}

TEST_F(MenuPainter, DisabledItemIsNeverHighlightedAndUsesTheDisabledColour) {
  TMenuItem* item = File->Add("X1", "Export");
  item->setEnabled(false);
  const QImage image = Draw(item, 150, 23, true);
  // Every pixel is scanned. Expected: no highlight colour even though selected is passed, some ink
  // in the disabled colour, and nothing darker than it.
  bool highlight = false, disabledInk = false, darkerInk = false;
  const QColor disabled = Q(Style->WorkDisabledColor);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = Px(image, x, y);
      highlight |= c == Q(Style->WorkSelectColor) || c == Q(Style->WorkSelectBorderColor);
      disabledInk |= c == disabled;
      darkerInk |= c.lightness() < disabled.lightness();
    }
  EXPECT_FALSE(highlight);
  EXPECT_TRUE(disabledInk);
  EXPECT_FALSE(darkerInk);
}

// Two items with the same caption; the second is set as the popup's default action. Only the
// default item shows pixels in the work colour darkened by 60, alongside black ink.
TEST_F(MenuPainter, DefaultItemGetsTheBoldPasses) {
  TMenuItem* normal = File->Add("A1", "Ansicht");
  TMenuItem* preferred = File->Add("B1", "Ansicht");
  File->SubMenu()->setDefaultAction(preferred);
  const QColor pass4 = Q(DarkenColor(Style->WorkColor, 60));
  auto count = [&](const QImage& image, const QColor& colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += Px(image, x, y) == colour;
    return n;
  };
  const QImage plain = Draw(normal, 150, 23);
  const QImage bold = Draw(preferred, 150, 23);
  EXPECT_EQ(count(plain, pass4), 0);
  EXPECT_GT(count(bold, pass4), 0);
  EXPECT_GT(count(bold, Qt::black), 0);
}

// ---- The menu bar ----

TEST_F(MenuPainter, HotMenuBarItemFollowsTheCursor) {
  // IsNT is set before the hot test, as a condition of hot bar items in this test.
  Style->IsNT = true;
  Form.move(300, 200);
  Menu->setGeometry(0, 0, 200, 19);
  const QPoint at = Menu->mapToGlobal(QPoint(0, 0));
  const int w = 60, h = 19;
  // The cursor at (20,5) inside the bar item's 60x19 rectangle makes the item hot. Its frame ends
  // at w - 8, and the bar colour remains to the right of it.
  QCursor::setPos(at + QPoint(20, 5));
  const QImage hot = Draw(File, w, h);
  EXPECT_COLOR(hot, 0, 5, Q(Style->WorkSelectBorderColor));
  EXPECT_COLOR(hot, w - 8, 5, Q(Style->WorkSelectBorderColor));
  EXPECT_COLOR(hot, 1, 1, Q(Style->WorkSelectColor));
  EXPECT_COLOR(hot, w - 3, 5, Q(Style->WorkMenuBarColor));
  QCursor::setPos(at + QPoint(20, h - 1));  // the last row does not count
  const QImage cold = Draw(File, w, h);
  EXPECT_COLOR(cold, 0, 5, Q(Style->WorkMenuBarColor));
}

// The rectangle 10,10 to 30,20 accepts x from 10 to 29 and y from 10 to 18, so the right edge is
// excluded and the last row above the bottom is excluded too. A null widget is never inside.
TEST_F(MenuPainter, CursorInRectIncludesRightMinusOneAndBottomMinusTwo) {
  Form.move(300, 200);
  const QPoint at = Form.mapToGlobal(QPoint(0, 0));
  const TRect r(10, 10, 30, 20);
  const struct {
    int X, Y;
    bool Inside;
  } cases[] = {{10, 10, true},  {29, 18, true}, {30, 18, false},
               {29, 19, false}, {9, 12, false}, {12, 9, false}};
  for (const auto& k : cases) {
    QCursor::setPos(at + QPoint(k.X, k.Y));
    EXPECT_EQ(Style->CursorInRect(&Form, r), k.Inside) << k.X << "," << k.Y;
  }
  EXPECT_FALSE(Style->CursorInRect(nullptr, r));
}

struct TopSelectionCase {
  const char* Name;
  bool FromMenuItem;
  bool RightToLeft;
};

class MenuTopSelection : public MenuPainter,
                         public ::testing::WithParamInterface<TopSelectionCase> {};

// DrawTopItemSelection with and without a menu item, left to right and right to left. Only a menu
// item drawn left to right gets the soft shadow strip at the right.
TEST_P(MenuTopSelection, FrameAndShadowOnTheRight) {
  const TopSelectionCase k = GetParam();
  const int w = 60, h = 19;
  QImage image = Blank(w, h);
  {
    TCanvas canvas(&image);
    Style->DrawTopItemSelection(k.FromMenuItem ? File : nullptr, canvas, k.RightToLeft,
                                Style->MenuBarColor(), TRect(0, 0, w, h));
  }
  const int rt = w;
  const QColor border = Q(Style->WorkSelectBorderColor);
  EXPECT_COLOR(image, 0, 5, border);
  EXPECT_COLOR(image, 5, 0, border);
  EXPECT_COLOR(image, 5, 5, Q(Style->WorkSelectColor));
  if (k.FromMenuItem && !k.RightToLeft) {
    // The soft shadow is graded from the working bar colour: the strip shades are that colour
    // darkened by 100, 60, 30 and 10 toward the right edge.
    const TColor d = Style->WorkMenuBarColor;
    EXPECT_COLOR(image, rt - 8, 10, border);
    EXPECT_COLOR(image, rt - 7, 0, Q(DarkenColor(d, 10)));
    EXPECT_COLOR(image, rt - 7, 12, Q(DarkenColor(d, 100)));
    EXPECT_COLOR(image, rt - 4, 12, Q(DarkenColor(d, 60)));
    EXPECT_COLOR(image, rt - 3, 12, Q(DarkenColor(d, 30)));
    EXPECT_COLOR(image, rt - 2, 12, Q(DarkenColor(d, 10)));
    EXPECT_COLOR(image, rt - 1, 3, Q(d));
    EXPECT_COLOR(image, rt - 4, 7, Q(DarkenColor(d, 30)));
  } else {
    // Otherwise the frame ends 3 pixels from the right. The outer corner keeps the bar colour, and
    // a shadow line darkened by 70 runs down the last columns.
    EXPECT_COLOR(image, rt - 3, 10, border);
    EXPECT_COLOR(image, rt - 1, 0, Q(Style->MenuBarColor()));
    EXPECT_COLOR(image, rt - 2, 1, Q(Style->MenuBarColor()));
    EXPECT_COLOR(image, rt - 2, 2, Q(DarkenColor(Style->MenuBarColor(), 70)));
    EXPECT_COLOR(image, rt - 1, h - 1, Q(DarkenColor(Style->MenuBarColor(), 70)));
  }
}

INSTANTIATE_TEST_SUITE_P(Variants, MenuTopSelection,
                         ::testing::Values(TopSelectionCase{"softShadow", true, false},
                                           TopSelectionCase{"toolButton", false, false},
                                           TopSelectionCase{"rightToLeft", true, true}),
                         TestSupport::TCaseName());

// ---- Gradient ----

TEST_F(MenuPainter, GradientStepsSteeplyAcrossTheIconColumn) {
  // Left to right, the lightening starts at 1 and rises by 3 per column up to 85 at x 28, then by
  // 1 per column to 96 at x 39, where it stays. Right to left it mirrors from x 99, starting at 3:
  // x 82 gives 3 * 18 = 54, then x 81 gives 55.
  const int w = 100, h = 4;
  const struct {
    bool RightToLeft;
    int X;
    int Step;
  } cases[] = {
      {false, 0, 1},   {false, 1, 4},   {false, 2, 7},   {false, 28, 85},
      {false, 29, 86}, {false, 39, 96}, {false, 70, 96}, {true, 99, 3},
      {true, 98, 6},   {true, 82, 54},  {true, 81, 55},  {true, 40, 96},
  };
  for (bool rtl : {false, true}) {
    QImage image = Blank(w, h);
    {
      TCanvas canvas(&image);
      Style->DrawGradient(canvas, TRect(0, 0, w, h), rtl);
    }
    for (const auto& k : cases) {
      if (k.RightToLeft == rtl) {
        EXPECT_COLOR(image, k.X, 2, Q(LightenColor(Style->WorkIconBackColor, k.Step)));
      }
    }
  }
}

// ---- The draw handler ----

TEST_F(MenuPainter, DrawHandlerPaintsOnlyWhileActive) {
  // The same image is drawn twice. The inactive handler leaves the magenta fill alone, and the
  // active one paints the icon column.
  TMenuItem* item = File->Add("X1", "Export");
  QImage image = Blank(150, 23);
  {
    TCanvas canvas(&image);
    Style->SetActive(false);
    Style->MenuItemDrawHandler(item, canvas, TRect(0, 0, 150, 23), false);
  }
  EXPECT_COLOR(image, 10, 10, QColor(0xFF, 0x00, 0xFF));
  {
    TCanvas canvas(&image);
    Style->SetActive(true);
    Style->MenuItemDrawHandler(item, canvas, TRect(0, 0, 150, 23), false);
  }
  EXPECT_COLOR(image, 10, 10, Q(Style->WorkIconBackColor));
}

// With FlatMenu on, drawing a popup item queues a border request, while a top-level item does not.
// With FlatMenu off, nothing is queued.
TEST_F(MenuPainter, FlatMenuAsksForTheBorderOfPopupItemsOnly) {
  ASSERT_NE(ManagerInstance, nullptr);
  TMenuItem* item = File->Add("X1", "Export");
  // Delivers any request left over from building the menu, so the queue starts empty.
  QCoreApplication::processEvents();
  ASSERT_FALSE(ManagerInstance->BorderMessageQueued());
  Draw(item, 150, 23);
  EXPECT_FALSE(ManagerInstance->BorderMessageQueued());
  Style->SetFlatMenu(true);
  Draw(File, 60, 19);
  EXPECT_FALSE(ManagerInstance->BorderMessageQueued());
  Draw(item, 150, 23);
  EXPECT_TRUE(ManagerInstance->BorderMessageQueued());
  // Delivers the queued request before the fixture is torn down.
  QCoreApplication::processEvents();
}

}  // namespace
