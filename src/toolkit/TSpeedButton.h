/*
 * Keeps the speed-button properties as plain fields for a painter to read. Only Down, GroupIndex
 * and Glyph reach the QToolButton, through checked state, checkability and icon.
 */
#pragma once
// Speed button: a flat, focus-less button that can latch (Down) within a
// group. A graphic control in the class library's model.
#include <QPixmap>
#include <QToolButton>

class TSpeedButton : public QToolButton {
  Q_OBJECT
 public:
  explicit TSpeedButton(QWidget* parent = nullptr);

  bool Flat() const { return IsFlat; }
  // Setters of painted properties call update() so the new look is drawn.
  void SetFlat(bool on) {
    IsFlat = on;
    update();
  }
  bool Transparent() const { return IsTransparent; }
  void SetTransparent(bool on) {
    IsTransparent = on;
    update();
  }
  bool Down() const { return isChecked(); }
  void SetDown(bool on) { setChecked(on); }
  int GroupIndex() const { return Group; }
  // Index 0 means a plain button; any other index only makes the button checkable, so Down can
  // latch.
  void SetGroupIndex(int index) {
    Group = index;
    setCheckable(index != 0);
  }
  const QPixmap& Glyph() const { return Bitmap; }
  // The whole strip becomes the icon, so a multi-cell glyph shows all its cells unless the icon is
  // replaced afterwards.
  void SetGlyph(const QPixmap& glyph) {
    Bitmap = glyph;
    setIcon(QIcon(glyph));
  }
  int NumGlyphs() const { return Glyphs; }
  void SetNumGlyphs(int n) { Glyphs = n; }
  int Margin() const { return MarginPx; }
  void SetMargin(int margin) { MarginPx = margin; }
  int Spacing() const { return SpacingPx; }
  void SetSpacing(int spacing) { SpacingPx = spacing; }

 private:
  bool IsFlat = false;
  bool IsTransparent = false;
  int Group = 0;
  QPixmap Bitmap;
  int Glyphs = 1;
  int MarginPx = -1;
  int SpacingPx = 4;
};
