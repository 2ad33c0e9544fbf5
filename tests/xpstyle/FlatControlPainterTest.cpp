// Flat borders of edits, combo boxes, list boxes, progress bars, panels and
// group boxes: each painter runs on an image the size of the control, as
// the subclass record would run it after the control painted itself.
#include <QComboBox>
#include <QPalette>
#include <QWidget>

#include "PainterTestSupport.h"
#include "common/TestSupport.h"
#include "platform/gui/SystemColors.h"
#include "toolkit/TComboBox.h"
#include "toolkit/TControlProps.h"
#include "toolkit/TCustomGroupBox.h"
#include "toolkit/TCustomPanel.h"
#include "toolkit/TEdit.h"
#include "toolkit/TListBox.h"
#include "toolkit/TProgressBar.h"
#include "xpstyle/FlatControlPainters.h"
#include "xpstyle/Painters.h"
#include "xpstyle/TControlSubClass.h"

using namespace PainterTest;

namespace {

// Sentinel colour the tests expect wherever a painter must leave pixels alone.
const QColor Untouched(0xFF, 0x00, 0xFF);

// The fixture gives a parent whose palette comes from system colours, one style, and helpers that
// run a flat painter on an image the size of the control.
class FlatControlPainter : public ::testing::Test {
 protected:
  void SetUp() override {
    Style = MakeStyle();
    QPalette palette = Parent.palette();
    // Window and Base are fixed to system colours, so the parent-derived expectations do not
    // depend on the platform's default palette.
    palette.setColor(QPalette::Window, SysColor(clBtnFace));
    palette.setColor(QPalette::Base, SysColor(clWindow));
    Parent.setPalette(palette);
    Parent.resize(300, 200);
  }

  // A record for the control, owned by the component.
  TControlSubClass* RecordFor(QWidget* control) {
    auto* record = new TControlSubClass(Style.get());
    record->Control = control;
    record->LastMessage = WM_PAINT;
    return record;
  }

  using TPainter = void (*)(TControlSubClass&, TCanvas&);
  // Unlike the button fixture, no fill colour is passed. The tests still read Untouched at pixels
  // the painter skips, so Blank's default fill matches the sentinel.
  QImage Paint(TPainter painter, TControlSubClass& record) {
    QImage image = Blank(record.Control->width(), record.Control->height());
    TCanvas canvas(&image);
    painter(record, canvas);
    return image;
  }

  // The colour that ParentColor reports for the control, as a QColor for pixel comparisons.
  QColor ParentQ(QWidget* control) const { return Q(ParentColor(control)); }

