/*
 * Builds each navigator glyph from a 10×10 pixel mask and turns it into a two-cell strip and a
 * two-state icon. It then ties the buttons to the table behind a data source. The constructor
 * creates the buttons in enum order, so Buttons[i] is the button for TNavigateBtn i. SetDataSource
 * reconnects so that every data event, and the destruction of the source, re-runs UpdateButtons.
 * BtnClick does nothing unless the table is active; otherwise it acts and then emits OnClick.
 * Resizing re-spreads the buttons, and enabling or disabling the panel re-evaluates them.
 */
#include "toolkit/TDBNavigator.h"

#include <QBitmap>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <array>
#include <cmath>

#include "dbe/TDataSource.h"
#include "dbe/TTable.h"
#include "platform/core/MessageBoxes.h"
#include "platform/gui/SystemColors.h"
#include "toolkit/RecordTexts.h"

namespace {

// Side length in pixels of one glyph cell; the masks, the strip cells and the icon size all use
// it.
constexpr int GlyphSize = 10;
// The glyphs' background; as in every class-library bitmap, the colour of
// the bottom-left pixel is the transparent one.
const QColor GlyphBackground(0x80, 0x80, 0x00);

using TMask = std::array<std::array<bool, GlyphSize>, GlyphSize>;  // [y][x]

// Builds the pixel mask for one kind from small shape helpers; set() drops any point outside the
// square, so a shape may run over the edge without harm.
TMask GlyphMask(TNavigateBtn kind) {
  TMask m{};
  auto set = [&](int x, int y) {
    if (x >= 0 && y >= 0 && x < GlyphSize && y < GlyphSize) m[y][x] = true;
  };
  auto bar = [&](int x) {
    for (int y = 1; y <= 8; ++y) set(x, y);
  };
  // Example, left(3): column 3 covers rows 4..5, and each further column adds a row above and
  // below, reaching rows 1..8 at column 6.
  auto left = [&](int apex) {  // apex column, widening to the right
    for (int c = 0; c < 4; ++c)
      for (int y = 4 - c; y <= 5 + c; ++y) set(apex + c, y);
  };
  // Mirror of left(): column base covers rows 1..8, narrowing to rows 4..5 at base+3.
  auto right = [&](int base) {  // base column, narrowing to the right
    for (int c = 0; c < 4; ++c)
      for (int y = 1 + c; y <= 8 - c; ++y) set(base + c, y);
  };
  switch (kind) {
    case nbFirst:
      bar(1);
      left(3);
      break;
    case nbPrior:
      left(3);
      break;
    case nbNext:
      right(3);
      break;
    case nbLast:
      right(3);
      bar(8);
      break;
    case nbInsert:
      // Horizontal and vertical two-pixel bars crossing at 4..5 make a plus; nbDelete below keeps
      // only the horizontal one.
      for (int i = 1; i <= 8; ++i) set(i, 4), set(i, 5), set(4, i), set(5, i);
      break;
    case nbDelete:
      for (int i = 1; i <= 8; ++i) set(i, 4), set(i, 5);
      break;
    case nbEdit:  // a triangle pointing up
      for (int r = 0; r < 4; ++r)
        for (int x = 4 - r; x <= 5 + r; ++x) set(x, 3 + r);
      break;
    case nbPost:  // a check mark
      // Short stroke falling through rows 4..7 on columns 1..3, then a long stroke rising from
      // rows 5..6 at column 4 to rows 1..2 at column 8, each two pixels thick.
      for (int x = 1; x <= 3; ++x) set(x, 4 + x), set(x, 3 + x);
      for (int x = 4; x <= 8; ++x) set(x, 10 - x), set(x, 9 - x);
      break;
    case nbCancel:  // a cross
      for (int i = 1; i <= 8; ++i) set(i, i), set(i + 1, i), set(9 - i, i), set(8 - i, i);
      break;
    case nbRefresh: {  // a ring open at the top right, with an arrow head there
      for (int y = 0; y < GlyphSize; ++y)
        for (int x = 0; x < GlyphSize; ++x) {
          // Distance from the pixel centre to the cell centre (5,5); for example, pixel (1,5)
          // gives hypot(-3.5, 0.5) ≈ 3.54, inside the 2.5..4.1 ring. The top-right quadrant is
          // left out.
          const double d = std::hypot(x + 0.5 - 5.0, y + 0.5 - 5.0);
          if (d >= 2.5 && d <= 4.1 && !(x >= 5 && y < 5)) set(x, y);
        }
      // Arrow head in columns 5..7 covering rows 0..4, then 1..3, then 2, pointing right into the
      // gap.
      for (int c = 0; c < 3; ++c)
        for (int y = c; y <= 4 - c; ++y) set(5 + c, y);
      break;
    }
  }
  return m;
}

// Two cells side by side: normal (black) and disabled (grey with a white
// emboss one pixel down and right).
QPixmap GlyphStrip(TNavigateBtn kind) {
  // Left cell: the mask in black. Right cell: first a highlight copy shifted one pixel right and
  // down, then the mask in shadow colour on top. That order leaves the highlight only where the
  // shifted copy sticks out.
  const TMask m = GlyphMask(kind);
  QImage img(2 * GlyphSize, GlyphSize, QImage::Format_RGB32);
  img.fill(GlyphBackground);
  for (int y = 0; y < GlyphSize; ++y)
    for (int x = 0; x < GlyphSize; ++x)
      if (m[y][x]) {
        img.setPixelColor(x, y, Qt::black);
        // A shifted pixel that would leave the right cell is skipped rather than wrapped.
        if (x + 1 < GlyphSize && y + 1 < GlyphSize)
          img.setPixelColor(GlyphSize + x + 1, y + 1, SysColor(clBtnHighlight));
      }
  for (int y = 0; y < GlyphSize; ++y)
    for (int x = 0; x < GlyphSize; ++x)
      if (m[y][x]) img.setPixelColor(GlyphSize + x, y, SysColor(clBtnShadow));
  return QPixmap::fromImage(img);
}

// Cuts cell `cell` (0-based) out of the strip and masks out the background colour, so the icon
// shows only the shape.
QPixmap TransparentCell(const QPixmap& strip, int cell) {
  QPixmap pm = strip.copy(cell * GlyphSize, 0, GlyphSize, GlyphSize);
  pm.setMask(pm.createMaskFromColor(GlyphBackground));
  return pm;
}

}  // namespace

