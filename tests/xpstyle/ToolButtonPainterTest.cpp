// Flat tool buttons and control-bar bands, painted in the bar's
// coordinates into an image the size of the bar.
#include <QLayout>
#include <QPalette>

#include "PainterTestSupport.h"
#include "common/TestSupport.h"
#include "platform/gui/SystemColors.h"
#include "toolkit/TControlProps.h"
#include "toolkit/TImageList.h"
#include "toolkit/TToolBar.h"

using namespace PainterTest;

namespace {

constexpr QColor IconRed(200, 40, 40);

class ToolButtonPainter : public ::testing::Test {
 protected:
  // Sets the bar's window colour to clBtnFace, so BarColor() and every colour derived from it have
  // known values.
  void SetUp() override {
    Style = MakeStyle();
    QPalette palette = Bar.palette();
    palette.setColor(QPalette::Window, SysColor(clBtnFace));
    Bar.setPalette(palette);
    Images = new TImageList(&Bar, 16, 16);
    // Index 0 is a 16 x 16 transparent image with a red square from (2, 2) to (13, 13), which the
    // icon checks below look for.
    Images->Add(SquareIcon(16, 16, 2, IconRed));
    Bar.SetImages(Images);
  }

  // Lays the buttons out as the bar shows them.
  void LayOut() {
    // The height 26 gives each button the bar's height; the checks read positions only from the
    // button's geometry after this layout.
    Bar.resize(400, 26);
    Bar.layout()->activate();
  }

  // The image has the bar's size, so the button's geometry indexes it directly. dd starts true, so
  // a caller can see whether the painter cleared it.
  QImage Draw(TToolButton* button, TCustomDrawState state, bool* defaultDraw = nullptr) {
    QImage image = Blank(Bar.width(), Bar.height());
    TCanvas canvas(&image);
    bool dd = true;
    Style->DrawToolButton(&Bar, button, canvas, state, dd);
    if (defaultDraw) *defaultDraw = dd;
    return image;
  }

  TColor BarColor() const { return ToTColor(Bar.palette().color(Bar.backgroundRole())); }
  // The plain background a button gets: the bar colour lightened by 16 %, e.g. for (236, 233, 216)
  // it is (239, 237, 222).
  QColor Back() const { return Q(LightenColor(BarColor(), 16)); }

