// The main window's own "Datei" menu as the theme measures and draws it: the
// real items in the real popup, checked pixel by pixel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>
#include <functional>

#include "app/TMainForm.h"
#include "app/TabuloApplication.h"
#include "dbe/TSession.h"
#include "platform/gui/Canvas.h"
#include "toolkit/TMenuItem.h"
#include "xpstyle/TXPStyle.h"

namespace {

// The colour lightened by `percent` of its distance to white, each channel
// rounded to the nearest integer with halves to the even one.
QColor Lightened(QColor c, int percent) {
  auto channel = [percent](int x) {
    const int n = (255 - x) * percent;
    int q = n / 100;
    const int rest = n % 100;
    if (rest > 50 || (rest == 50 && q % 2 != 0)) ++q;
    return x + q;
  };
  return QColor(channel(c.red()), channel(c.green()), channel(c.blue()));
}

const QColor BtnFace(0xEC, 0xE9, 0xD8);
const QColor BtnShadow(0xAC, 0xA8, 0x99);
const QColor IconColumn = Lightened(BtnFace, 16);
const QColor MenuColour = Lightened(BtnFace, 86);
const QColor LineColour = Lightened(BtnShadow, 25);
constexpr int IconWidth = 24;

// The first pixel of `area` in `image` whose colour is not `expected(x, y)`
// (in coordinates relative to the area), as a readable text; empty when all
// match.
QString FirstMismatch(const QImage& image, const QRect& area,
                      const std::function<QColor(int x, int y)>& expected) {
  for (int y = 0; y < area.height(); ++y)
    for (int x = 0; x < area.width(); ++x) {
      const QColor seen = image.pixelColor(area.left() + x, area.top() + y);
      const QColor want = expected(x, y);
      if (seen.rgb() != want.rgb())
        return QString("(%1, %2) of the item is %3, expected %4")
            .arg(x)
            .arg(y)
            .arg(seen.name(), want.name());
    }
  return {};
}

class MainMenuLook : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    QDir(Dir.path()).mkpath("database");
    Forms = std::make_unique<TTabuloForms>(Dir.filePath("tabulo"));
    Forms->MainForm->show();
    QApplication::processEvents();
    Popup = Forms->MainForm->Datei1->SubMenu();
    ASSERT_NE(Popup, nullptr);
    Popup->ensurePolished();
    Popup->adjustSize();
  }
  void TearDown() override {
    Forms.reset();
    TSession::Default().SetNetFileDir(QString());
  }
  QSize Measured(QAction* action) {
    auto* item = qobject_cast<TMenuItem*>(action);
    if (!item || !item->OnMeasureItem) return {};
    int w = 0, h = 0;
    item->OnMeasureItem(item, w, h);
    return QSize(w, h);
  }

  QTemporaryDir Dir;
  std::unique_ptr<TTabuloForms> Forms;
  QMenu* Popup = nullptr;
};

TEST_F(MainMenuLook, TheSeparatorIsTheThemesFourPixelLine) {
  QAction* line = nullptr;
  for (QAction* a : Popup->actions())
    if (a->isSeparator()) line = a;
  ASSERT_NE(line, nullptr);
  // A hooked item of the menu, measured and drawn by the theme.
  ASSERT_EQ(Measured(line).height(), 4);
  const QRect g = Popup->actionGeometry(line);
  EXPECT_EQ(g.height(), 4);

  const QImage image = Popup->grab().toImage();
  // The icon column's colour through it, the line at the item's top + 2
  // from 7 pixels past the icon column to the right edge, the rest the
  // menu's colour.
  const QString mismatch = FirstMismatch(image, g, [](int x, int y) {
    if (x < IconWidth) return IconColumn;
    if (y == 2 && x >= IconWidth + 7) return LineColour;
    return MenuColour;
  });
  EXPECT_TRUE(mismatch.isEmpty()) << qPrintable(mismatch);
}

TEST_F(MainMenuLook, PopupItemsAreAsWideAndHighAsMeasured) {
  int widest = 0;
  for (QAction* a : Popup->actions()) {
    SCOPED_TRACE(a->objectName().toStdString());
    const QSize measured = Measured(a);
    ASSERT_TRUE(measured.isValid());
    EXPECT_EQ(Popup->actionGeometry(a).height(), a->isSeparator() ? 4 : 23);
    widest = std::max(widest, measured.width());
  }
  for (QAction* a : Popup->actions()) EXPECT_EQ(Popup->actionGeometry(a).width(), widest);
  // One-pixel frame and two-pixel margin on each side.
  EXPECT_EQ(Popup->sizeHint().width(), widest + 6);
}

TEST_F(MainMenuLook, CaptionsAreWholeInsideTheirItems) {
  TXPStyle* style = Forms->MainForm->XPStyle1;
  ASSERT_NE(style, nullptr);
  for (QAction* a : Popup->actions()) {
    auto* item = qobject_cast<TMenuItem*>(a);
    if (!item || item->isSeparator()) continue;
    SCOPED_TRACE(item->objectName().toStdString());
    // The item drawn with room to spare: its caption's last inked column
    // must lie inside the width the menu gives it.
    const QRect g = Popup->actionGeometry(a);
    QImage wide(g.width() + 100, g.height(), QImage::Format_RGB32);
    wide.fill(Qt::magenta);
    {
      TCanvas canvas(&wide);
      style->DrawMenuItem(item, canvas, TRect(0, 0, wide.width(), wide.height()), false);
    }
    int lastInk = -1;
    for (int x = IconWidth; x < wide.width(); ++x)
      for (int y = 0; y < wide.height(); ++y)
        if (wide.pixelColor(x, y).rgb() != MenuColour.rgb()) lastInk = x;
    ASSERT_GT(lastInk, IconWidth);
    EXPECT_LT(lastInk, g.width());
  }
}

}  // namespace