TNavButton::TNavButton(TNavigateBtn index, QWidget* parent) : TSpeedButton(parent), Kind(index) {
  const QPixmap strip = GlyphStrip(index);
  // SetGlyph also installs the whole strip as the icon. The setIcon below must come after it to
  // replace that with the per-state cells.
  SetGlyph(strip);
  SetNumGlyphs(2);
  // Qt's own painting shows the cells as the icon's normal and disabled looks.
  QIcon icon;
  icon.addPixmap(TransparentCell(strip, 0), QIcon::Normal);
  icon.addPixmap(TransparentCell(strip, 1), QIcon::Disabled);
  setIcon(icon);
  setIconSize(QSize(GlyphSize, GlyphSize));
  // The same hint serves as tool tip and accessible name.
  const QString hint = TDBNavigator::Hint(index);
  setToolTip(hint);
  setAccessibleName(hint);
}

QString TDBNavigator::Hint(TNavigateBtn index) {
  switch (index) {
    case nbFirst:
      return QStringLiteral("Erster Datensatz");
    case nbPrior:
      return QStringLiteral("Vorheriger Datensatz");
    case nbNext:
      return QStringLiteral("Nächster Datensatz");
    case nbLast:
      return QStringLiteral("Letzter Datensatz");
    case nbInsert:
      return QStringLiteral("Datensatz einfügen");
    case nbDelete:
      return QStringLiteral("Datensatz löschen");
    case nbEdit:
      return QStringLiteral("Datensatz bearbeiten");
    case nbPost:
      return QStringLiteral("Datensatz speichern");
    case nbCancel:
      return QStringLiteral("Bearbeitung abbrechen");
    case nbRefresh:
      return QStringLiteral("Daten aktualisieren");
  }
  // Reached only for a value outside the enum, which gets an empty hint.
  return {};
}

TDBNavigator::TDBNavigator(QWidget* parent) : TCustomPanel(parent) {
  SetBevelOuter(bvNone);
  // At this default width each of the ten buttons gets 24 pixels.
  resize(240, 25);
  // Indexed by TNavigateBtn; gives each button its object name.
  static const char* const Names[NavButtonCount] = {"First",  "Prior", "Next", "Last",   "Insert",
                                                    "Delete", "Edit",  "Post", "Cancel", "Refresh"};
  for (int i = 0; i < NavButtonCount; ++i) {
    const auto kind = static_cast<TNavigateBtn>(i);
    auto* b = new TNavButton(kind, this);
    b->setObjectName(Names[i]);
    // Captures kind by value, so each lambda reports its own button.
    connect(b, &QToolButton::clicked, this, [this, kind] { BtnClick(kind); });
    Buttons[i] = b;
  }
  LayoutButtons();
  // With no source yet, UpdateButtons leaves every button disabled.
  UpdateButtons();
}

