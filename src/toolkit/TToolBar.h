#pragma once
// Tool bar with tool buttons (buttons or separators), images from an image
// list, hints as tool tips. OnCustomDrawButton, when assigned, paints the
// buttons (the application style calls it).
#include <QStyleOptionToolButton>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <vector>

class TImageList;
class TToolBar;

// Check, drop-down and divider buttons exist for the flat tool-button
// painter; the program's own bars use buttons and separators only.
enum TToolButtonStyle { tbsButton, tbsSeparator, tbsCheck, tbsDropDown, tbsDivider };

class TToolButton : public QToolButton {
  Q_OBJECT
 public:
  TToolButton(TToolBar* bar, const QString& name, TToolButtonStyle style, int width);
  TToolButtonStyle Style() const { return Kind; }
  int ImageIndex() const { return Image; }
  void SetImageIndex(int index);
  QString Hint() const { return toolTip(); }
  void SetHint(const QString& hint);
  TToolBar* ToolBar() const { return Bar; }
  QSize sizeHint() const override;

 private:
  TToolBar* Bar;
  TToolButtonStyle Kind;
  int Image = -1;
  int Width;
};

// Custom draw stage of a tool button: the painter gets the button, the
// painter on its surface and the style option with its state; it returns
// true when it painted everything (default drawing is skipped).
using TCustomDrawButtonEvent = std::function<bool(TToolButton* button, class QPainter* painter,
                                                  const QStyleOptionToolButton& option)>;

class TToolBar : public QWidget {
  Q_OBJECT
 public:
  explicit TToolBar(QWidget* parent = nullptr);
  TToolButton* AddButton(const QString& name, TToolButtonStyle style = tbsButton, int width = 23);
  int ButtonCount() const { return int(Buttons.size()); }
  TToolButton* Button(int index) const { return Buttons.at(index); }
  void SetImages(TImageList* images);
  TImageList* Images() const { return ImageList; }
  bool Flat() const { return IsFlat; }
  void SetFlat(bool on) {
    IsFlat = on;
    update();
  }
  int ButtonHeight() const { return 22; }

  TCustomDrawButtonEvent OnCustomDrawButton;

 private:
  std::vector<TToolButton*> Buttons;
  TImageList* ImageList = nullptr;
  bool IsFlat = false;
  class QHBoxLayout* Layout;
};
