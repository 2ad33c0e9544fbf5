#pragma once
// TCanvas: a drawing surface with the pixel rules of the classic GDI, drawn
// through a QPainter with antialiasing off. The theme painters describe their
// output in GDI terms (exclusive right/bottom edges, lines without their end
// point, a pen and a brush, DrawText flags), so this class carries exactly
// those rules and nothing else has to think about Qt's own conventions.
//
// Coordinates are device pixels; the device pixel ratio must be 1.
//
// Colours are QColor. A stored colour value (TColor, 0x00BBGGRR or a system
// colour) must be resolved with ColorToRGB first: QColor would silently
// take an unsigned value as 0xRRGGBB, so the integer overloads are deleted.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTransform>
#include <initializer_list>
#include <memory>
#include <vector>

class QPainter;
class QWidget;

// A GDI rectangle: Right and Bottom are exclusive, so (0, 0, 3, 2) covers
// three columns and two rows.
struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;

  constexpr TRect() = default;
  constexpr TRect(int left, int top, int right, int bottom)
      : Left(left), Top(top), Right(right), Bottom(bottom) {}
  static TRect FromQRect(const QRect& r) {
    return TRect(r.x(), r.y(), r.x() + r.width(), r.y() + r.height());
  }
  QRect ToQRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
  constexpr int Width() const { return Right - Left; }
  constexpr int Height() const { return Bottom - Top; }
  constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  // InflateRect: positive values grow, negative values shrink.
  constexpr TRect Inflated(int dx, int dy) const {
    return TRect(Left - dx, Top - dy, Right + dx, Bottom + dy);
  }
  constexpr TRect Offset(int dx, int dy) const {
    return TRect(Left + dx, Top + dy, Right + dx, Bottom + dy);
  }
  // PtInRect: the right and bottom edges are outside.
  constexpr bool Contains(int x, int y) const {
    return x >= Left && x < Right && y >= Top && y < Bottom;
  }
  friend constexpr bool operator==(const TRect&, const TRect&) = default;
};

// DrawText format flags, with their GDI values. As in GDI, DT_VCENTER and
// DT_BOTTOM only take effect together with DT_SINGLELINE.
enum TDrawTextFlag : unsigned {
  DT_LEFT = 0x0,
  DT_TOP = 0x0,
  DT_CENTER = 0x1,
  DT_RIGHT = 0x2,
  DT_VCENTER = 0x4,
  DT_BOTTOM = 0x8,
  DT_WORDBREAK = 0x10,
  DT_SINGLELINE = 0x20,
  DT_EXPANDTABS = 0x40,
  DT_NOCLIP = 0x100,
  DT_CALCRECT = 0x400,
  DT_NOPREFIX = 0x800,
  DT_RTLREADING = 0x20000,
  DT_HIDEPREFIX = 0x100000,
};

// TextRect/TextOut flags (the canvas's TextFlags).
enum TTextOutFlag : unsigned {
  ETO_OPAQUE = 0x2,
  ETO_CLIPPED = 0x4,
  ETO_RTLREADING = 0x80,
};

// Raster operations of BitBlt that the painters use.
enum class TRasterOp { SrcCopy, SrcAnd };
constexpr unsigned SRCCOPY = 0x00CC0020;
constexpr unsigned SRCAND = 0x008800C6;

enum class TPenStyle { Solid, Clear };
enum class TBrushStyle { Solid, Clear };

class TCanvas {
 public:
  // Draws into an image (format RGB32 expected) and can read its pixels.
  explicit TCanvas(QImage* image);
  // Draws through a painter that is already active (a widget's paint event,
  // a style routine). Its state is saved here and restored on destruction.
  explicit TCanvas(QPainter* painter);
  // Draws on a widget. Qt allows this only while the widget handles its
  // paint event. A widget has no separate non-client area here: its client
  // area and its whole window are the same surface, rect().
  explicit TCanvas(QWidget* widget);
  ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  QPainter* Painter() const { return P; }
  // The image behind the canvas when there is one (pixels can be read).
  QImage* Image() const { return Img; }
  // The widget the canvas draws on, if any (WindowFromDC).
  QWidget* Window() const;

