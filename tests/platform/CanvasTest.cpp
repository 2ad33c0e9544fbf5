// Pixel tests of the GDI-style canvas: every primitive against the pixels
// GDI's rules give (exclusive right/bottom edges, lines without their end
// point, pen outline plus brush inside).
#include <gtest/gtest.h>

#include <QPainter>
#include <QWidget>
#include <string>
#include <vector>

#include "common/TestSupport.h"
#include "platform/gui/Canvas.h"

namespace {

const QColor White(Qt::white);
const QColor Red(255, 0, 0);
const QColor Blue(0, 0, 255);
const QColor Green(0, 128, 0);

// The tests expect a new bitmap to be all white, which Rows shows as '.'.
QImage Blank(int w = 12, int h = 10) { return NewBitmap(w, h); }

// fromRgb on a QRgb ignores alpha, so the comparisons look at RGB only.
QColor At(const QImage& image, int x, int y) { return QColor::fromRgb(image.pixel(x, y)); }

// The image as rows of characters: '.' white, 'R' red, 'B' blue, 'G' green,
// '?' anything else.
std::vector<std::string> Rows(const QImage& image) {
  std::vector<std::string> rows;
  for (int y = 0; y < image.height(); ++y) {
    std::string row;
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = At(image, x, y);
      row += c == White ? '.' : c == Red ? 'R' : c == Blue ? 'B' : c == Green ? 'G' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

// Counts pixels that are not white inside r.
int Ink(const QImage& image, const QRect& r) {
  // right() and bottom() are inclusive, and valid() skips points off the image, so r may reach
  // past the image's edges.
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (image.valid(x, y) && At(image, x, y) != White) ++n;
  return n;
}

TEST(Canvas, RectangleStrokesInsideAndFillsTheRest) {
  QImage image = Blank(8, 6);
  {
    TCanvas c(&image);
    c.SetPenColor(Red);
    c.SetBrushColor(Blue);
    // Right and bottom are exclusive: the pen outlines x 1..5 and y 1..4, and the brush fills x
    // 2..4, y 2..3.
    c.Rectangle(1, 1, 6, 5);
  }
  const std::vector<std::string> expected = {
      "........", ".RRRRR..", ".RBBBR..", ".RBBBR..", ".RRRRR..", "........",
  };
  EXPECT_EQ(Rows(image), expected);
}

TEST(Canvas, RectangleWithClearPenOrClearBrush) {
  QImage noPen = Blank(6, 5);
  {
    TCanvas c(&noPen);
    c.SetPenStyle(TPenStyle::Clear);
    c.SetBrushColor(Blue);
    c.Rectangle(1, 1, 5, 4);  // GDI fills one pixel less at right and bottom
  }
  EXPECT_EQ(Rows(noPen),
            (std::vector<std::string>{"......", ".BBB..", ".BBB..", "......", "......"}));

  QImage noBrush = Blank(6, 5);
  {
    TCanvas c(&noBrush);
    c.SetPenColor(Red);
    c.SetBrushStyle(TBrushStyle::Clear);
    c.Rectangle(1, 1, 5, 5);
  }
  // With a clear brush, the outline on (1,1,5,5) covers x 1..4 and y 1..4, and the inside stays
  // white.
  EXPECT_EQ(Rows(noBrush),
            (std::vector<std::string>{"......", ".RRRR.", ".R..R.", ".R..R.", ".RRRR."}));
}

TEST(Canvas, FillRectAndFrameRectUseTheBrush) {
  QImage image = Blank(8, 6);
  {
    TCanvas c(&image);
    c.SetPenColor(Green);  // never used by these two
    c.SetBrushColor(Blue);
    // Fills x 0..1, y 0..1. FrameRect then draws a one-pixel border over x 3..6, y 1..4 in the
    // brush colour; the green pen never shows.
    c.FillRect(TRect(0, 0, 2, 2));
    c.SetBrushColor(Red);
    c.FrameRect(TRect(3, 1, 7, 5));
    c.SetBrushStyle(TBrushStyle::Clear);
    c.FillRect(TRect(0, 4, 3, 6));   // nothing with a clear brush
    c.FrameRect(TRect(0, 3, 3, 6));  // nothing either
  }
  const std::vector<std::string> expected = {
      "BB......", "BB.RRRR.", "...R..R.", "...R..R.", "...RRRR.", "........",
  };
  EXPECT_EQ(Rows(image), expected);
}

struct TLineCase {
  const char* Name;
  QPoint From, To;
  std::vector<std::string> Expected;
};

class CanvasLine : public ::testing::TestWithParam<TLineCase> {};

// LineTo moves the pen to the end point but does not draw it. From (1,1) to (4,1), only x 1..3 are
// inked. A rising line from (0,4) to (3,1) inks (0,4), (1,3) and (2,2). A single point inks
// nothing.
TEST_P(CanvasLine, LeavesOutTheEndPoint) {
  const TLineCase& tc = GetParam();
  QImage image = Blank(6, 5);
  {
    TCanvas c(&image);
    c.SetPenColor(Red);
    c.MoveTo(tc.From.x(), tc.From.y());
    c.LineTo(tc.To.x(), tc.To.y());
    EXPECT_EQ(c.PenPos(), tc.To);
  }
  EXPECT_EQ(Rows(image), tc.Expected) << tc.Name;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CanvasLine,
    ::testing::Values(
        TLineCase{"right", {1, 1}, {4, 1}, {"......", ".RRR..", "......", "......", "......"}},
        TLineCase{"left", {4, 1}, {1, 1}, {"......", "..RRR.", "......", "......", "......"}},
        TLineCase{"down", {2, 0}, {2, 3}, {"..R...", "..R...", "..R...", "......", "......"}},
        TLineCase{"up", {2, 4}, {2, 1}, {"......", "......", "..R...", "..R...", "..R..."}},
        TLineCase{"diagonal", {0, 0}, {4, 4}, {"R.....", ".R....", "..R...", "...R..", "......"}},
        TLineCase{"rising", {0, 4}, {3, 1}, {"......", "......", "..R...", ".R....", "R....."}},
        TLineCase{
            "single point", {2, 2}, {2, 2}, {"......", "......", "......", "......", "......"}}),
    TestSupport::TCaseName());

TEST(Canvas, PolylineJoinsSegmentsAndClearPenOnlyMoves) {
  QImage image = Blank(6, 5);
  {
    TCanvas c(&image);
    c.SetPenColor(Red);
    // Each segment leaves out its end point: (1,3) is omitted, (1,1) comes from the second
    // segment's start and (4,1) is not drawn. The clear-pen LineTo would otherwise ink x 4, y
    // 1..3.
    c.Polyline({QPoint(1, 3), QPoint(1, 1), QPoint(4, 1)});
    c.SetPenStyle(TPenStyle::Clear);
    c.LineTo(4, 4);
    EXPECT_EQ(c.PenPos(), QPoint(4, 4));
  }
  EXPECT_EQ(Rows(image),
            (std::vector<std::string>{"......", ".RRR..", ".R....", ".R....", "......"}));
}

TEST(Canvas, Frame3DGivesTheCornersToTheSecondColourAndShrinksTheRect) {
  QImage image = Blank(6, 5);
  TRect r(0, 0, 5, 4);
  {
    TCanvas c(&image);
    // On (0,0,5,4), the top row and left column (x 0..3, y 0..2) are red. The right column x 4 and
    // bottom row y 3 are blue and take both shared corners. The rect then shrinks by the width of
    // 1 on every side.
    c.Frame3D(r, Red, Blue, 1);
  }
  EXPECT_EQ(r, TRect(1, 1, 4, 3));
  const std::vector<std::string> expected = {
      "RRRRB.", "R...B.", "R...B.", "BBBBB.", "......",
  };
  EXPECT_EQ(Rows(image), expected);
}

TEST(Canvas, EllipseStaysInsideItsRectangle) {
  QImage image = Blank(14, 12);
  {
    TCanvas c(&image);
    c.SetPenColor(Red);
    c.SetBrushColor(Blue);
    c.Ellipse(TRect(1, 1, 11, 11));
  }
  // The ink stays within x 1..10 and y 1..10, which the exclusive right and bottom edges of
  // (1,1,11,11) allow.
  EXPECT_EQ(At(image, 6, 6), Blue);   // inside
  EXPECT_EQ(At(image, 1, 1), White);  // corner of the box
  EXPECT_EQ(At(image, 10, 10), White);
  EXPECT_EQ(Ink(image, QRect(11, 0, 3, 12)), 0);  // nothing right of it
  EXPECT_EQ(Ink(image, QRect(0, 11, 14, 1)), 0);  // nothing below it
  EXPECT_GT(Ink(image, QRect(1, 5, 1, 2)), 0);    // touches the left edge
  EXPECT_GT(Ink(image, QRect(10, 5, 1, 2)), 0);   // and the last column
}

TEST(Canvas, RoundRectWithoutCornersIsARectangle) {
  QImage square = Blank(8, 6), plain = Blank(8, 6);
  {
    TCanvas c(&square);
    c.SetPenColor(Red);
    c.SetBrushColor(Blue);
    c.RoundRect(TRect(1, 1, 7, 5), 0, 0);
  }
  {
    TCanvas c(&plain);
    c.SetPenColor(Red);
    c.SetBrushColor(Blue);
    c.Rectangle(TRect(1, 1, 7, 5));
  }
  // Zero corner radii must give exactly the Rectangle's pixels. The 6 by 6 case cuts the corners
  // but keeps straight edges ending in column 12.
  EXPECT_EQ(square, plain);

  QImage round = Blank(14, 12);
  {
    TCanvas c(&round);
    c.SetPenColor(Red);
    c.SetBrushColor(Blue);
    c.RoundRect(TRect(1, 1, 13, 11), 6, 6);
  }
  EXPECT_EQ(At(round, 1, 1), White);  // the corner is cut
  EXPECT_EQ(At(round, 7, 1), Red);    // the top edge is straight in the middle
  EXPECT_EQ(At(round, 12, 6), Red);   // the right edge is the last column
  EXPECT_EQ(At(round, 7, 6), Blue);
  EXPECT_EQ(Ink(round, QRect(13, 0, 1, 12)), 0);
}

TEST(Canvas, PolygonFillsItsInside) {
  QImage image = Blank(12, 10);
  {
    TCanvas c(&image);
    c.SetPenColor(Red);
    c.SetBrushColor(Blue);
    c.Polygon({QPoint(1, 1), QPoint(9, 1), QPoint(1, 9)});
  }
  // The pen outlines the triangle, the brush fills it, and (8,8) lies beyond the hypotenuse.
  EXPECT_EQ(At(image, 1, 1), Red);
  EXPECT_EQ(At(image, 3, 3), Blue);
  EXPECT_EQ(At(image, 8, 8), White);
}

TEST(Canvas, PixelsOriginAndClip) {
  QImage image = Blank(8, 6);
  {
    TCanvas c(&image);
    c.SetPixel(2, 3, Green);
    EXPECT_EQ(c.Pixel(2, 3), Green);
    EXPECT_EQ(c.Pixel(3, 3), White);
    // The origin shifts later coordinates, so (0,0) lands on (4,1), and Pixel reads through the
    // same shift.
    c.SetOrigin(QPoint(4, 1));
    c.SetPixel(0, 0, Red);  // lands on (4, 1)
    EXPECT_EQ(c.Pixel(0, 0), Red);
    c.SetOrigin(QPoint(0, 0));
    // The clip limits the full-size fill to x 0..1, y 0..1. ClearClip then lets the corner (7,5)
    // be set.
    c.SetClipRect(TRect(0, 0, 2, 2));
    c.SetBrushColor(Blue);
    c.FillRect(TRect(0, 0, 8, 6));
    c.ClearClip();
    c.SetPixel(7, 5, Blue);
  }
  const std::vector<std::string> expected = {
      "BB......", "BB..R...", "........", "..G.....", "........", ".......B",
  };
  EXPECT_EQ(Rows(image), expected);
}

TEST(Canvas, TextMeasuresCountTheAmpersandButDrawTextHidesIt) {
  QImage image = Blank(200, 40);
  TCanvas c(&image);
  QFont font("Tahoma");
  font.setPixelSize(11);
  c.SetFont(font);
  EXPECT_GT(c.TextWidth("Datei"), 0);
  // TextWidth measures the raw text, ampersand included.
  EXPECT_GT(c.TextWidth("&Datei"), c.TextWidth("Datei"));
  EXPECT_GT(c.TextHeight("W"), 0);

  TRect r(10, 5, 10, 5);
  // DT_CALCRECT keeps Left and Top and sets the size. The '&' is a prefix and takes no width,
  // DT_NOPREFIX counts it, and "&&" is one literal ampersand.
  c.DrawText("&Datei", r, DT_CALCRECT);
  EXPECT_EQ(r.Left, 10);
  EXPECT_EQ(r.Top, 5);
  EXPECT_EQ(r.Width(), c.TextWidth("Datei"));
  EXPECT_EQ(r.Height(), c.TextHeight("W"));

  TRect raw(0, 0, 0, 0);
  c.DrawText("&Datei", raw, DT_CALCRECT | DT_NOPREFIX);
  EXPECT_EQ(raw.Width(), c.TextWidth("&Datei"));

  TRect doubled(0, 0, 0, 0);
  c.DrawText("A&&B", doubled, DT_CALCRECT);
  EXPECT_EQ(doubled.Width(), c.TextWidth("A&B"));
}

TEST(Canvas, PrefixUnderlinesTheNextCharacter) {
  QFont font("Tahoma");
  font.setPixelSize(11);
  auto draw = [&font](const QString& text, unsigned flags) {
    QImage image = Blank(40, 20);
    TCanvas c(&image);
    c.SetFont(font);
    // A clear brush draws no text background, so only glyph ink is compared.
    c.SetBrushStyle(TBrushStyle::Clear);
    TRect r(2, 2, 40, 20);
    c.DrawText(text, r, flags);
    return image;
  };
  const QImage underlined = draw("&W", 0);
  const QImage plain = draw("W", 0);
  const QImage hidden = draw("&W", DT_HIDEPREFIX);
  EXPECT_NE(underlined, plain);
  EXPECT_EQ(hidden, plain);
  // The underline lies below the glyph's ink.
  const int ascent = QFontMetrics(font).ascent();
  // The strip starts at the baseline and is five rows high. The prefix underline adds ink there.
  EXPECT_GT(Ink(underlined, QRect(0, 2 + ascent, 40, 5)), Ink(plain, QRect(0, 2 + ascent, 40, 5)));
}

TEST(Canvas, DrawTextAlignsAsGdiDoes) {
  QFont font("Tahoma");
  font.setPixelSize(11);
  // Returns the bounding box of all non-white pixels for text laid out in x 10..110.
  auto inkBox = [&font](unsigned flags) {
    QImage image = Blank(120, 40);
    {
      TCanvas c(&image);
      c.SetFont(font);
      c.SetBrushStyle(TBrushStyle::Clear);
      TRect r(10, 0, 110, 40);
      c.DrawText("Mm", r, flags);
    }
    QRect box;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (At(image, x, y) != White) box |= QRect(x, y, 1, 1);
    return box;
  };
  const QRect left = inkBox(DT_LEFT);
  const QRect right = inkBox(DT_RIGHT);
  const QRect centre = inkBox(DT_CENTER);
  const QRect vcentre = inkBox(DT_VCENTER | DT_SINGLELINE);
  const QRect vcentreMultiLine = inkBox(DT_VCENTER);
  EXPECT_LE(left.left(), 12);
  EXPECT_GE(right.right(), 107);
  EXPECT_LE(right.right(), 109);
  // 60 is the midpoint of 10 and 110. A tolerance of 2 allows for glyph side bearings.
  EXPECT_NEAR((centre.left() + centre.right()) / 2, 60, 2);
  EXPECT_GT(vcentre.top(), left.top() + 5);
  // Without DT_SINGLELINE, DT_VCENTER has no effect.
  EXPECT_EQ(vcentreMultiLine, left);
}

// In opaque mode, the brush fills behind the text from x 2 to 2 + width - 1, and the pen advances
// by the text width. In transparent mode, the background stays untouched.
TEST(Canvas, TextOutFillsItsCellOnlyWithAnOpaqueBackground) {
  QFont font("Tahoma");
  font.setPixelSize(11);
  QImage opaque = Blank(60, 20), transparent = Blank(60, 20);
  int width = 0;
  {
    TCanvas c(&opaque);
    c.SetFont(font);
    c.SetBrushColor(Blue);
    c.SetFontColor(Red);
    c.TextOut(2, 2, "ab");
    width = c.TextWidth("ab");
    EXPECT_EQ(c.PenPos(), QPoint(2 + width, 2));
  }
  {
    TCanvas c(&transparent);
    c.SetFont(font);
    c.SetBrushColor(Blue);
    c.SetBkModeTransparent(true);
    c.SetFontColor(Red);
    c.TextOut(2, 2, "ab");
  }
  EXPECT_EQ(At(opaque, 2, 2), Blue);
  EXPECT_EQ(At(opaque, 2 + width - 1, 2), Blue);
  EXPECT_EQ(At(opaque, 2 + width, 2), White);
  EXPECT_EQ(At(transparent, 2, 2), White);
}

TEST(Canvas, BitBltCopiesAndAnds) {
  QImage src = Blank(4, 4);
  src.setPixelColor(1, 1, QColor(0x0F, 0xFF, 0x80));
  QImage copy = Blank(6, 6), anded = Blank(6, 6);
  anded.fill(QColor(0xFF, 0x80, 0x0F));
  {
    TCanvas c(&copy);
    // Copies a 2 by 2 block from src (1,1) to (2,3). Only src (1,1) is coloured, so (3,3) stays
    // white.
    c.BitBlt(2, 3, 2, 2, src, 1, 1, TRasterOp::SrcCopy);
  }
  {
    TCanvas c(&anded);
    c.BitBlt(0, 0, 2, 2, src, 1, 1, TRasterOp::SrcAnd);
  }
  EXPECT_EQ(At(copy, 2, 3), QColor(0x0F, 0xFF, 0x80));
  EXPECT_EQ(At(copy, 3, 3), White);
  EXPECT_EQ(At(copy, 1, 3), White);
  // SrcAnd works per channel: 0x0F & 0xFF = 0x0F, 0xFF & 0x80 = 0x80, 0x80 & 0x0F = 0x00.
  EXPECT_EQ(At(anded, 0, 0), QColor(0x0F, 0x80, 0x00));
  EXPECT_EQ(At(anded, 1, 0), QColor(0xFF, 0x80, 0x0F));  // and with white keeps it
  EXPECT_EQ(At(anded, 2, 0), QColor(0xFF, 0x80, 0x0F));  // outside the block
}

TEST(Canvas, BitBltAndStretchBltFromACanvas) {
  QImage image = Blank(6, 4);
  image.setPixelColor(0, 0, Red);
  image.setPixelColor(1, 0, Blue);
  {
    TCanvas c(&image);
    // The canvas is its own source. Red and blue are copied to x 4..5 of row 0, and the stretch
    // then doubles each pixel into a 2 by 2 block.
    c.BitBlt(4, 0, 2, 1, c, 0, 0, TRasterOp::SrcCopy);
    // Row 0, columns 0..1 stretched over rows 2 and 3, columns 0..3.
    c.StretchBlt(TRect(0, 2, 4, 4), c, TRect(0, 0, 2, 1));
  }
  const std::vector<std::string> expected = {
      "RB..RB",
      "......",
      "RRBB..",
      "RRBB..",
  };
  EXPECT_EQ(Rows(image), expected);
}

TEST(Canvas, AutoTransparentDrawLeavesOutTheBottomLeftColour) {
  QImage glyph(3, 2, QImage::Format_RGB32);
  glyph.fill(Green);
  glyph.setPixelColor(1, 0, Red);
  QImage image = Blank(5, 4);
  {
    TCanvas c(&image);
    // The glyph's bottom-left pixel (0,1) is green, so every green pixel is skipped. Only the red
    // one lands, at (2,1).
    c.DrawAutoTransparent(1, 1, glyph);
  }
  EXPECT_EQ(Rows(image), (std::vector<std::string>{".....", "..R..", ".....", "....."}));
}

// A widget that draws through a canvas in its paint event.
class TCanvasWidget : public QWidget {
 public:
  // Filled during paintEvent so the test can check what the canvas reported about its target.
  QWidget* SeenWindow = nullptr;
  int SeenDepth = 0;

 protected:
  void paintEvent(QPaintEvent*) override {
    TCanvas c(this);
    SeenWindow = c.Window();
    SeenDepth = c.BitsPerPixel();
    c.SetBrushColor(Blue);
    c.FillRect(TRect(0, 0, width(), height()));
    c.SetPenColor(Red);
    c.SetBrushStyle(TBrushStyle::Clear);
    // A clear brush keeps the outline from refilling the inside. With exclusive edges on a 10 by 8
    // widget, the outline covers (0,0) to (9,7).
    c.Rectangle(TRect(0, 0, width(), height()));
  }
};

TEST(Canvas, DrawsOnAWidgetInItsPaintEvent) {
  TCanvasWidget widget;
  widget.resize(10, 8);
  // grab() runs paintEvent, which fills the Seen fields.
  const QImage image = widget.grab().toImage();
  EXPECT_EQ(widget.SeenWindow, &widget);
  EXPECT_GT(widget.SeenDepth, 15);
  EXPECT_EQ(At(image, 0, 0), Red);
  EXPECT_EQ(At(image, 9, 7), Red);
  EXPECT_EQ(At(image, 5, 4), Blue);
}

TEST(Canvas, CanvasOnAForeignPainterRestoresItsState) {
  QImage image = Blank(6, 4);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.translate(1, 1);
  {
    // A canvas on an existing painter: the painter's translation maps (0,0) to (1,1), and after
    // the canvas is destroyed the painter's antialiasing hint and translation are unchanged.
    TCanvas c(&painter);
    EXPECT_TRUE(c.CanReadPixels());
    c.SetPixel(0, 0, Red);  // the painter's own translation still applies
    EXPECT_EQ(c.Pixel(0, 0), Red);
  }
  EXPECT_TRUE(painter.testRenderHint(QPainter::Antialiasing));
  EXPECT_EQ(painter.transform().dx(), 1);
  painter.end();
  EXPECT_EQ(At(image, 1, 1), Red);
}

}  // namespace