TDBNavigator::TDBNavigator(const QString& name, QWidget* parent) : TDBNavigator(parent) {
  setObjectName(name);
}

void TDBNavigator::SetDataSource(TDataSource* source) {
  // Setting the same source again is a no-op and adds no second connection.
  if (source == Source) return;
  if (Source) disconnect(SourceConnection);
  Source = source;
  if (Source) {
    SourceConnection =
        connect(Source, &TDataSource::DataEvent, this, [this](TDataEvent) { UpdateButtons(); });
    // The check guards a source that was replaced earlier: its later destruction must not clear
    // the current one. Only the DataEvent connection is stored for disconnecting.
    connect(Source, &QObject::destroyed, this, [this](QObject* gone) {
      if (gone == Source) {
        Source = nullptr;
        UpdateButtons();
      }
    });
  }
  UpdateButtons();
}

// Enables each button from the table's state and position. On the first record, Bof disables First
// and Prior. On an empty table, Bof and Eof together also disable Delete. While editing or
// inserting, Edit turns off and Post and Cancel turn on. A disabled panel, no source or an
// inactive table disables everything.
void TDBNavigator::UpdateButtons() {
  const TTable* t = Source ? Source->DataSet() : nullptr;
  const bool active = isEnabled() && t && t->Active();
  const bool editing =
      active && (t->State() == TDataSetState::dsEdit || t->State() == TDataSetState::dsInsert);
  const bool up = active && !t->Bof();
  const bool down = active && !t->Eof();
  Buttons[nbFirst]->setEnabled(up);
  Buttons[nbPrior]->setEnabled(up);
  Buttons[nbNext]->setEnabled(down);
  Buttons[nbLast]->setEnabled(down);
  Buttons[nbInsert]->setEnabled(active);
  Buttons[nbDelete]->setEnabled(active && !(t->Bof() && t->Eof()));
  Buttons[nbEdit]->setEnabled(active && !editing);
  Buttons[nbPost]->setEnabled(editing);
  Buttons[nbCancel]->setEnabled(editing);
  Buttons[nbRefresh]->setEnabled(active);
}

void TDBNavigator::BtnClick(TNavigateBtn index) {
  TTable* t = Source ? Source->DataSet() : nullptr;
  // Without an active table nothing happens and OnClick is not emitted.
  if (!t || !t->Active()) return;
  switch (index) {
    case nbFirst:
      t->First();
      break;
    case nbPrior:
      t->Prior();
      break;
    case nbNext:
      t->Next();
      break;
    case nbLast:
      t->Last();
      break;
    case nbInsert:
      // The table adds new records at the end (their ID puts them there).
      t->Append();
      break;
    case nbDelete:
      // A declined confirmation returns before OnClick; with Confirm off the record is deleted at
      // once.
      if (Confirm && !OkCancelBox(DeleteRecordQuestion)) return;
      t->Delete();
      break;
    case nbEdit:
      t->Edit();
      break;
    case nbPost:
      t->Post();
      break;
    case nbCancel:
      t->Cancel();
      break;
    case nbRefresh:
      // Nothing else writes the work table, so there is nothing to re-read;
      // a pending record is finished the way every refresh finishes it.
      if (t->State() != TDataSetState::dsBrowse) {
        // A changed record is posted; an unchanged one is cancelled.
        if (t->Modified())
          t->Post();
        else
          t->Cancel();
      }
      break;
  }
  emit OnClick(index);
}

// Integer edges i*w/10 make widths differ by at most one and add up to w exactly. For example,
// w=245 gives edges 0, 24, 49.
void TDBNavigator::LayoutButtons() {
  const int w = width(), h = height();
  for (int i = 0; i < NavButtonCount; ++i) {
    const int x0 = i * w / NavButtonCount, x1 = (i + 1) * w / NavButtonCount;
    Buttons[i]->setGeometry(x0, 0, x1 - x0, h);
  }
}

void TDBNavigator::resizeEvent(QResizeEvent* event) {
  TCustomPanel::resizeEvent(event);
  LayoutButtons();
}

void TDBNavigator::changeEvent(QEvent* event) {
  TCustomPanel::changeEvent(event);
  if (event->type() == QEvent::EnabledChange) UpdateButtons();
}
