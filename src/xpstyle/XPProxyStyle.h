#pragma once
// The application style while the theme is in use: Qt's own style with the
// owner-draw hooks of the class library put back. Menu items whose
// OnMeasureItem/OnDrawItem are set are measured and drawn by those events,
// tool buttons of a bar whose OnCustomDrawButton is set are drawn by it,
// and an owner-drawn popup gets the flat frame and margins of the flat
// menus (one-pixel frame, two-pixel margins); everything else goes to the
// base style.
#include <QProxyStyle>

class TMenuItem;

class TXPProxyStyle : public QProxyStyle {
  Q_OBJECT
 public:
  explicit TXPProxyStyle(QStyle* base = nullptr);

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget = nullptr) const override;
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                          QPainter* painter, const QWidget* widget = nullptr) const override;
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget = nullptr) const override;
  int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr) const override;
  int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                const QWidget* widget = nullptr,
                QStyleHintReturn* returnData = nullptr) const override;

  // The hooked item a menu or menu bar is measuring or drawing, or null.
  static TMenuItem* OwnerDrawnItem(const QWidget* menu);
  // True for a menu or menu bar with at least one item drawn by its event.
  static bool IsOwnerDrawnMenu(const QWidget* menu);
};

// Puts the proxy over the application's style (once).
void InstallXPProxyStyle();