  std::unique_ptr<TXPStyle> Style;
  QWidget Parent;
};

// ---- MeanColor ----

TEST(MeanColor, SumsEachChannelDividedFirst) {
  // Halves added: 255 div 2 + 0 div 2 = 127 in every channel.
  EXPECT_EQ(MeanColor({RGBColor(255, 255, 255), RGBColor(0, 0, 0)}), QColor(127, 127, 127));
  // Dividing first loses the remainders: 5 div 3 * 3 = 3, 7 div 3 * 3 = 6.
  EXPECT_EQ(MeanColor({RGBColor(3, 5, 7), RGBColor(3, 5, 7), RGBColor(3, 5, 7)}), QColor(3, 3, 6));
  // 100 div 3 + 101 div 3 + 102 div 3 = 33 + 33 + 34.
  EXPECT_EQ(MeanColor({RGBColor(100, 0, 0), RGBColor(101, 0, 0), RGBColor(102, 0, 0)}),
            QColor(100, 0, 0));
  // A single colour averages to itself.
  EXPECT_EQ(MeanColor({SysColorValue(clBtnFace)}), SysColor(clBtnFace));
}

// ---- Edits ----

struct EditCase {
  const char* Name;
  bool Hot, Focused;
  // 1 stands for the bordered style and 0 for the borderless style, as the case names show.
  int SavedBorderStyle;
  int Frame;  // 0 darkened parent, 1 lightened selection border, 2 own colour, 3 lightened mean
};

class EditPainter : public FlatControlPainter, public ::testing::WithParamInterface<EditCase> {};

// An 80x20 edit. The one-pixel frame colour is checked at two corners and two edge midpoints.
TEST_P(EditPainter, FrameColour) {
  const EditCase k = GetParam();
  auto* edit = new TEdit(&Parent);
  edit->setGeometry(10, 10, 80, 20);
  TControlSubClass* record = RecordFor(edit);
  record->Hot = k.Hot;
  record->Focused = k.Focused;
  record->SavedBorderStyle = quint8(k.SavedBorderStyle);
  const QImage image = Paint(PaintEdit, *record);
  const TColor colour = ControlColor(edit), parent = ParentColor(edit);
  // Indexed by EditCase::Frame. The fourth entry averages the control and parent colours, then
  // lightens the result by 40.
  const QColor frames[] = {Q(DarkenColor(parent, 60)),
                           Q(LightenColor(Style->WorkSelectBorderColor, 60)), Q(colour),
                           Q(LightenColor(ToTColor(MeanColor({colour, parent})), 40))};
  const QColor expected = frames[k.Frame];
  for (const QPoint& p : {QPoint(0, 0), QPoint(79, 19), QPoint(40, 0), QPoint(0, 10)})
    EXPECT_COLOR(image, p.x(), p.y(), expected);
  // The frame is one pixel wide, so the first pixel inside it stays unpainted.
  EXPECT_COLOR(image, 1, 1, Untouched);
  // The 3-D border goes; the record keeps the control while it is re-created.
  EXPECT_FALSE(Ctl3D(edit));
  EXPECT_TRUE(record->Recreating);
}

// Bordered edits go from the darkened parent at rest to the lightened select border when hot or
// focused. Borderless edits show their own colour at rest, the lightened mean when only hot, and
// their own colour again when hot and focused.
INSTANTIATE_TEST_SUITE_P(States, EditPainter,
                         ::testing::Values(EditCase{"rest", false, false, 1, 0},
                                           EditCase{"hot", true, false, 1, 1},
                                           EditCase{"focused", false, true, 1, 1},
                                           EditCase{"borderlessRest", false, false, 0, 2},
                                           EditCase{"borderlessHot", true, false, 0, 3},
                                           EditCase{"borderlessHotFocused", true, true, 0, 2}),
                         TestSupport::TCaseName());

// ---- Combo boxes ----

struct ComboCase {
  const char* Name;
  bool Hot, Focused, Dropped, Enabled, Simple, RightToLeft;
};

class ComboPainter : public FlatControlPainter, public ::testing::WithParamInterface<ComboCase> {};

// A 100x21 combo box. The test checks the outer ring, the frame, the drop-down button strip and
// the arrow's pixel rows.
TEST_P(ComboPainter, FrameButtonAndArrow) {
  const ComboCase k = GetParam();
  auto* combo = new TComboBox(&Parent);
  combo->addItems({"Semikolon", "Komma"});
  combo->setGeometry(10, 10, 100, 21);
  combo->setEnabled(k.Enabled);
  // Style 1 gives a combo for which the painter draws no button, so only the ring and frame are
  // checked.
  if (k.Simple) combo->setProperty("Style", 1);
  if (k.RightToLeft) combo->setLayoutDirection(Qt::RightToLeft);
  Parent.show();
  // The popup is opened before painting and closed right after, so the painter sees the
  // dropped-down state on the widget itself.
  if (k.Dropped) combo->showPopup();
  TControlSubClass* record = RecordFor(combo);
  record->Hot = k.Hot;
  record->Focused = k.Focused;
  const QImage image = Paint(PaintComboBox, *record);
  if (k.Dropped) combo->hidePopup();
  Parent.hide();

  const QColor parent = ParentQ(combo), colour = Q(ControlColor(combo));
  // b is the frame colour and the button's inner line, kc is the button face, and a is the arrow
  // colour: black when enabled, white when disabled.
  QColor b = colour, kc = SysColor(clBtnFace),
         a = k.Enabled ? QColor(Qt::black) : QColor(Qt::white);
  if (k.Hot) {
    b = Q(Style->WorkSelectBorderColor);
    kc = Q(Style->WorkSelectColor);
  } else if (k.Focused) {
    b = Q(LightenColor(Style->WorkSelectBorderColor, 60));
    kc = Q(Style->WorkCheckedAreaColor);
  }
  // The frame colour is kept before the dropped-down overrides. Dropping down changes the button
  // and arrow colours but not the ring.
  const QColor frame = b;
  if (k.Dropped) {
    b = Q(Style->WorkSelectBorderColor);
    a = Qt::white;
    kc = Q(Style->WorkCheckedAreaSelectColor);
  }
  // Hot or focused moves the frame one pixel outward, onto the ring.
  const bool wide = k.Hot || k.Focused;

  // The outer ring in the parent's colour, the row below it too.
  EXPECT_COLOR(image, 0, 10, wide ? frame : parent);
  EXPECT_COLOR(image, 50, 0, parent);
  EXPECT_COLOR(image, 50, 1, wide ? frame : parent);
  // Inside it the frame, one pixel further out when hot or focused; the
  // frame in the control's colour shows in the row below it.
  EXPECT_COLOR(image, 1, 10, wide ? Untouched : frame);
  EXPECT_COLOR(image, 50, 2, wide ? Untouched : frame);
  // The row in the control's colour sits one row lower when the frame is wide: row 19 instead of
  // 18.
  EXPECT_COLOR(image, 50, wide ? 19 : 18, colour);

  if (k.Simple) {
    EXPECT_COLOR(image, 90, 5, Untouched);
    EXPECT_COLOR(image, 95, 10, Untouched);
    return;
  }
  // Button: 16 + 1 pixels wide inside the frame, one more when hot or
  // focused; its first 5 columns form a strip in the control's colour with
  // the line in the frame colour at the strip's inner edge.
  if (!k.RightToLeft) {
    // Left to right, the probes read: x 80 untouched, x 82 in the control's colour strip, x 85 the
    // line, and x 86 onward the button face.
    EXPECT_COLOR(image, 90, 5, kc);
    EXPECT_COLOR(image, 82, 5, colour);
    EXPECT_COLOR(image, 85, 5, b);
    EXPECT_COLOR(image, 86, 5, kc);
    EXPECT_COLOR(image, 80, 5, Untouched);
    // The arrow: rows of 5, 3 and 1 pixels from x = right - 10, y = 10.
    EXPECT_COLOR(image, 90, 10, a);
    EXPECT_COLOR(image, 94, 10, a);
    EXPECT_COLOR(image, 95, 10, kc);
    EXPECT_COLOR(image, 89, 10, kc);
    EXPECT_COLOR(image, 91, 11, a);
    EXPECT_COLOR(image, 93, 11, a);
    EXPECT_COLOR(image, 90, 11, kc);
    EXPECT_COLOR(image, 92, 12, a);
    EXPECT_COLOR(image, 91, 12, kc);
  } else {
    // Right to left the button is mirrored to the left edge: face at x 8 and 13, the line at x 14,
    // the control colour at x 16, and the arrow starting at x 5.
    EXPECT_COLOR(image, 8, 5, kc);
    EXPECT_COLOR(image, 14, 5, b);
    EXPECT_COLOR(image, 16, 5, colour);
    EXPECT_COLOR(image, 13, 5, kc);
    EXPECT_COLOR(image, 5, 10, a);
    EXPECT_COLOR(image, 9, 10, a);
    EXPECT_COLOR(image, 10, 10, kc);
    EXPECT_COLOR(image, 7, 12, a);
  }
}

// droppedDown is also focused, so its ring takes the focused frame while its button takes the
// dropped colours.
INSTANTIATE_TEST_SUITE_P(
    States, ComboPainter,
    ::testing::Values(ComboCase{"rest", false, false, false, true, false, false},
                      ComboCase{"hot", true, false, false, true, false, false},
                      ComboCase{"focused", false, true, false, true, false, false},
                      ComboCase{"droppedDown", false, true, true, true, false, false},
                      ComboCase{"disabled", false, false, false, false, false, false},
                      ComboCase{"simple", false, false, false, true, true, false},
                      ComboCase{"rightToLeft", false, false, false, true, false, true}),
    TestSupport::TCaseName());

// ---- List boxes and progress bars: a frame on the whole window ----

TEST_F(FlatControlPainter, ListBoxBorderDependsOnTheSavedBorderStyle) {
  auto* list = new TListBox(&Parent);
  list->setGeometry(10, 10, 60, 40);
  const struct {
    bool Hot;
    int Saved;
    QColor Expected;
  } cases[] = {{false, 1, Q(DarkenColor(ParentColor(list), 60))},
               {false, 0, Q(ParentColor(list))},
               {true, 1, Q(LightenColor(SysColorValue(clHighlight), 60))},
               {true, 0, Q(LightenColor(SysColorValue(clHighlight), 80))}};
  for (const auto& k : cases) {
    TControlSubClass* record = RecordFor(list);
    record->Hot = k.Hot;
    record->SavedBorderStyle = quint8(k.Saved);
    const QImage image = Paint(PaintListBoxBorder, *record);
    EXPECT_COLOR(image, 0, 0, k.Expected);
    EXPECT_COLOR(image, 59, 39, k.Expected);
    EXPECT_COLOR(image, 1, 1, Untouched);
  }
  EXPECT_FALSE(Ctl3D(list));
}

// A 100x16 progress bar. At rest its frame is the parent darkened by 60; once the same record is
// marked hot, the frame takes the select border colour.
TEST_F(FlatControlPainter, ProgressBarFrameTurnsHot) {
  auto* bar = new TProgressBar(&Parent);
  bar->setGeometry(10, 10, 100, 16);
  TControlSubClass* record = RecordFor(bar);
  QImage image = Paint(PaintProgressBar, *record);
  EXPECT_COLOR(image, 0, 0, Q(DarkenColor(ParentColor(bar), 60)));
  EXPECT_COLOR(image, 99, 15, Q(DarkenColor(ParentColor(bar), 60)));
  EXPECT_COLOR(image, 1, 1, Untouched);
  record->Hot = true;
  image = Paint(PaintProgressBar, *record);
  EXPECT_COLOR(image, 50, 15, Q(Style->WorkSelectBorderColor));
}

// ---- Panels: only while painting ----

TEST_F(FlatControlPainter, PanelBevelsInFlatColours) {
  // A 50x30 panel with BorderWidth 2. Its bevels are drawn in the control colour darkened or
  // lightened by 60.
  auto* panel = new TPanel(&Parent);
  panel->setGeometry(10, 10, 50, 30);
  panel->setProperty("BorderWidth", 2);
  const QColor d = Q(DarkenColor(ControlColor(panel), 60)),
               l = Q(LightenColor(ControlColor(panel), 60));
  const struct {
    TBevelCut Outer, Inner;
    unsigned Message;
    QColor TopLeft, BottomRight, InnerTopLeft;
  } cases[] = {
      {bvRaised, bvNone, WM_PAINT, l, d, Untouched},
      {bvLowered, bvNone, WM_PAINT, d, l, Untouched},
      {bvNone, bvLowered, WM_PAINT, Untouched, Untouched, d},
      {bvRaised, bvRaised, WM_PAINT, l, d, l},
      {bvRaised, bvRaised, CM_MOUSEENTER, Untouched, Untouched, Untouched},
  };
  for (const auto& k : cases) {
    panel->SetBevelOuter(k.Outer);
    panel->SetBevelInner(k.Inner);
    TControlSubClass* record = RecordFor(panel);
    record->LastMessage = k.Message;
    const QImage image = Paint(PaintPanel, *record);
    EXPECT_COLOR(image, 0, 0, k.TopLeft);
    EXPECT_COLOR(image, 0, 29, k.BottomRight);  // bottom-left corner: second colour
    EXPECT_COLOR(image, 49, 0, k.BottomRight);  // top-right corner: second colour
    EXPECT_COLOR(image, 49, 29, k.BottomRight);
    // The inner bevel lies inside the outer one and BorderWidth further in.
    const int inset = (k.Outer != bvNone ? 1 : 0) + 2;
    EXPECT_COLOR(image, inset, inset + 3, k.InnerTopLeft);
  }
}

// ---- Group boxes ----

struct GroupCase {
  const char* Name;
  const char* Caption;
  bool RightToLeft;
};

class GroupBoxPainter : public FlatControlPainter,
                        public ::testing::WithParamInterface<GroupCase> {};

// A 120x60 group box. The test checks the top edge, its gap under the caption, the frame edges,
// and the parent-coloured band above the frame.
TEST_P(GroupBoxPainter, FrameEdgeAndCaptionGap) {
  const GroupCase k = GetParam();
  auto* box = new TGroupBox(&Parent);
  box->setTitle(QString::fromUtf8(k.Caption));
  box->setGeometry(10, 10, 120, 60);
  if (k.RightToLeft) box->setLayoutDirection(Qt::RightToLeft);
  TControlSubClass* record = RecordFor(box);
  const QImage image = Paint(PaintGroupBox, *record);

  QImage scratch = NewBitmap(1, 1);
  TCanvas measure(&scratch);
  measure.SetFont(box->font());
  const QString caption = box->title();
  // An empty caption is measured as a single blank, so it still yields a text height and places
  // the top edge.
  const int h = measure.TextHeight(caption.isEmpty() ? QStringLiteral(" ") : caption);
  const int w = measure.TextWidth(caption);
  // Example: a text height of 13 gives h2 = 6 and puts the top edge on row 7.
  const int h2 = h / 2, y = h2 + 1;
  // Left to right, the gap starts 9 pixels in. Right to left, it ends 9 pixels from the right, so
  // a caption 70 wide spans columns 41..111.
  const int gapLeft = k.RightToLeft ? 120 - 9 - w : 9, gapRight = gapLeft + w;
  const QColor colour = Q(ControlColor(box)), parent = ParentQ(box);
  const QColor d = Q(DarkenColor(ControlColor(box), 60)),
               l = Q(LightenColor(ControlColor(box), 60));

  // The top edge at half the caption's height, interrupted by the caption.
  EXPECT_COLOR(image, 0, y, l);
  EXPECT_COLOR(image, gapLeft - 1, y, l);
  EXPECT_COLOR(image, gapRight, y, l);
  EXPECT_COLOR(image, 118, y, l);
  // With an empty caption w is 0, and both probes around the gap land on the edge itself.
  if (w > 0) {
    EXPECT_NE(Px(image, gapLeft, y).name(), l.name());
  }
  // The frame: left edge light, bottom and right edges dark; the second
  // column in the control's colour.
  EXPECT_COLOR(image, 0, 40, l);
  EXPECT_COLOR(image, 60, 59, d);
  EXPECT_COLOR(image, 119, 40, d);
  EXPECT_COLOR(image, 1, 40, colour);
  // The band above the frame takes the parent's colour outside the caption.
  EXPECT_COLOR(image, 3, 0, parent);
  EXPECT_COLOR(image, 3, h2, parent);
  EXPECT_COLOR(image, 116, 0, parent);
}

INSTANTIATE_TEST_SUITE_P(Captions, GroupBoxPainter,
                         ::testing::Values(GroupCase{"captioned", "Trennzeichen", false},
                                           GroupCase{"emptyCaption", "", false},
                                           GroupCase{"rightToLeft", "Trennzeichen", true},
                                           GroupCase{"emptyRightToLeft", "", true}),
                         TestSupport::TCaseName());

// Outside WM_PAINT the painter draws nothing, not even the frame.
TEST_F(FlatControlPainter, GroupBoxIsLeftAloneOutsidePaint) {
  auto* box = new TGroupBox(&Parent);
  box->setGeometry(10, 10, 120, 60);
  TControlSubClass* record = RecordFor(box);
  record->LastMessage = CM_MOUSEENTER;
  const QImage image = Paint(PaintGroupBox, *record);
  EXPECT_COLOR(image, 0, 30, Untouched);
  EXPECT_COLOR(image, 60, 59, Untouched);
}

}  // namespace
