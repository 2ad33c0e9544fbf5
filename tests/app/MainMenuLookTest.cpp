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
    for (TMenuItem* top : Forms->MainForm->MainMenu1->Items()) {
      QMenu* popup = top->SubMenu();
      ASSERT_NE(popup, nullptr);
      popup->ensurePolished();
      popup->adjustSize();
      Popups.push_back(popup);
    }
    ASSERT_GE(Popups.size(), 3u);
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
  // The item drawn by the theme into an image of w x h.
  QImage Drawn(TMenuItem* item, int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    TCanvas canvas(&image);
    Forms->MainForm->XPStyle1->DrawMenuItem(item, canvas, TRect(0, 0, w, h), false);
    return image;
  }

  QTemporaryDir Dir;
  std::unique_ptr<TTabuloForms> Forms;
  std::vector<QMenu*> Popups;
};

bool SameColumn(const QImage& a, int ax, const QImage& b, int bx) {
  for (int y = 0; y < a.height(); ++y)
    if (a.pixel(ax, y) != b.pixel(bx, y)) return false;
  return true;
}

TEST_F(MainMenuLook, SeparatorsAreTheThemesFourPixelLine) {
  ASSERT_NE(Forms->MainForm->N1, nullptr);  // the "Datei" menu has one
  int separators = 0;
  for (QMenu* popup : Popups) {
    const QImage image = popup->grab().toImage();
    for (QAction* line : popup->actions()) {
      if (!line->isSeparator()) continue;
      SCOPED_TRACE(line->objectName().toStdString());
      ++separators;
      // A hooked item of the menu, measured and drawn by the theme.
      ASSERT_EQ(Measured(line).height(), 4);
      const QRect g = popup->actionGeometry(line);
      EXPECT_EQ(g.height(), 4);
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
  }
  EXPECT_GE(separators, 1);
}

TEST_F(MainMenuLook, PopupItemsAreAsWideAndHighAsMeasured) {
  for (QMenu* popup : Popups) {
    SCOPED_TRACE(popup->objectName().toStdString());
    int widest = 0;
    for (QAction* a : popup->actions()) {
      SCOPED_TRACE(a->objectName().toStdString());
      const QSize measured = Measured(a);
      ASSERT_TRUE(measured.isValid());
      EXPECT_EQ(popup->actionGeometry(a).height(), a->isSeparator() ? 4 : 23);
      widest = std::max(widest, measured.width());
    }
    for (QAction* a : popup->actions()) EXPECT_EQ(popup->actionGeometry(a).width(), widest);
    // One-pixel frame and two-pixel margin on each side.
    EXPECT_EQ(popup->sizeHint().width(), widest + 6);
  }
}

TEST_F(MainMenuLook, CaptionsAndShortcutsAreWholeInsideTheirItems) {
  for (QMenu* popup : Popups) {
    for (QAction* a : popup->actions()) {
      auto* item = qobject_cast<TMenuItem*>(a);
      if (!item || item->isSeparator()) continue;
      SCOPED_TRACE(item->objectName().toStdString());
      // The item at the width the menu gives it and with 100 pixels to
      // spare: the caption stays at the left, a shortcut moves with the
      // right edge. Whole means: the item shows the wide drawing's left
      // part up to some column s and its right part from there, and the
      // wide drawing has only background in the 100 columns from s.
      const QRect g = popup->actionGeometry(a);
      const QImage item1 = Drawn(item, g.width(), g.height());
      const QImage wide = Drawn(item, g.width() + 100, g.height());
      int s = g.width();
      while (s > 0 && SameColumn(item1, s - 1, wide, s - 1 + 100)) --s;
      for (int x = 0; x < s; ++x) ASSERT_TRUE(SameColumn(item1, x, wide, x)) << "column " << x;
      for (int x = std::max(s, IconWidth); x < s + 100; ++x) {
        for (int y = 0; y < wide.height(); ++y)
          ASSERT_EQ(wide.pixelColor(x, y).rgb(), MenuColour.rgb())
              << "the text reaches column " << x << " of an item " << g.width() << " wide";
      }
    }
  }
}

}  // namespace
