// Flat faces of speed buttons (the navigator's included), push buttons and
// bitmap buttons, painted into an image the size of the button.
#include <QCursor>
#include <QPalette>
#include <QWidget>

#include "PainterTestSupport.h"
#include "common/TestSupport.h"
#include "platform/gui/SystemColors.h"
#include "toolkit/TButton.h"
#include "toolkit/TControlProps.h"
#include "toolkit/TDBNavigator.h"
#include "toolkit/TSpeedButton.h"
#include "xpstyle/Painters.h"
#include "xpstyle/TControlSubClass.h"

using namespace PainterTest;

namespace {

// Sentinel fill colour. Paint fills the image with it unless told otherwise, so a pixel that still
// reads this colour afterwards was never touched by the painter.
const QColor Untouched(0xFF, 0x00, 0xFF);
// These are the glyph colours for the two-cell strip and the right-to-left glyph. Red is told
// apart from dark caption ink by its high red channel and low green channel.
constexpr QColor GlyphRed(200, 40, 40);
constexpr QColor GlyphBlue(40, 40, 200);

// The fixture gives a parent with a known window colour, a style from MakeStyle, and helpers that
// build a subclass record and run one painter on an image the size of the button.
class ButtonPainter : public ::testing::Test {
 protected:
  void SetUp() override {
    // Parks the cursor far off-screen, so no button counts as hot unless a test moves the cursor
    // onto it.
    QCursor::setPos(5000, 5000);
    Style = MakeStyle();
    QPalette palette = Parent.palette();
    // A window colour unlike the style's own faces, so expectations built from ParentQ or ParentT
    // can only pass if the painter really used the parent's colour.
    palette.setColor(QPalette::Window, QColor(0xD0, 0xE0, 0xC0));
    Parent.setPalette(palette);
    Parent.setGeometry(200, 150, 300, 200);
  }

  // Each call builds a fresh record marked as handling WM_PAINT. Tests take a new one per case,
  // because painting can rewrite fields such as Hot, as FlatButtonLosesAMissedHotState shows.
  TControlSubClass* RecordFor(QWidget* control) {
    auto* record = new TControlSubClass(Style.get());
    record->Control = control;
    record->LastMessage = WM_PAINT;
    return record;
  }

  using TPainter = void (*)(TControlSubClass&, TCanvas&);
  // The image has the control's own size, so image coordinates are control coordinates.
  // bitsPerPixel lets a case take a painter's low-colour path, and under sets what shows through a
  // see-through face.
  QImage Paint(TPainter painter, TControlSubClass& record, int bitsPerPixel = 32,
               QColor under = Untouched) {
    QImage image = Blank(record.Control->width(), record.Control->height(), under);
    TCanvas canvas(&image);
    canvas.SetBitsPerPixel(bitsPerPixel);
    painter(record, canvas);
    return image;
  }

  // The parent's window colour as QColor and as TColor, the base that parent-derived faces are
  // lightened from.
  QColor ParentQ() const { return Parent.palette().color(QPalette::Window); }
  TColor ParentT() const { return ToTColor(ParentQ()); }