  // Moves the canvas origin (SetViewportOrg): (x, y) of later calls lands
  // at (x + origin.x, y + origin.y) of the device.
  void SetOrigin(QPoint origin);
  QPoint Origin() const { return Org; }
  // Limits drawing to r (in canvas coordinates), within whatever clip the
  // surface had when the canvas was made.
  void SetClipRect(const TRect& r);
  void ClearClip();

  // Pen, brush and font, as the class library's canvas keeps them.
  void SetPenColor(const QColor& c) { PenColorValue = c; }
  void SetPenColor(Qt::GlobalColor c) { PenColorValue = QColor(c); }
  void SetPenColor(unsigned) = delete;  // resolve a TColor with ColorToRGB
  void SetPenColor(int) = delete;
  QColor PenColor() const { return PenColorValue; }
  void SetPenStyle(TPenStyle s) { PenStyleValue = s; }
  TPenStyle PenStyle() const { return PenStyleValue; }
  void SetPenWidth(int w) { PenWidthValue = w < 1 ? 1 : w; }
  int PenWidth() const { return PenWidthValue; }
  // A clear brush also makes text backgrounds transparent, a solid brush
  // opaque, as the class library's canvas does.
  void SetBrushColor(const QColor& c);
  void SetBrushColor(Qt::GlobalColor c) { SetBrushColor(QColor(c)); }
  void SetBrushColor(unsigned) = delete;
  void SetBrushColor(int) = delete;
  QColor BrushColor() const { return BrushColorValue; }
  void SetBrushStyle(TBrushStyle s);
  TBrushStyle BrushStyle() const { return BrushStyleValue; }
  void SetFont(const QFont& font) { FontValue = font; }
  const QFont& Font() const { return FontValue; }
  void SetFontColor(const QColor& c) { FontColorValue = c; }
  void SetFontColor(Qt::GlobalColor c) { FontColorValue = QColor(c); }
  void SetFontColor(unsigned) = delete;
  void SetFontColor(int) = delete;
  QColor FontColor() const { return FontColorValue; }
  // SetBkMode: true = TRANSPARENT, false = OPAQUE (text cells filled with
  // the brush colour).
  void SetBkModeTransparent(bool transparent) { BkTransparent = transparent; }
  bool BkModeTransparent() const { return BkTransparent; }
  void SetTextFlags(unsigned flags) { TextFlagsValue = flags; }
  unsigned TextFlags() const { return TextFlagsValue; }

  // Colour depth as GetDeviceCaps(BITSPIXEL) reports it: the surface's
  // depth; tests may lower it to take the low-colour paths.
  int BitsPerPixel() const { return Bpp; }
  void SetBitsPerPixel(int bits) { Bpp = bits; }

  // Lines: LineTo draws from the current position up to, but not
  // including, (x, y) and then moves there.
  void MoveTo(int x, int y) { Pos = QPoint(x, y); }
  void LineTo(int x, int y);
  QPoint PenPos() const { return Pos; }
  // MoveTo the first point, LineTo each further point.
  void Polyline(std::initializer_list<QPoint> points);
  // Closed outline through the points in the pen, inside (alternate fill)
  // in the brush.
  void Polygon(const std::vector<QPoint>& points);

  // Rectangle: outline in the pen, inside in the brush; together they cover
  // exactly r. With a clear pen only the brush fills, one pixel smaller at
  // the right and bottom (GDI's rule).
  void Rectangle(const TRect& r);
  void Rectangle(int l, int t, int r, int b) { Rectangle(TRect(l, t, r, b)); }
  // Fills r with the brush (nothing with a clear brush); the pen is unused.
  void FillRect(const TRect& r);
  // A one-pixel outline of r in the brush colour (nothing with a clear
  // brush).
  void FrameRect(const TRect& r);
  // Ellipse inscribed in r, outline in the pen, inside in the brush.
  void Ellipse(const TRect& r);
  // Rectangle with rounded corners of ellipse size w x h; 0 gives square
  // corners (the same pixels as Rectangle).
  void RoundRect(const TRect& r, int w, int h);
  // W nested rings from the outside in; each ring has its top and left
  // edges in topLeft and its bottom and right edges in bottomRight (the
  // top-right and bottom-left corner pixels belong to bottomRight). r is
  // shrunk by width on every side afterwards; the pen keeps bottomRight.
  void Frame3D(TRect& r, const QColor& topLeft, const QColor& bottomRight, int width);