  std::unique_ptr<TXPStyle> Style;
  TToolBar Bar;
  TImageList* Images = nullptr;
};

// ---- Highlight cases ----

struct HighlightCase {
  const char* Name;
  TCustomDrawState State;
  bool Checkable;
  // Index into the fills array built in the test body.
  int Fill;  // 0 back colour, 1 hot, 2 checked area, 3 checked area selected
  bool Frame;
  // Case 2 shifts the square up and left by one and adds a shadow.
  int Icon;  // 0 dimmed in place, 1 plain in place, 2 plain raised by one pixel
};

class ToolButtonHighlight : public ToolButtonPainter,
                            public ::testing::WithParamInterface<HighlightCase> {};

TEST_P(ToolButtonHighlight, FillFrameAndIcon) {
  const HighlightCase k = GetParam();
  // The separator comes first, so the button does not start at the bar's left edge and every check
  // must go through its geometry.
  Bar.AddButton("ToolButton1", tbsSeparator, 8);
  TToolButton* button = Bar.AddButton("ToolButton2", tbsButton, 24);
  button->SetImageIndex(0);
  button->setCheckable(k.Checkable);
  // Only the checkable cases are checked, which is what gives them the checked-area fills.
  button->setChecked(k.Checkable);
  LayOut();
  const TRect b = TRect::FromQRect(button->geometry());
  bool defaultDraw = true;
  const QImage image = Draw(button, k.State, &defaultDraw);
  EXPECT_FALSE(defaultDraw);

  const QColor fills[] = {Back(), Q(Style->WorkSelectColor), Q(Style->WorkCheckedAreaColor),
                          Q(Style->WorkCheckedAreaSelectColor)};
  const QColor fill = fills[k.Fill];
  // Without a frame the edge pixels must match the fill, so a frame drawn where none belongs shows
  // up.
  const QColor edge = k.Frame ? Q(Style->WorkSelectBorderColor) : fill;
  EXPECT_COLOR(image, b.Left + 3, b.Top, Back());  // the top row is never highlighted
  EXPECT_COLOR(image, b.Left + 1, b.Top + 2, fill);
  EXPECT_COLOR(image, b.Left, b.Top + 1, edge);
  EXPECT_COLOR(image, b.Right - 1, b.Bottom - 1, edge);
  // A pixel on the frame's top edge, one row below the unhighlighted top row.
  EXPECT_COLOR(image, b.Left + 5, b.Top + 1, edge);

  // Icon: x = round((24 - 16) / 2) = 4, y = top + 3; its square from +2.
  const int x = b.Left + 4, y = b.Top + 3;
  if (k.Icon == 0) {
    // A dimmed icon is the icon's colour lightened by the style's dim level.
    EXPECT_COLOR(image, x + 2, y + 2, Q(LightenColor(ToTColor(IconRed), Style->DimLevel())));
  }
  if (k.Icon == 1) {
    EXPECT_COLOR(image, x + 2, y + 2, IconRed);
  }
  if (k.Icon == 2) {
    EXPECT_COLOR(image, x + 1, y + 1, IconRed);
    // The raised square ends at x + 12, and the square moved one pixel down and right from its
    // normal place ends at x + 14. This pixel can therefore only come from the shadow, in the hot
    // colour darkened by 50.
    EXPECT_COLOR(image, x + 14, y + 14, Q(DarkenColor(Style->WorkSelectColor, 50)));  // shadow
  }
}

// As the table reads: plain has no highlight and a dimmed icon. Hot gets a frame and a raised
// icon. Checked and the hot-and-checked or pressed cases get a framed fill with the icon in place.
// Indeterminate gets the hot fill with no frame and a dimmed icon.
INSTANTIATE_TEST_SUITE_P(
    States, ToolButtonHighlight,
    ::testing::Values(HighlightCase{"plain", 0, false, 0, false, 0},
                      HighlightCase{"hot", cdsHot, false, 1, true, 2},
                      HighlightCase{"checked", cdsChecked, true, 2, true, 1},
                      HighlightCase{"hotChecked", cdsHot | cdsChecked, true, 3, true, 1},
                      HighlightCase{"hotPressed", cdsHot | cdsSelected, false, 3, true, 1},
                      HighlightCase{"indeterminate", cdsIndeterminate, false, 1, false, 0}),
    TestSupport::TCaseName());

// ---- Drop-down buttons ----

TEST_F(ToolButtonPainter, DropDownHasASplitFrameAndAnArrow) {
  TToolButton* button = Bar.AddButton("ToolButton1", tbsDropDown, 36);
  button->SetImageIndex(0);
  LayOut();
  const TRect b = TRect::FromQRect(button->geometry());
  const QImage image = Draw(button, cdsHot);
  const QColor border = Q(Style->WorkSelectBorderColor), hot = Q(Style->WorkSelectColor);
  const int rt = b.Right;
  // The frame's left edge, the split 14 pixels from the right, and the right edge share the border
  // colour, while the pixels either side of the split stay hot.
  EXPECT_COLOR(image, b.Left, b.Top + 5, border);
  EXPECT_COLOR(image, rt - 14, b.Top + 5, border);  // the split
  EXPECT_COLOR(image, rt - 1, b.Top + 5, border);
  EXPECT_COLOR(image, rt - 15, b.Top + 3, hot);
  EXPECT_COLOR(image, rt - 13, b.Top + 3, hot);

  // Arrow rows of 5, 3 and 1 pixels from x = right - 10.
  const int y0 = b.Top + (b.Bottom - b.Top - 3) / 2 + 1;
  const struct {
    int X, Y;
    bool Black;
  } arrow[] = {{rt - 10, y0, true},      {rt - 6, y0, true},      {rt - 11, y0, false},
               {rt - 5, y0, false},      {rt - 9, y0 + 1, true},  {rt - 7, y0 + 1, true},
               {rt - 10, y0 + 1, false}, {rt - 6, y0 + 1, false}, {rt - 8, y0 + 2, true},
               {rt - 9, y0 + 2, false},  {rt - 7, y0 + 2, false}, {rt - 8, y0 + 3, false}};
  // The hot points flank each black run and the row below it, so the arrow must be exactly 5, 3
  // and 1 pixels wide with nothing beneath.
  for (const auto& p : arrow) EXPECT_COLOR(image, p.X, p.Y, p.Black ? QColor(Qt::black) : hot);

  // The icon is centred in the width left of the arrow: (36 - 12 - 16) / 2
  // = 4, raised by one pixel because the button is hot.
  const int x = b.Left + 3, y = b.Top + 2;
  EXPECT_COLOR(image, x + 2, y + 2, IconRed);
  // The square starts at 3 + 2 = 5 from the button's left, so the column before it still shows the
  // hot fill.
  EXPECT_COLOR(image, x + 1, y + 2, hot);
}

// ---- Separators ----

TEST_F(ToolButtonPainter, SeparatorWithTagShowsALine) {
  TToolButton* marked = Bar.AddButton("ToolButton1", tbsSeparator, 8);
  // A tag of 1 is what makes a separator show a line; the plain separator without it shows none.
  SetTag(marked, 1);
  TToolButton* first = Bar.AddButton("ToolButton2", tbsButton, 23);
  TToolButton* plain = Bar.AddButton("ToolButton3", tbsSeparator, 8);
  TToolButton* second = Bar.AddButton("ToolButton4", tbsButton, 23);
  TToolButton* trailing = Bar.AddButton("ToolButton5", tbsSeparator, 8);
  LayOut();
  const QColor line = Q(DarkenColor(BarColor(), 30));

  // The separator paints itself with the look the next button gives it.
  const struct {
    TToolButton* Separator;
    TToolButton* PaintedBy;
    bool Line;
  } cases[] = {
      {marked, marked, true}, {marked, first, true}, {plain, plain, false}, {plain, second, false}};
  for (const auto& k : cases) {
    const TRect s = TRect::FromQRect(k.Separator->geometry());
    // Each case paints either the separator itself or the button after it with state 0, and reads
    // the separator's pixels from that image.
    const QImage image = Draw(k.PaintedBy, 0);
    const int x = s.Left + s.Width() / 2;
    EXPECT_COLOR(image, x, s.Top + 2, k.Line ? line : Back());
    EXPECT_COLOR(image, x, s.Bottom - 2, k.Line ? line : Back());
    // The line runs from two pixels below the top to two above the bottom and is one pixel wide,
    // so these neighbours keep the background.
    EXPECT_COLOR(image, x, s.Top + 1, Back());
    EXPECT_COLOR(image, x, s.Bottom - 1, Back());
    EXPECT_COLOR(image, x - 1, s.Top + 5, Back());
  }

  // A separator no button follows keeps the default drawing.
  bool defaultDraw = false;
  // defaultDraw starts false here, so the painter itself must set it to true. The magenta fill
  // left at the separator's pixel shows nothing was painted.
  const QImage image = Draw(trailing, 0, &defaultDraw);
  EXPECT_TRUE(defaultDraw);
  const TRect t = TRect::FromQRect(trailing->geometry());
  EXPECT_COLOR(image, t.Left + 4, t.Top + 5, QColor(0xFF, 0x00, 0xFF));
}

TEST_F(ToolButtonPainter, ButtonWithoutImageGetsNoIconButNoDefaultDrawing) {
  Bar.SetImages(nullptr);
  TToolButton* button = Bar.AddButton("ToolButton1", tbsButton, 23);
  button->SetImageIndex(0);
  LayOut();
  bool defaultDraw = true;
  const QImage image = Draw(button, 0, &defaultDraw);
  EXPECT_FALSE(defaultDraw);
  const TRect b = TRect::FromQRect(button->geometry());
  // ASSERT stops the test at the first wrong pixel instead of reporting every pixel of the button.
  for (int y = b.Top; y < b.Bottom; ++y)
    for (int x = b.Left; x < b.Right; ++x) ASSERT_EQ(Px(image, x, y), Back()) << x << "," << y;
}

// ---- Control-bar bands ----

TEST_F(ToolButtonPainter, BandGripNeedsTenPixelsAndDashesEvenRows) {
  const struct {
    int Top, Height;
    std::vector<int> DashRows;
  } cases[] = {{1, 9, {}}, {1, 10, {6}}, {0, 10, {}}, {0, 14, {6, 8}}};
  for (const auto& k : cases) {
    QImage image = Blank(40, 30);
    TRect r(0, k.Top, 40, k.Top + k.Height);
    // Any non-zero start works; the check below shows the painter cleared every option bit.
    unsigned options = 7;
    {
      TCanvas canvas(&image);
      Style->DrawControlBarBand(&Bar, nullptr, canvas, r, options);
    }
    EXPECT_EQ(options, 0u);
    const QColor fill = Q(LightenColor(BarColor(), 6));
    int shade = 30;
    for (int y = k.Top; y < k.Top + k.Height; ++y) {
      const bool dash = std::find(k.DashRows.begin(), k.DashRows.end(), y) != k.DashRows.end();
      // Each dash row is darker than the last: 30 for the first, 37 for the second.
      const QColor expected = dash ? Q(DarkenColor(BarColor(), shade)) : fill;
      // The dashes cover columns 3 to 5, while columns 2 and 6 keep the band's fill, the bar
      // colour lightened by 6 %.
      EXPECT_COLOR(image, 3, y, expected);
      EXPECT_COLOR(image, 5, y, expected);
      EXPECT_COLOR(image, 6, y, fill);
      EXPECT_COLOR(image, 2, y, fill);
      if (dash) shade += 7;
    }
  }
}

}  // namespace