  std::unique_ptr<TXPStyle> Style;
  QWidget Parent;
};

// ---- The navigator's flat buttons ----

struct NavCase {
  const char* Name;
  // Hot marks the record hot and also puts the cursor on the button. Down sets the button's own
  // down state, LButtonDown marks the mouse as held in the record, and Enabled enables the button.
  bool Hot, Down, LButtonDown, Enabled;
  int Face;     // 0 parent, 1 select, 2 checked area, 3 checked area selected
  int Outline;  // 0 face (invisible), 1 select border, 2 lightened button shadow, 3 lightened
                // select border
  bool Sunken;  // left and top edges darkened from the frame colour
};

class NavButtonPainter : public ButtonPainter, public ::testing::WithParamInterface<NavCase> {};

// A 23x22 flat, checkable navigator button. The face is probed inside at (11,11), the outline on
// the right and bottom edges, and the left and top edges for the sunken look.
TEST_P(NavButtonPainter, FaceOutlineAndEdge) {
  const NavCase k = GetParam();
  auto* button = new TNavButton(nbFirst, &Parent);
  button->SetGlyph(QPixmap());
  button->setGeometry(10, 10, 23, 22);
  button->SetFlat(true);
  button->setCheckable(true);
  button->SetDown(k.Down);
  button->setEnabled(k.Enabled);
  Parent.show();
  // The record alone is not enough: the cursor must really be over the button, because the painter
  // drops Hot when the cursor lies outside.
  if (k.Hot) QCursor::setPos(button->mapToGlobal(QPoint(5, 5)));
  TControlSubClass* record = RecordFor(button);
  record->Hot = k.Hot;
  record->LButtonDown = k.LButtonDown;
  const QImage image = Paint(PaintSpeedButton, *record);
  Parent.hide();

  const QColor faces[] = {ParentQ(), Q(Style->WorkSelectColor), Q(Style->WorkCheckedAreaColor),
                          Q(Style->WorkCheckedAreaSelectColor)};
  const QColor face = faces[k.Face];
  const QColor outlines[] = {face, Q(Style->WorkSelectBorderColor),
                             Q(LightenColor(clBtnShadowValue, 30)),
                             Q(LightenColor(Style->WorkSelectBorderColor, 60))};
  const QColor outline = outlines[k.Outline];
  EXPECT_COLOR(image, 11, 11, face);
  EXPECT_COLOR(image, 22, 10, outline);
  EXPECT_COLOR(image, 10, 21, outline);
  // The sunken edge is darkened by 50 from the selection border when the button is down, and
  // otherwise from that border lightened by 60. So "pressed", which is held but not down, uses the
  // lightened border, while "down" and "downHot" use the plain one.
  TColor frame =
      k.Down ? Style->WorkSelectBorderColor : LightenColor(Style->WorkSelectBorderColor, 60);
  const QColor edge = k.Sunken ? Q(DarkenColor(frame, 50)) : outline;
  EXPECT_COLOR(image, 0, 10, edge);
  EXPECT_COLOR(image, 10, 0, edge);
  EXPECT_COLOR(image, 0, 21, edge);
}

// Example: "pressed" is hot with the mouse held, giving the select face, the lightened
// select-border outline and a sunken edge. "disabledDown" keeps the checked-area face, but its
// outline is the lightened button shadow and it has no sunken edge.
INSTANTIATE_TEST_SUITE_P(States, NavButtonPainter,
                         ::testing::Values(NavCase{"rest", false, false, false, true, 0, 0, false},
                                           NavCase{"hot", true, false, false, true, 1, 1, false},
                                           NavCase{"pressed", true, false, true, true, 1, 3, true},
                                           NavCase{"down", false, true, false, true, 2, 1, true},
                                           NavCase{"downHot", true, true, false, true, 3, 1, true},
                                           NavCase{"disabledDown", false, true, false, false, 2, 2,
                                                   false}),
                         TestSupport::TCaseName());

// The record always claims hot, but the cursor position decides the outcome. Offsets (0,0) and
// (23,22) on the 23x22 button keep it hot, so one pixel past the width and height still counts.
// (24,10) and (10,-1) clear it, and the face then falls back to the parent's colour.
TEST_F(ButtonPainter, FlatButtonLosesAMissedHotState) {
  auto* button = new TNavButton(nbFirst, &Parent);
  button->SetGlyph(QPixmap());
  button->setGeometry(10, 10, 23, 22);
  button->SetFlat(true);
  Parent.show();
  const QPoint origin = button->mapToGlobal(QPoint(0, 0));
  const struct {
    QPoint At;
    bool Hot;
  } cases[] = {{{0, 0}, true}, {{23, 22}, true}, {{24, 10}, false}, {{10, -1}, false}};
  for (const auto& k : cases) {
    QCursor::setPos(origin + k.At);
    TControlSubClass* record = RecordFor(button);
    record->Hot = true;
    const QImage image = Paint(PaintSpeedButton, *record);
    // The painter is expected to write the corrected hot state back into the record, not just
    // paint differently.
    EXPECT_EQ(record->Hot, k.Hot) << k.At.x() << "," << k.At.y();
    EXPECT_COLOR(image, 11, 11, k.Hot ? Q(Style->WorkSelectColor) : ParentQ());
  }
  Parent.hide();
}

// ---- Speed buttons that are not flat, and see-through faces ----

TEST_F(ButtonPainter, RaisedSpeedButtonTakesItsTintFromTheTag) {
  // Without SetFlat the button keeps its raised frame in every case: light on the left, dark on
  // the right and bottom.
  auto* button = new TSpeedButton(&Parent);
  button->setGeometry(10, 10, 23, 22);
  const struct {
    int Tag;
    TColor Face;
  } cases[] = {{0, Style->WorkIconBackColor},
               {1000, LightenColor(ParentT(), Style->ControlTintLevel)}};
  for (const auto& k : cases) {
    SetTag(button, k.Tag);
    TControlSubClass* record = RecordFor(button);
    const QImage image = Paint(PaintSpeedButton, *record);
    EXPECT_COLOR(image, 11, 11, Q(k.Face));
    EXPECT_COLOR(image, 0, 5, Q(LightenColor(clBtnShadowValue, 30)));
    EXPECT_COLOR(image, 22, 5, Q(DarkenColor(clBtnShadowValue, 50)));  // raised edge right
    EXPECT_COLOR(image, 5, 21, Q(DarkenColor(clBtnShadowValue, 50)));  // and bottom
  }
}

// A flat, see-through speed button, hot under the cursor. On a white background the face shows
// only the tint, and at rest the painter draws nothing.
TEST_F(ButtonPainter, SeeThroughFaceDarkensTheBackground) {
  auto* button = new TSpeedButton(&Parent);
  button->setGeometry(10, 10, 23, 22);
  button->SetFlat(true);
  button->SetTransparent(true);
  Parent.show();
  QCursor::setPos(button->mapToGlobal(QPoint(5, 5)));
  const struct {
    int BitsPerPixel;
    TColor Tint;
  } cases[] = {{32, LightenColor(Style->WorkSelectColor, 20)}, {16, Style->WorkSelectColor}};
  for (const auto& k : cases) {
    TControlSubClass* record = RecordFor(button);
    record->Hot = true;
    // White under the button: white AND tint is the tint.
    const QImage image = Paint(PaintSpeedButton, *record, k.BitsPerPixel, Qt::white);
    EXPECT_COLOR(image, 11, 11, Q(k.Tint));
    EXPECT_COLOR(image, 0, 0, Q(Style->WorkSelectBorderColor));
  }
  // At rest nothing is drawn at all.
  TControlSubClass* record = RecordFor(button);
  // With the cursor moved away, the fresh record sees no hot state.
  QCursor::setPos(5000, 5000);
  const QImage image = Paint(PaintSpeedButton, *record);
  EXPECT_COLOR(image, 11, 11, Untouched);
  EXPECT_COLOR(image, 0, 0, Untouched);
  Parent.hide();
}

// The strip is 32x16 and holds two 16x16 cells, each with a 12x12 square from offset 2 to 13.
TEST_F(ButtonPainter, GlyphCellFollowsTheState) {
  // Two cells: red (normal) and blue (disabled), each a square inset by 2.
  QImage strip(32, 16, QImage::Format_ARGB32);
  strip.fill(Qt::transparent);
  for (int y = 2; y < 14; ++y)
    for (int x = 2; x < 14; ++x) {
      strip.setPixelColor(x, y, GlyphRed);
      strip.setPixelColor(16 + x, y, GlyphBlue);
    }
  auto* button = new TSpeedButton(&Parent);
  button->setGeometry(10, 10, 23, 22);
  button->SetGlyph(QPixmap::fromImage(strip));
  // With two glyphs, the enabled case draws from the red cell and the disabled case from the blue
  // one, as the expected colours show.
  button->SetNumGlyphs(2);
  // No caption: the glyph alone is centred, (23 - 16) / 2 = 3 and
  // (22 - 16) / 2 - 1 = 2, drawn one pixel lower.
  const struct {
    bool Enabled;
    TColor Expected;
  } cases[] = {{true, LightenColor(ToTColor(GlyphRed), Style->DimLevel())},
               {false, LightenColor(GrayColor(ToTColor(GlyphBlue), Style->GrayLevel()), 40)}};
  for (const auto& k : cases) {
    button->setEnabled(k.Enabled);
    TControlSubClass* record = RecordFor(button);
    const QImage image = Paint(PaintSpeedButton, *record);
    // The glyph origin is (3,3), so the square covers 5..16 on both axes. (5,5) and (16,16) lie
    // inside and (17,17) lies just outside.
    EXPECT_COLOR(image, 3 + 2, 3 + 2, Q(k.Expected));
    EXPECT_COLOR(image, 3 + 13, 3 + 13, Q(k.Expected));
    EXPECT_NE(Px(image, 3 + 14, 3 + 14), Q(k.Expected));
  }
}

// An 80x22 speed button with a red glyph and the caption "Ab", painted left-to-right and then
// right-to-left. Scanning the pixels locates the glyph's left edge and the caption's ink span.
TEST_F(ButtonPainter, RightToLeftPutsTheGlyphRightOfTheCaption) {
  auto* button = new TSpeedButton(&Parent);
  button->setGeometry(10, 10, 80, 22);
  button->SetGlyph(SquareIcon(16, 16, 1, GlyphRed));
  button->setText("Ab");
  for (bool rtl : {false, true}) {
    button->setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    TControlSubClass* record = RecordFor(button);
    const QImage image = Paint(PaintSpeedButton, *record);
    int glyphLeft = 80, textRight = -1, textLeft = 80;
    for (int y = 0; y < 22; ++y)
      for (int x = 0; x < 80; ++x) {
        const QColor c = Px(image, x, y);
        // A reddish pixel (red above 150, green below 120) counts as glyph; a pixel with every
        // channel below 100 counts as caption ink.
        if (c.red() > 150 && c.green() < 120) glyphLeft = std::min(glyphLeft, x);
        if (c.red() < 100 && c.green() < 100 && c.blue() < 100) {
          textRight = std::max(textRight, x);
          textLeft = std::min(textLeft, x);
        }
      }
    // If no caption ink is found, the position comparisons below would mean nothing, so the case
    // stops here.
    ASSERT_GE(textRight, 0);
    if (rtl)
      EXPECT_GT(glyphLeft, textRight);
    else
      EXPECT_LT(glyphLeft, textLeft);
  }
}

// ---- Push buttons and bitmap buttons ----

TEST_F(ButtonPainter, PushButtonFaceAndEdges) {
  // A 75x25 push button painted by PaintButton under four tag and state combinations.
  auto* button = new TButton(&Parent);
  button->setGeometry(10, 10, 75, 25);
  const struct {
    int Tag;
    bool Hot, LButtonDown;
    TColor Face, Frame;
    bool Sunken;
  } cases[] = {
      {0, false, false, Style->WorkIconBackColor, clBtnShadowValue, false},
      {1000, false, false, LightenColor(ParentT(), 16), clBtnShadowValue, false},
      {0, true, false, LightenColor(clBtnFaceValue, 40),
       LightenColor(Style->WorkSelectBorderColor, 60), false},
      {1000, true, true, LightenColor(ParentT(), 40),
       LightenColor(Style->WorkSelectBorderColor, 60), true},
  };
  for (const auto& k : cases) {
    SetTag(button, k.Tag);
    TControlSubClass* record = RecordFor(button);
    record->Hot = k.Hot;
    record->LButtonDown = k.LButtonDown;
    const QImage image = Paint(PaintButton, *record);
    // Both edge colours derive from the case's frame. A raised button shows the dark edge on the
    // right and bottom and the light outline on the left and top; a sunken one swaps them.
    const QColor edge = Q(DarkenColor(k.Frame, 50)), outline = Q(LightenColor(k.Frame, 30));
    EXPECT_COLOR(image, 37, 12, Q(k.Face));
    EXPECT_COLOR(image, 0, 0, ParentQ());  // the rounded corner shows the parent
    EXPECT_COLOR(image, 74, 24, ParentQ());
    EXPECT_COLOR(image, 74, 12, k.Sunken ? outline : edge);
    EXPECT_COLOR(image, 37, 24, k.Sunken ? outline : edge);
    EXPECT_COLOR(image, 0, 12, k.Sunken ? edge : outline);
    EXPECT_COLOR(image, 37, 0, k.Sunken ? edge : outline);
  }
}

// A 90x25 bitmap button with a caption and no glyph. Tag 1000 switches to the parent face, and
// adding 1 drops the raised edge while adding 2 moves the caption to the side, as the case table
// sets out.
TEST_F(ButtonPainter, BitmapButtonTagBits) {
  auto* button = new TBitBtn(&Parent);
  button->setGeometry(10, 10, 90, 25);
  button->setText("Abbrechen");
  QImage scratch = NewBitmap(1, 1);
  TCanvas measure(&scratch);
  measure.SetFont(button->font());
  // Without a glyph the caption still keeps the spacing of 4 from where
  // the glyph would be.
  const int centred = (90 - (4 + measure.TextWidth("Abbrechen"))) / 2 + 4;
  const struct {
    int Tag;
    bool ParentFace, Plain, SideCaption;
  } cases[] = {{0, false, false, false},
               {1000, true, false, false},
               {1001, true, true, false},
               {1002, true, false, true},
               {1003, true, true, true}};
  for (const auto& k : cases) {
    SetTag(button, k.Tag);
    TControlSubClass* record = RecordFor(button);
    const QImage image = Paint(PaintBitBtn, *record);
    const TColor face = k.ParentFace ? LightenColor(ParentT(), 16) : Style->WorkIconBackColor;
    // A plain frame takes the face colour, so its outline is the face lightened by 30.
    const TColor frame = k.Plain ? face : clBtnShadowValue;
    EXPECT_COLOR(image, 2, 12, Q(face)) << k.Tag;
    EXPECT_COLOR(image, 45, 0, Q(LightenColor(frame, 30))) << k.Tag;
    // The raised edge, left out with the 1001 bits.
    EXPECT_COLOR(image, 89, 12, k.Plain ? Q(LightenColor(frame, 30)) : Q(DarkenColor(frame, 50)))
        << k.Tag;
    // Only rows 2..22 are scanned, so the top and bottom edges never count as ink.
    const int ink = FirstInkColumn(image, 0, 90, 2, 23);  // rows inside the edges
    if (k.SideCaption) {
      // A side caption starts just past the 4-pixel spacing, within two pixels of slack.
      EXPECT_GE(ink, 4) << k.Tag;
      EXPECT_LE(ink, 6) << k.Tag;
    } else {
      EXPECT_GE(ink, centred) << k.Tag;
      EXPECT_LE(ink, centred + 2) << k.Tag;
    }
  }
}

}  // namespace