  // Pixel access. Reading works on image-backed canvases and on painters
  // that draw into an image; elsewhere (a window) the brush colour stands in
  // for the unreadable screen pixel.
  QColor Pixel(int x, int y) const;
  void SetPixel(int x, int y, const QColor& c);
  bool CanReadPixels() const { return ReadableImage() != nullptr; }

  // Text measurement in the current font (no prefix processing: "&" counts).
  int TextWidth(const QString& text) const;
  int TextHeight(const QString& text) const;
  QSize TextExtent(const QString& text) const;
  // Text with its cell's top-left corner at (x, y); an opaque background
  // fills the cell with the brush colour. The pen position moves to the end
  // of the text.
  void TextOut(int x, int y, const QString& text);
  // ExtTextOut through TextFlags: text at (x, y), clipped to r; with a
  // solid brush r is filled first.
  void TextRect(const TRect& r, int x, int y, const QString& text);
  // DrawText/DrawTextEx with GDI flags. Returns the text height. With
  // DT_CALCRECT nothing is drawn and r receives the text's extent (its
  // Right and Bottom are set from Left and Top). Unless DT_NOPREFIX is
  // given, "&" underlines the next character and "&&" gives one "&".
  int DrawText(const QString& text, TRect& r, unsigned flags);

  // Copies w x h pixels from src (sx, sy) to (x, y).
  void BitBlt(int x, int y, int w, int h, const QImage& src, int sx, int sy, TRasterOp rop);
  void BitBlt(int x, int y, int w, int h, const TCanvas& src, int sx, int sy, TRasterOp rop);
  // Scales the source rectangle onto dst without smoothing (SRCCOPY).
  void StretchBlt(const TRect& dst, const QImage& src, const TRect& srcRect);
  // The same from a canvas, which may be this one (the source pixels are
  // taken before anything is drawn). Does nothing when src cannot be read.
  void StretchBlt(const TRect& dst, const TCanvas& src, const TRect& srcRect);
  // Draws an image as it is.
  void Draw(int x, int y, const QImage& image);
  // Draws an image, leaving out every pixel of the transparent colour.
  void DrawTransparent(int x, int y, const QImage& image, const QColor& transparent);
  // A bitmap with automatic transparency: its bottom-left pixel gives the
  // transparent colour.
  void DrawAutoTransparent(int x, int y, const QImage& image);

 private:
  void Init();
  void ApplyBaseState();
  const QImage* ReadableImage() const;
  void FillPixels(const QRect& r, const QColor& c);
  void DrawPixelLine(QPoint from, QPoint to, const QColor& c);
  int QtTextFlags(unsigned flags) const;
  QSize TextSize(const QString& text, const TRect& r, unsigned flags, int qtFlags) const;

  std::unique_ptr<QPainter> OwnPainter;
  QPainter* P = nullptr;
  QImage* Img = nullptr;
  QWidget* Widget = nullptr;
  QTransform BaseTransform;
  bool HasExtraClip = false;
  QRect ExtraClip;
  QPoint Org;
  QPoint Pos;
  QColor PenColorValue = Qt::black;
  TPenStyle PenStyleValue = TPenStyle::Solid;
  int PenWidthValue = 1;
  QColor BrushColorValue = Qt::white;
  TBrushStyle BrushStyleValue = TBrushStyle::Solid;
  QFont FontValue;
  QColor FontColorValue = Qt::black;
  bool BkTransparent = false;
  unsigned TextFlagsValue = 0;
  int Bpp = 32;
};

// The text as DrawText shows it with prefix processing: "&&" gives "&",
// a single "&" disappears.
QString StripPrefix(const QString& text);

// A fresh RGB32 image of w x h, filled with white, for off-screen work.
QImage NewBitmap(int w, int h);
