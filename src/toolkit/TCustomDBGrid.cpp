/*
 * Implements a data-aware grid on top of TCustomGrid. It shows a window of a dataset's records,
 * reached through a TDataSource, as rows under an optional title row and beside an optional
 * indicator column, with one TColumn per shown field. Dataset notifications arrive in DataEvent,
 * which calls LinkActive or Sync; these rebuild the columns, recount the rows (KnownRows),
 * recompute the top record (TopRec) and the scroll range, and place the editor. Keyboard, mouse
 * and wheel input become dataset moves (MoveBy, First, Last, Append, Delete), and the highlighted
 * row follows the dataset's RecNo. One QLineEdit is the in-place editor: each edit writes into the
 * current field, and the WritingEditor flag keeps the resulting dataset events from rewriting or
 * hiding it. Layout passes are held back while LayoutLock is above zero, and a replaceable
 * allocator decides which grid class CreateDBGrid builds.
 */
#include "toolkit/TCustomDBGrid.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QValidator>
#include <algorithm>
#include <utility>

#include "dbe/TDataSource.h"
#include "platform/core/MessageBoxes.h"
#include "platform/core/TextEncoding.h"
#include "toolkit/RecordTexts.h"
#include "toolkit/TDBGridAccessible.h"
#include "toolkit/TImageList.h"

namespace {

// Pixel width stored for grid column 0 when the indicator column is present.
constexpr int IndicatorWidth = 11;
// Size of every indicator image; the image list is created with the same size.
constexpr int IndicatorImageWidth = 8;
constexpr int IndicatorImageHeight = 10;

// Refuses text that the document's encoding cannot hold (a character
// beyond Windows-1252 in a Windows-1252 document): the table stores bytes.
class TEncodingValidator : public QValidator {
 public:
  // Holds the grid rather than an encoding, so each keystroke is checked against the encoding of
  // whatever dataset is bound at that moment.
  explicit TEncodingValidator(const TCustomDBGrid* grid, QObject* parent)
      : QValidator(parent), Grid(grid) {}
  State validate(QString& input, int&) const override {
    // There is no Intermediate state: input holding even one character the encoding lacks is
    // refused as a whole, including a paste.
    return TextEncoding::CanEncode(Grid->TextEncoding(), input) ? Acceptable : Invalid;
  }

 private:
  const TCustomDBGrid* Grid;
};

// The five indicator images, drawn pixel by pixel in black on transparent.
QPixmap IndicatorImage(int which) {
  // ARGB32 filled with transparent, so only the pixels set by dot are visible.
  QImage img(IndicatorImageWidth, IndicatorImageHeight, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  // Clips to the image, so shapes near an edge can be drawn without bounds checks in the callers.
  auto dot = [&](int x, int y) {
    if (x >= 0 && y >= 0 && x < img.width() && y < img.height()) img.setPixel(x, y, 0xFF000000u);
  };
  // Example: triangle(2, 1, 4) fills x = 2 with rows 1..9, narrowing by one row at each end per
  // column, down to the tip at x = 6, y = 5.
  auto triangle = [&](int left, int top, int halfHeight) {
    // Points right: column c spans rows top + c .. top + 2 * halfHeight - c.
    for (int c = 0; c <= halfHeight; ++c)
      for (int y = top + c; y <= top + 2 * halfHeight - c; ++y) dot(left + c, y);
  };
  // A 3x3 square plus one pixel two steps out on each side: 13 pixels, no wider than 5 in either
  // direction.
  auto blob = [&](int cx, int cy) {  // a small round dot
    for (int y = cy - 1; y <= cy + 1; ++y)
      for (int x = cx - 1; x <= cx + 1; ++x) dot(x, y);
    dot(cx, cy - 2), dot(cx, cy + 2), dot(cx - 2, cy), dot(cx + 2, cy);
  };
  // Values outside the five indicator constants give a fully transparent image.
  switch (which) {
    case idxArrow:
      triangle(2, 1, 4);
      break;
    case idxEdit:  // an I-beam
      for (int y = 1; y <= 8; ++y) dot(4, y);
      for (int x : {2, 3, 5, 6}) dot(x, 0), dot(x, 9);
      break;
    case idxInsert:  // an asterisk
      for (int y = 2; y <= 8; ++y) dot(4, y);
      for (int x = 1; x <= 7; ++x) dot(x, 5);
      for (int d = 1; d <= 2; ++d)
        dot(4 - d, 5 - d), dot(4 + d, 5 + d), dot(4 + d, 5 - d), dot(4 - d, 5 + d);
      break;
    case idxMultiDot:
      blob(4, 5);
      break;
    case idxMultiArrow:
      // A triangle at x 0..3 with its tip at (3, 5), then a 3x3 square with single pixels above
      // and below it at x 5..7, the small dot marking a selected record.
      triangle(0, 2, 3);
      for (int y = 4; y <= 6; ++y) dot(6, y), dot(5, y), dot(7, y);
      dot(6, 3), dot(6, 7);
      break;
    default:
      break;
  }
  return QPixmap::fromImage(img);
}

TCustomDBGrid* AllocateBaseGrid(QWidget* parent) { return new TCustomDBGrid(parent); }
// Starts at the base-class allocator; SetDBGridAllocator replaces it.
TDBGridAllocator CurrentAllocator = &AllocateBaseGrid;

}  // namespace

// --- Grid factory -------------------------------------------------------------

TDBGridAllocator DefaultDBGridAllocator() { return &AllocateBaseGrid; }
TDBGridAllocator DBGridAllocator() { return CurrentAllocator; }

// A null allocator restores the base-class one. The previous allocator is returned, so a caller
// can put it back later.
TDBGridAllocator SetDBGridAllocator(TDBGridAllocator allocator) {
  const TDBGridAllocator previous = CurrentAllocator;
  CurrentAllocator = allocator ? allocator : &AllocateBaseGrid;
  return previous;
}

// Uses the allocator current at the time of the call; grids created earlier keep their class.
TCustomDBGrid* CreateDBGrid(const QString& name, QWidget* parent) {
  TCustomDBGrid* grid = CurrentAllocator(parent);
  grid->setObjectName(name);
  return grid;
}

// --- Columns ----------------------------------------------------------------------

void TColumnTitle::SetCaption(const QString& caption) {
  CaptionText = caption;
  // Each title setter ends here, and the grid then re-measures the title row height and repaints.
  Owner->Changed();
}

// Until SetFont is called, the title follows the grid's title font. After that it keeps its own
// font even if the grid's title font changes.
QFont TColumnTitle::Font() const { return FontAssigned ? OwnFont : Owner->Grid()->TitleFont(); }

void TColumnTitle::SetFont(const QFont& font) {
  OwnFont = font;
  FontAssigned = true;
  Owner->Changed();
}

void TColumnTitle::SetFontColor(TColor color) {
  Color = color;
  Owner->Changed();
}

void TColumnTitle::SetAlignment(TAlignment alignment) {
  Align = alignment;
  Owner->Changed();
}

// The width is taken from the grid's default at creation. The caption starts as the field name.
// FieldNo is left for RebuildColumns to resolve.
TColumn::TColumn(TCustomDBGrid* grid, const QString& fieldName)
    : Owner(grid), Field(fieldName), W(grid->DefaultColWidth()), TitleValue(this) {
  TitleValue.CaptionText = fieldName;
}

// Linear search through the owner's list; -1 when the column is not in it.
int TColumn::Index() const {
  for (int i = 0; i < Owner->ColumnCount(); ++i)
    if (&Owner->Column(i) == this) return i;
  return -1;
}

// Negative widths become 0. The grid relayouts unless a layout lock is held.
void TColumn::SetWidth(int width) {
  W = std::max(width, 0);
  Owner->ColumnWidthChanged(this);
}

void TColumn::Changed() { Owner->ColumnTitleChanged(); }

// --- Construction and binding -----------------------------------------------------

TCustomDBGrid::TCustomDBGrid(QWidget* parent) : TCustomGrid(parent) {
  // Focus is taken by both click and Tab. The title font starts as the widget font and is not
  // updated by later font changes.
  InstallDBGridAccessibility();
  setFocusPolicy(Qt::StrongFocus);
  TitleFontValue = font();
  IndicatorImages = new TImageList(this, IndicatorImageWidth, IndicatorImageHeight);
  // One image per indicator constant from idxArrow to idxMultiArrow, in that order.
  // DrawIndicatorImage looks images up by the value IndicatorFor returns.
  for (int i = idxArrow; i <= idxMultiArrow; ++i) IndicatorImages->Add(IndicatorImage(i));

  // A single line edit reused for every cell. It stays hidden until ShowEditor and PlaceEditor put
  // it over the current cell.
  Editor = new QLineEdit(viewport());
  Editor->setObjectName("InplaceEdit");
  Editor->setFrame(false);
  Editor->setValidator(new TEncodingValidator(this, Editor));
  Editor->hide();
  // The filter lets eventFilter send navigation keys from the editor to the grid and see the
  // editor losing focus.
  Editor->installEventFilter(this);
  // textEdited fires for user typing only, not for setText, so loading a cell's text into the
  // editor does not write it back.
  connect(Editor, &QLineEdit::textEdited, this,
          [this](const QString& text) { EditorTextEdited(text); });

  // Turns the default DB options into grid options and builds the initial (empty) layout.
  ApplyOptions();
}

TCustomDBGrid::~TCustomDBGrid() {
  // Drops the data-event connection before the grid's own members are destroyed.
  if (Source) disconnect(SourceConnection);
}

TTable* TCustomDBGrid::DataSet() const { return Source ? Source->DataSet() : nullptr; }

bool TCustomDBGrid::DataLinkActive() const {
  const TTable* t = DataSet();
  return t && t->Active();
}

// Rebinding to the same source does nothing. Any other change, including to null, ends in a full
// LinkActive reset.
void TCustomDBGrid::SetDataSource(TDataSource* source) {
  if (source == Source) return;
  if (Source) disconnect(SourceConnection);
  Source = source;
  if (Source) {
    SourceConnection = connect(Source, &TDataSource::DataEvent, this,
                               [this](TDataEvent event) { DataEvent(event); });
    connect(Source, &QObject::destroyed, this, [this](QObject* gone) {
      // The destroyed connection to an earlier source is not removed, so this comparison makes
      // that source's later destruction a no-op.
      if (gone == Source) {
        Source = nullptr;
        LinkActive();
      }
    });
  }
  LinkActive();
}

void TCustomDBGrid::SetOptions(TDBGridOptions options) {
  if (options == DBOptions) return;
  DBOptions = options;
  // Turning multi-select off discards the selected record ids.
  if (!(DBOptions & dgMultiSelect)) SelectedIds.clear();
  ApplyOptions();
}

// Maps each DB option to grid options; column resizing also enables column moving. The layout is
// reapplied because the fixed rows and columns come from IndicatorOffset and TitleOffset there.
void TCustomDBGrid::ApplyOptions() {
  TGridOptions g = 0;
  if (DBOptions & dgColLines) g |= goVertLine | goFixedVertLine;
  if (DBOptions & dgRowLines) g |= goHorzLine | goFixedHorzLine;
  if (DBOptions & dgColumnResize) g |= goColSizing | goColMoving;
  if (DBOptions & dgEditing) g |= goEditing;
  if (DBOptions & dgTabs) g |= goTabs;
  if (DBOptions & dgRowSelect) g |= goRowSelect;
  if (DBOptions & dgAlwaysShowEditor) g |= goAlwaysShowEditor;
  SetGridOptions(g);
  ApplyColumnsToGrid();
}

// Only the title row is re-measured. Columns that have their own title font keep it.
void TCustomDBGrid::SetTitleFont(const QFont& font) {
  TitleFontValue = font;
  ApplyRowHeights();
  InvalidateGrid();
}

// A font change reaches the editor and the row heights. The title font is separate and stays as it
// was.
void TCustomDBGrid::changeEvent(QEvent* event) {
  TCustomGrid::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    Editor->setFont(font());
    ApplyRowHeights();
  }
}

// --- Layout -------------------------------------------------------------------------

void TCustomDBGrid::RebuildColumns() {
  // Customized columns keep their list and order; only each FieldNo is re-resolved by name. It
  // becomes -1 when the dataset is inactive or has no such field. If two fields share a name, the
  // last one matches because the loop does not stop.
  if (ColumnsStateValue == TDBGridColumnsState::csCustomized) {
    const TTable* t = DataSet();
    for (auto& c : ColumnList) {
      c->FieldNo = -1;
      if (DataLinkActive())
        for (int f = 0; f < t->FieldCount(); ++f)
          if (t->FieldName(f) == c->Field) c->FieldNo = f;
    }
    return;
  }
  // Default columns are regenerated, one per field in field order, and there are none while the
  // dataset is inactive.
  ColumnList.clear();
  if (!DataLinkActive()) return;
  const TTable* t = DataSet();
  for (int f = 0; f < t->FieldCount(); ++f) {
    auto column = std::make_unique<TColumn>(this, t->FieldName(f));
    column->FieldNo = f;
    ColumnList.push_back(std::move(column));
  }
}

// The first call discards the generated columns. Example: with fields A, B and C in the default
// state, AddColumn("B") leaves a single column B with FieldNo 1. Columns are held by unique_ptr,
// so the returned reference is not invalidated by the list growing.
TColumn& TCustomDBGrid::AddColumn(const QString& fieldName) {
  if (ColumnsStateValue == TDBGridColumnsState::csDefault) ColumnList.clear();
  ColumnsStateValue = TDBGridColumnsState::csCustomized;
  ColumnList.push_back(std::make_unique<TColumn>(this, fieldName));
  RebuildColumns();
  ApplyColumnsToGrid();
  DBGridRecordsChanged(this);
  return *ColumnList.back();
}

// Skipped while a layout lock is held; the final EndLayout redoes it. Example: with an indicator
// column (offset 1) and 3 data columns, ColCount is 4, FixedCols is 1 and column 0 is 11 pixels
// wide.
void TCustomDBGrid::ApplyColumnsToGrid() {
  if (LayoutLock > 0) return;
  const int io = IndicatorOffset();
  SetColCount(io + ColumnCount());
  SetFixedCols(io);
  SetFixedRows(TitleOffset());
  if (io) StoreColWidth(0, IndicatorWidth);
  for (int i = 0; i < ColumnCount(); ++i) StoreColWidth(io + i, ColumnList[i]->W);
  // Keeps the cursor off the indicator column when a data column exists.
  if (Col() < io && ColCount() > io) SetFocusCol(io);
  ApplyRowHeights();
  LayoutGeometry();
  InvalidateGrid();
}

void TCustomDBGrid::ApplyRowHeights() {
  // Body rows are the font height plus 3 pixels; the title row is the tallest title font plus 4.
  SetDefaultRowHeight(QFontMetrics(font()).height() + 3);
  if (TitleOffset()) {
    int h = QFontMetrics(TitleFontValue).height();
    // Titles share a font or two; each distinct one is measured once in a row.
    QFont measured = TitleFontValue;
    for (const auto& c : ColumnList) {
      const QFont font = c->Title().Font();
      if (font == measured) continue;
      measured = font;
      h = std::max(h, QFontMetrics(font).height());
    }
    SetFixedRowHeight(0, h + 4);
  }
}

// A single column's width change relayouts every column.
void TCustomDBGrid::ColumnWidthChanged(TColumn*) { ApplyColumnsToGrid(); }

void TCustomDBGrid::ColumnTitleChanged() {
  if (LayoutLock > 0) return;
  ApplyRowHeights();
  InvalidateGrid();
}

// An EndLayout without a lock is ignored. Only the call that brings the count back to zero applies
// the layout, once.
void TCustomDBGrid::EndLayout() {
  if (LayoutLock > 0 && --LayoutLock == 0) ApplyColumnsToGrid();
}

// Succeeds only when no lock is held, so ColWidthsChanged does nothing inside another layout pass.
bool TCustomDBGrid::AcquireLayoutLock() {
  if (LayoutLock != 0) return false;
  BeginLayout();
  return true;
}

// Order matters: TopRec is recomputed from the new visible row count first, the scroll bar then
// reflects that TopRec, and the editor is placed against it last.
void TCustomDBGrid::LayoutGeometry() {
  TCustomGrid::LayoutGeometry();
  ScrollToCurrent();
  UpdateVerticalRange();
  PlaceEditor();
}

void TCustomDBGrid::UpdateVerticalRange() {
  QScrollBar* bar = verticalScrollBar();
  // std::exchange keeps an outer caller's setting, and it is restored after the bar has been
  // updated.
  const bool wasAdjusting = std::exchange(AdjustingBars, true);
  const int visible = VisibleRowCount();
  // The bar is 0-based and TopRec is 1-based. Example: 50 records and 20 visible rows give a range
  // of 0..30, and TopRec 31 gives value 30.
  bar->setRange(0, std::max(0, KnownRows - visible));
  bar->setPageStep(visible);
  bar->setSingleStep(1);
  bar->setValue(TopRec - 1);
  AdjustingBars = wasAdjusting;
}

// Scrolls just enough to show the current record. Example: TopRec 1, 10 visible rows and current
// record 15 give TopRec 6. The clamp then avoids empty rows at the bottom when there are enough
// records, and yields 1 when there are none.
void TCustomDBGrid::ScrollToCurrent() {
  const int visible = VisibleRowCount();
  const int current = CurrentPosition();
  if (current > 0) {
    if (current < TopRec)
      TopRec = current;
    else if (current >= TopRec + visible)
      TopRec = current - visible + 1;
  }
  TopRec = std::clamp(TopRec, 1, std::max(1, KnownRows - visible + 1));
}

// Converts the 0-based bar value to TopRec. The dataset cursor does not move, so the current
// record can scroll out of view; PlaceEditor then hides the editor.
void TCustomDBGrid::VerticalScroll(int value) {
  const int top = std::clamp(value + 1, 1, std::max(1, KnownRows));
  if (top == TopRec) return;
  TopRec = top;
  PlaceEditor();
  InvalidateGrid();
}

// --- The record window ------------------------------------------------------------

int TCustomDBGrid::CurrentPosition() const {
  const TTable* t = DataSet();
  return t && t->Active() ? t->RecNo() : 0;
}

// Example: TopRec 6 with a title row (offset 1) puts record 8 in grid row 3. The limit uses both
// KnownRows and the table's current count, so a table that shrank before the next Sync is not read
// past its end.
int TCustomDBGrid::RecordAtRow(int row) const {
  if (!DataLinkActive() || row < TitleOffset()) return 0;
  const int position = TopRec + row - TitleOffset();
  return position <= std::min(KnownRows, DataSet()->RowCount()) ? position : 0;
}

// A 0-based index among data rows. Example: current record 8 with TopRec 6 gives 2. It is -1 when
// the current record is above or below the visible rows.
int TCustomDBGrid::ActiveRecord() const {
  const int current = CurrentPosition();
  if (current <= 0) return -1;
  const int r = current - TopRec;
  return r >= 0 && r < RowCount() - TitleOffset() ? r : -1;
}

// Records are identified by the bytes of field 0. An empty id is never counted as selected.
bool TCustomDBGrid::IsRecordSelected(int position) const {
  if (SelectedIds.isEmpty() || !DataLinkActive() || position <= 0) return false;
  const QByteArray id = DataSet()->ValueAt(position, 0);
  return !id.isEmpty() && SelectedIds.contains(id);
}

void TCustomDBGrid::ClearSelection() {
  if (SelectedIds.isEmpty()) return;
  SelectedIds.clear();
  InvalidateGrid();
}

// Decodes the whole value. PaintedText is the shortened variant used for drawing.
QString TCustomDBGrid::CellText(int position, const TColumn& column) const {
  if (column.FieldIndex() < 0 || position <= 0) return {};
  return DisplayText(DataSet()->ValueAt(position, column.FieldIndex()));
}

QString TCustomDBGrid::PaintedText(int position, const TColumn& column) const {
  if (column.FieldIndex() < 0 || position <= 0) return {};
  // A cell shows one line a few hundred pixels wide: laying out more than
  // its first few thousand bytes only costs time (a value may hold
  // megabytes). The cut is made where a character begins.
  constexpr qsizetype Shown = 4096;
  const QByteArray value = DataSet()->ValueAt(position, column.FieldIndex());
  if (value.size() <= Shown) return DisplayText(value);
  qsizetype cut = Shown;
  while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;
  return DisplayText(QByteArrayView(value).first(cut));
}

QString TCustomDBGrid::DisplayText(QByteArrayView value) const {
  return TextEncoding::Decode(TextEncoding(), value);
}

TTextEncoding TCustomDBGrid::TextEncoding() const {
  const TTable* t = DataSet();
  // Without a dataset the grid assumes Windows-1252.
  return t ? t->TextEncoding() : TTextEncoding::Windows1252;
}

int TCustomDBGrid::RecordRowsInView() const {
  int rows = 0;
  for (int r = TitleOffset(); r < RowCount(); ++r)
    if (RecordAtRow(r) > 0) ++rows;
  return rows;
}

int TCustomDBGrid::RecordRowCount() const { return DataLinkActive() ? DataSet()->RowCount() : 0; }

// Addressed by record position rather than grid row, so records scrolled out of view can be read
// too.
QString TCustomDBGrid::RecordDisplayText(int position, int dataColumn) const {
  if (dataColumn < 0 || dataColumn >= ColumnCount() || position > RecordRowCount()) return {};
  return CellText(position, *ColumnList[dataColumn]);
}

QString TCustomDBGrid::CellDisplayText(int row, int dataColumn) const {
  if (dataColumn < 0 || dataColumn >= ColumnCount()) return {};
  // Rows above TitleOffset return the column caption instead of a record value.
  if (row < TitleOffset()) return ColumnList[dataColumn]->Title().Caption();
  return CellText(RecordAtRow(row), *ColumnList[dataColumn]);
}

// --- Dataset notifications -------------------------------------------------------

void TCustomDBGrid::LinkActive() {
  SelectedIds.clear();
  TopRec = 1;
  HideEditor();
  RebuildColumns();
  SetFocusCol(IndicatorOffset());
  SetLeftCol(IndicatorOffset());
  ApplyColumnsToGrid();
  Sync(true);
}

void TCustomDBGrid::DataEvent(TDataEvent event) {
  if (event == TDataEvent::ActiveChanged) {
    LinkActive();
    return;
  }
  const TTable* t = DataSet();
  const bool alwaysShow = DBOptions & dgAlwaysShowEditor;
  switch (event) {
    case TDataEvent::Scrolled:
    case TDataEvent::DataSetChanged:
      // Events caused by the editor's own write are skipped; otherwise a scroll or a reload would
      // replace or hide the text being typed.
      if (!WritingEditor) {
        if (alwaysShow)
          LoadEditorText();
        else
          HideEditor();
      }
      break;
    case TDataEvent::StateChanged:
      // A return to browse after a post or cancel closes the editor, unless dgAlwaysShowEditor
      // keeps it open.
      if (!WritingEditor && t && t->State() == TDataSetState::dsBrowse && !alwaysShow) HideEditor();
      break;
    case TDataEvent::RecordChanged:
      // Field values of the current record changed elsewhere, so a visible editor is refreshed.
      if (EditorShown && !WritingEditor) LoadEditorText();
      DBGridCurrentValueChanged(this);
      break;
    case TDataEvent::ActiveChanged:
      break;
  }
  // Only DataSetChanged forces the records-changed notification; Sync still sends one when the row
  // count moved.
  Sync(event == TDataEvent::DataSetChanged);
}

void TCustomDBGrid::Sync(bool recordsChanged) {
  // Example: an append raises the count from 10 to 11, so even a Scrolled event then reports the
  // records as changed.
  const int knownBefore = std::exchange(KnownRows, DataLinkActive() ? DataSet()->RowCount() : 0);
  if (!DataLinkActive()) HideEditor();
  if (recordsChanged || KnownRows != knownBefore) DBGridRecordsChanged(this);
  LayoutGeometry();
  InvalidateGrid();
  // The current-cell notification goes out on every Sync, whether or not anything changed.
  DBGridCurrentCellChanged(this);
}

// --- Drawing --------------------------------------------------------------------------

TGridDrawState TCustomDBGrid::CellState(int col, int row) const {
  TGridDrawState state = TCustomGrid::CellState(col, row);
  if (state & gdFixed) return state;
  const int active = ActiveRecord();
  // Only the current record's row is marked, and within it only the cursor column, unless
  // dgRowSelect marks the whole row. Focus on the editor counts as focus on the grid.
  if (active >= 0 && row - TitleOffset() == active && (col == Col() || (DBOptions & dgRowSelect))) {
    state |= gdSelected;
    if (hasFocus() || Editor->hasFocus()) state |= gdFocused;
  }
  return state;
}

// Returns an indicator constant or -1. The edit and insert states of the current record take
// precedence over its multi-select mark.
int TCustomDBGrid::IndicatorFor(int row) const {
  const int position = RecordAtRow(row);
  if (position <= 0) return -1;
  const bool selected = (DBOptions & dgMultiSelect) && IsRecordSelected(position);
  if (position == CurrentPosition()) {
    switch (DataSet()->State()) {
      case TDataSetState::dsEdit:
        return idxEdit;
      case TDataSetState::dsInsert:
        return idxInsert;
      default:
        return selected ? idxMultiArrow : idxArrow;
    }
  }
  return selected ? idxMultiDot : -1;
}

void TCustomDBGrid::DrawIndicatorImage(QPainter& canvas, int image, int left, const QRect& cell) {
  if (!IndicatorImages->HasImage(image)) return;
  const QPixmap pm = IndicatorImages->Image(image);
  const int right = cell.x() + cell.width();
  // Centred between left and the cell's right edge. Example: a cell at x 0 that is 11 wide with an
  // 8-wide image gives x 1.
  const int x = left + (right - left - pm.width()) / 2;
  const int y = cell.y() + (cell.height() - pm.height()) / 2;
  canvas.drawPixmap(x, y, pm);
}

void TCustomDBGrid::DrawTitleText(QPainter& canvas, int dataColumn, const QRect& textRect) {
  if (dataColumn < 0 || dataColumn >= ColumnCount()) return;
  const TColumnTitle& title = ColumnList[dataColumn]->Title();
  const QFont f = title.Font();
  const QFontMetrics fm(f);
  const QString caption = title.Caption();
  const int left = textRect.x(), right = textRect.x() + textRect.width();
  const int top = textRect.y(), bottom = textRect.y() + textRect.height();
  const int tw = fm.horizontalAdvance(caption), th = fm.height();
  const int y = top + (bottom - top - th) / 2;
  int x;
  // Alignment is measured from the text rectangle with a 2-pixel margin. Example: centred, left
  // 100, right 180 and caption width 40 give x 120.
  switch (title.Alignment()) {
    case taRightJustify:
      x = right - 2 - tw;
      break;
    case taCenter:
      x = left + (right - left - tw) / 2;
      break;
    default:
      x = left + 2;
      break;
  }
  canvas.save();
  // Clipped to the cell, so a caption wider than the column is cut at its edge.
  canvas.setClipRect(textRect, Qt::IntersectClip);
  canvas.setFont(f);
  canvas.setPen(ColorToRGB(title.FontColor()));
  canvas.drawText(QRect(x, y, std::max(tw, 1) + 2, th),
                  Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption);
  canvas.restore();
}

void TCustomDBGrid::DrawCell(QPainter& canvas, int col, int row, const QRect& rect,
                             TGridDrawState state) {
  const int io = IndicatorOffset(), to = TitleOffset();
  // The light and dark bevel on fixed cells is drawn only when both fixed-line options are on.
  const bool raised = (GridOptions() & goFixedVertLine) && (GridOptions() & goFixedHorzLine);
  auto raisedEdge = [&] {
    if (!raised || rect.width() < 2 || rect.height() < 2) return;
    canvas.fillRect(QRect(rect.x(), rect.y(), rect.width(), 1), SysColor(clBtnHighlight));
    canvas.fillRect(QRect(rect.x(), rect.y(), 1, rect.height()), SysColor(clBtnHighlight));
    canvas.fillRect(QRect(rect.x(), rect.bottom(), rect.width(), 1), SysColor(clBtnShadow));
    canvas.fillRect(QRect(rect.right(), rect.y(), 1, rect.height()), SysColor(clBtnShadow));
  };
  // Indicator column: background, bevel and at most one image; no text.
  if (io && col == 0) {
    canvas.fillRect(rect, ColorToRGB(FixedColor()));
    raisedEdge();
    if (row >= to && DataLinkActive()) {
      const int image = IndicatorFor(row);
      if (image >= 0) DrawIndicatorImage(canvas, image, rect.x(), rect);
    }
    return;
  }
  // Title row: the column offset is removed to find the data column, and DrawTitleText ignores
  // offsets out of range.
  if (row < to) {
    canvas.fillRect(rect, ColorToRGB(FixedColor()));
    DrawTitleText(canvas, col - io, rect);
    raisedEdge();
    return;
  }
  const int position = RecordAtRow(row);
  const bool showSelection = (state & gdFocused) || (DBOptions & dgAlwaysShowSelection);
  // A cell is highlighted when it is the selected cell and selection is shown (focus or
  // dgAlwaysShowSelection), or when its record is multi-selected.
  const bool highlight = ((state & gdSelected) && showSelection) ||
                         ((DBOptions & dgMultiSelect) && IsRecordSelected(position));
  canvas.fillRect(rect, highlight ? SysColor(clHighlight) : ColorToRGB(Color()));
  if (position <= 0 || col - io >= ColumnCount()) return;
  const QString text = PaintedText(position, *ColumnList[col - io]);
  if (text.isEmpty()) return;
  canvas.save();
  canvas.setClipRect(rect, Qt::IntersectClip);
  canvas.setFont(font());
  canvas.setPen(highlight ? SysColor(clHighlightText) : SysColor(clWindowText));
  // The rectangle reaches far past the cell so the single line is laid out whole; the clip set
  // above cuts it at the cell's edge.
  canvas.drawText(
      QRect(rect.x() + 2, rect.y() + 2, std::max(rect.width() - 2, 0) + 4096, rect.height()),
      Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
  canvas.restore();
}

// --- Columns and cursor ------------------------------------------------------------

void TCustomDBGrid::TitleClick(int column) { emit OnTitleClick(column); }
void TCustomDBGrid::ColExit() { emit OnColExit(); }
void TCustomDBGrid::ColEnter() { emit OnColEnter(); }

// Converts a data-column index to a grid column. A negative index goes to the first data column.
void TCustomDBGrid::SetSelectedIndex(int index) { MoveCol(std::max(index, 0) + IndicatorOffset()); }

// Does nothing without data columns, and clamps into them otherwise. ColExit fires before the
// column changes and ColEnter after. The editor survives the move only with dgAlwaysShowEditor,
// and then reloads from the new column. Scrolling, placement, repaint and notification happen even
// when the column stays the same.
void TCustomDBGrid::MoveCol(int col) {
  if (ColCount() <= IndicatorOffset()) return;
  col = std::clamp(col, IndicatorOffset(), ColCount() - 1);
  if (col != Col()) {
    ColExit();
    const bool keepEditor = EditorShown && (DBOptions & dgAlwaysShowEditor);
    if (!keepEditor) HideEditor();
    SetFocusCol(col);
    ColEnter();
    if (keepEditor) LoadEditorText();
  }
  MakeColVisible(col);
  PlaceEditor();
  InvalidateGrid();
  DBGridCurrentCellChanged(this);
}

void TCustomDBGrid::MakeColVisible(int col) {
  if (col < FixedCols()) return;
  if (col < LeftCol()) {
    SetLeftCol(col);
    return;
  }
  // Advances LeftCol one column at a time until the target fits in the viewport, stopping if
  // SetLeftCol no longer moves it.
  while (LeftCol() < col) {
    const int left = ColumnLeft(col);
    if (left >= 0 && left + ColWidth(col) <= viewport()->width()) break;
    const int before = LeftCol();
    SetLeftCol(before + 1);
    if (LeftCol() == before) break;
  }
}

// Copies widths set in the base grid (by resizing with the mouse) back into the TColumns. Under
// the lock, each SetWidth's relayout returns early, and TRelease ends the lock on every way out,
// so EndLayout lays out once.
void TCustomDBGrid::ColWidthsChanged() {
  TCustomGrid::ColWidthsChanged();
  if ((DataLinkActive() || ColumnsStateValue == TDBGridColumnsState::csCustomized) &&
      AcquireLayoutLock()) {
    struct TRelease {
      TCustomDBGrid* Grid;
      ~TRelease() { Grid->EndLayout(); }
    } release{this};
    for (int i = 0; i < ColumnCount(); ++i) {
      const int w = ColWidth(i + IndicatorOffset());
      if (ColumnList[i]->Width() != w) ColumnList[i]->SetWidth(w);
    }
  }
}

bool TCustomDBGrid::BeginColumnDrag(int& origin, int& destination, QPoint mousePoint) {
  // The indicator column cannot be dragged, and column dragging needs dgColumnResize.
  if (origin < IndicatorOffset() || !(DBOptions & dgColumnResize)) return false;
  return TCustomGrid::BeginColumnDrag(origin, destination, mousePoint);
}

void TCustomDBGrid::ColumnMoved(int from, int to) {
  const int io = IndicatorOffset();
  const int f = from - io, t = to - io;
  // Grid indices become data-column indices first; out-of-range moves and no-op moves are refused
  // before the base grid moves anything.
  if (f < 0 || t < 0 || f >= ColumnCount() || t >= ColumnCount() || f == t) return;
  TCustomGrid::ColumnMoved(from, to);
  // Example: with offset 1, moving grid column 1 to 3 takes data column 0 out and reinserts it at
  // index 2; the former columns 1 and 2 shift left.
  auto moved = std::move(ColumnList[f]);
  ColumnList.erase(ColumnList.begin() + f);
  ColumnList.insert(ColumnList.begin() + t, std::move(moved));
  emit OnColumnMoved(f, t);
  PlaceEditor();
  DBGridRecordsChanged(this);
  DBGridCurrentCellChanged(this);
}

// --- Moving the dataset -------------------------------------------------------

void TCustomDBGrid::MoveRecordBy(int distance) {
  // A zero distance is skipped, so it does not cause a dataset move.
  if (!DataLinkActive() || distance == 0) return;
  DataSet()->MoveBy(distance);
}

// The position is the one the user sees. A pending record is finished
// first (posted when changed, dropped when not), as every move of the
// dataset does, and the distance is taken afterwards: a dropped new record
// leaves the cursor on the last record, not where the new one was.
void TCustomDBGrid::GoToPosition(int position) {
  if (!DataLinkActive() || position <= 0) return;
  TTable* t = DataSet();
  if (t->State() != TDataSetState::dsBrowse) {
    if (t->Modified())
      t->Post();
    else
      t->Cancel();
  }
  // Example: asking for position 12 after the post or cancel leaves 10 records, so the cursor goes
  // to record 10.
  position = std::min(position, t->RecordCount());
  MoveRecordBy(position - CurrentPosition());
}

bool TCustomDBGrid::CanModify() const { return DataLinkActive() && !IsReadOnly; }

bool TCustomDBGrid::CanEditCell() const {
  if (!CanModify() || !(DBOptions & dgEditing)) return false;
  const int dc = SelectedIndex();
  if (dc < 0 || dc >= ColumnCount()) return false;
  const TColumn& c = *ColumnList[dc];
  // The key field is numbered by the table itself.
  return c.FieldIndex() > 0 && !c.ReadOnly();
}

// Needs dgEditing as well as write access. The editor is hidden before the append changes the
// current record.
void TCustomDBGrid::InsertRecord() {
  if (!CanModify() || !(DBOptions & dgEditing)) return;
  HideEditor();
  DataSet()->Append();
}

void TCustomDBGrid::DeleteRecord() {
  if (!CanModify()) return;
  TTable* t = DataSet();
  // An empty table has nothing to delete unless a new record is pending, which Delete then
  // removes.
  if (t->RecordCount() == 0 && t->State() != TDataSetState::dsInsert) return;
  if ((DBOptions & dgConfirmDelete) && !OkCancelBox(DeleteRecordQuestion)) return;
  HideEditor();
  t->Delete();
}

// --- The cell editor -------------------------------------------------------------

void TCustomDBGrid::SetEditorMode(bool on) {
  if (on) {
    // Opening refuses read-only columns, the key field and an inactive dataset. Closing always
    // hides the editor.
    if (!CanEditCell()) return;
    ShowEditor();
    LoadEditorText();
  } else {
    HideEditor();
  }
}

void TCustomDBGrid::StartEditing(const QString* typed) {
  if (!CanEditCell()) return;
  // setText does not pass through the validator, so a typed character the encoding lacks is
  // refused here before anything changes.
  if (typed && !TextEncoding::CanEncode(TextEncoding(), *typed)) return;
  TTable* t = DataSet();
  if (t->State() == TDataSetState::dsBrowse) t->Edit();
  ShowEditor();
  // A typed character replaces the cell's text. setText does not emit textEdited, so
  // EditorTextEdited is called directly to write the character into the field.
  if (typed) {
    WritingEditor = true;
    Editor->setText(*typed);
    WritingEditor = false;
    EditorTextEdited(*typed);
  } else {
    LoadEditorText();
  }
  Editor->deselect();
  // Caret at the end with no selection, so the next key appends.
  Editor->setCursorPosition(Editor->text().length());
}

void TCustomDBGrid::ShowEditor() {
  EditorShown = true;
  NameEditor();
  Editor->setFont(font());
  PlaceEditor();
  // Focus moves only if PlaceEditor actually showed the editor.
  if (Editor->isVisible()) Editor->setFocus(Qt::OtherFocusReason);
}

void TCustomDBGrid::HideEditor() {
  if (!EditorShown) return;
  EditorShown = false;
  const bool hadFocus = Editor->hasFocus();
  Editor->hide();
  // Focus returns to the grid when the editor held it, so keyboard navigation continues in the
  // grid.
  if (hadFocus) setFocus(Qt::OtherFocusReason);
}

// The editor is hidden whenever it is not wanted, the current record is off screen, or the cell's
// rectangle is empty. On reappearing it takes focus only from the grid itself.
void TCustomDBGrid::PlaceEditor() {
  if (!EditorShown) {
    Editor->hide();
    return;
  }
  const int active = ActiveRecord();
  const QRect r = active >= 0 ? CellRect(Col(), active + TitleOffset()) : QRect();
  if (r.isEmpty()) {
    Editor->hide();
    return;
  }
  Editor->setGeometry(r);
  if (!Editor->isVisible()) {
    Editor->show();
    if (hasFocus()) Editor->setFocus(Qt::OtherFocusReason);
  }
}

// WritingEditor brackets setText so the load is not treated as typing.
void TCustomDBGrid::LoadEditorText() {
  if (!EditorShown || SelectedIndex() < 0 || SelectedIndex() >= ColumnCount()) return;
  NameEditor();
  WritingEditor = true;
  Editor->setText(CellText(CurrentPosition(), *ColumnList[SelectedIndex()]));
  WritingEditor = false;
}

// A screen reader announces the editor by the title of the column edited.
void TCustomDBGrid::NameEditor() {
  const int column = SelectedIndex();
  const QString name =
      column >= 0 && column < ColumnCount() ? ColumnList[column]->Title().Caption() : QString();
  if (Editor->accessibleName() != name) Editor->setAccessibleName(name);
}

// Writes the field on every keystroke, putting a browsing dataset into edit first. Text the
// encoding cannot hold is dropped. The guard clears WritingEditor on every exit; while it is set,
// the events raised by Edit and SetFieldValue neither reload nor hide the editor.
void TCustomDBGrid::EditorTextEdited(const QString& text) {
  if (WritingEditor || !CanEditCell()) return;
  const std::optional<QByteArray> bytes = TextEncoding::Encode(TextEncoding(), text);
  if (!bytes) return;
  TTable* t = DataSet();
  struct TGuard {
    bool& Flag;
    ~TGuard() { Flag = false; }
  } guard{WritingEditor};
  WritingEditor = true;
  if (t->State() == TDataSetState::dsBrowse) t->Edit();
  t->SetFieldValue(ColumnList[SelectedIndex()]->FieldIndex(), *bytes);
}

// --- Keyboard -------------------------------------------------------------------

void TCustomDBGrid::KeyDown(int key, Qt::KeyboardModifiers modifiers) {
  const bool ctrl = modifiers & Qt::ControlModifier;
  const int firstCol = IndicatorOffset(), lastCol = ColCount() - 1;
  TTable* t = DataSet();
  const bool active = DataLinkActive();
  switch (key) {
    case Qt::Key_Up:
      // On an untouched new record at the end, Up drops it instead of moving; the cursor then
      // lands on the last record.
      if (!active) return;
      if (t->State() == TDataSetState::dsInsert && !t->Modified() &&
          CurrentPosition() > t->RecordCount())
        t->Cancel();
      else
        MoveRecordBy(-1);
      return;
    case Qt::Key_Down:
      if (!active) return;
      // Down does nothing on an untouched new record, so repeated Down presses never add a second
      // blank record.
      if (t->State() == TDataSetState::dsInsert && !t->Modified()) return;
      // Down at the last record (MoveBy moves nothing and Eof holds) appends a new record when
      // editing is allowed.
      if (t->MoveBy(1) == 0 && t->Eof() && CanModify() && (DBOptions & dgEditing)) t->Append();
      return;
    case Qt::Key_PageUp:
      if (!active) return;
      if (ctrl)
        t->First();
      else
        MoveRecordBy(-VisibleRowCount());
      return;
    case Qt::Key_PageDown:
      if (!active) return;
      if (ctrl)
        t->Last();
      else
        MoveRecordBy(VisibleRowCount());
      return;
    // Without Ctrl, Home and End move between columns; with Ctrl they jump to the first or last
    // record.
    case Qt::Key_Home:
      if (ctrl) {
        if (active) t->First();
      } else {
        MoveCol(firstCol);
      }
      return;
    case Qt::Key_End:
      if (ctrl) {
        if (active) t->Last();
      } else {
        MoveCol(lastCol);
      }
      return;
    case Qt::Key_Left:
      MoveCol(Col() - 1);
      return;
    case Qt::Key_Right:
      MoveCol(Col() + 1);
      return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
      if (!(DBOptions & dgTabs)) return;
      const bool back = key == Qt::Key_Backtab || (modifiers & Qt::ShiftModifier);
      // Tab past the last column goes to the first column of the next record. At the last record
      // MoveBy returns 0 and nothing moves; Shift+Tab mirrors this backwards.
      if (!back) {
        if (Col() < lastCol) {
          MoveCol(Col() + 1);
        } else if (active && t->MoveBy(1) != 0) {
          MoveCol(firstCol);
        }
      } else {
        if (Col() > firstCol) {
          MoveCol(Col() - 1);
        } else if (active && t->MoveBy(-1) != 0) {
          MoveCol(lastCol);
        }
      }
      return;
    }
    case Qt::Key_F2:
      StartEditing(nullptr);
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (EditorShown)
        HideEditor();
      else
        SetEditorMode(true);
      return;
    case Qt::Key_Escape:
      // Escape discards a pending edit or insert before closing the editor.
      if (active && t->State() != TDataSetState::dsBrowse) t->Cancel();
      HideEditor();
      return;
    case Qt::Key_Insert:
      // Insert counts only without modifiers and Delete only with Ctrl, so plain Delete stays with
      // text editing.
      if (modifiers == Qt::NoModifier) InsertRecord();
      return;
    case Qt::Key_Delete:
      if (ctrl) DeleteRecord();
      return;
    default:
      return;
  }
}

bool TCustomDBGrid::event(QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Tab and Backtab are claimed here before Qt's focus chain can use them, but only with dgTabs;
    // otherwise they move focus as usual.
    if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && (DBOptions & dgTabs)) {
      keyPressEvent(key);
      return true;
    }
  }
  return TCustomGrid::event(event);
}

void TCustomDBGrid::keyPressEvent(QKeyEvent* event) {
  const QString text = event->text();
  const bool command = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
  // A single printable character without Ctrl or Alt starts editing with that character; Shift is
  // allowed.
  if (!command && text.size() == 1 && text[0].isPrint()) {
    StartEditing(&text);
    event->accept();
    return;
  }
  switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_F2:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Insert:
    case Qt::Key_Delete:
      KeyDown(event->key(), event->modifiers());
      event->accept();
      return;
    default:
      // Keys not listed are ignored so they travel on to the parent widgets.
      event->ignore();
  }
}

bool TCustomDBGrid::eventFilter(QObject* watched, QEvent* event) {
  if (watched != Editor) return TCustomGrid::eventFilter(watched, event);
  if (event->type() == QEvent::KeyPress) {
    auto* ke = static_cast<QKeyEvent*>(event);
    const bool ctrl = ke->modifiers() & Qt::ControlModifier;
    bool toGrid = false;
    // Keys that the editor needs stay with it. Home, End and Delete reach the grid only with Ctrl.
    // Left and Right reach it only at the text's edge with nothing selected. Example: caret at 0
    // and Left gives MoveCol(Col() - 1).
    switch (ke->key()) {
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_PageUp:
      case Qt::Key_PageDown:
      case Qt::Key_Tab:
      case Qt::Key_Backtab:
      case Qt::Key_Escape:
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Insert:
        toGrid = true;
        break;
      case Qt::Key_Delete:
      case Qt::Key_Home:
      case Qt::Key_End:
        toGrid = ctrl;
        break;
      case Qt::Key_Left:
        toGrid = !Editor->hasSelectedText() && Editor->cursorPosition() == 0;
        break;
      case Qt::Key_Right:
        toGrid = !Editor->hasSelectedText() && Editor->cursorPosition() == Editor->text().size();
        break;
      default:
        break;
    }
    if (toGrid) {
      KeyDown(ke->key(), ke->modifiers());
      // Returning true keeps the editor from also acting on the key.
      return true;
    }
  } else if (event->type() == QEvent::FocusOut) {
    CheckCancelOnExit(static_cast<QFocusEvent*>(event)->reason());
    InvalidateGrid();
  }
  return TCustomGrid::eventFilter(watched, event);
}

void TCustomDBGrid::focusInEvent(QFocusEvent* event) {
  TCustomGrid::focusInEvent(event);
  // Focus given to the grid passes on to a visible editor.
  if (EditorShown && Editor->isVisible()) Editor->setFocus(Qt::OtherFocusReason);
  InvalidateGrid();
  // The extra argument marks this notification as coming from a focus change.
  DBGridCurrentCellChanged(this, true);
}

void TCustomDBGrid::focusOutEvent(QFocusEvent* event) {
  TCustomGrid::focusOutEvent(event);
  CheckCancelOnExit(event->reason());
  InvalidateGrid();
}

// Leaving the grid for another control of the window drops a new record
// nobody typed into. Switching windows is not leaving.
void TCustomDBGrid::CheckCancelOnExit(Qt::FocusReason reason) {
  if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return;
  QWidget* now = QApplication::focusWidget();
  // Focus moving between the grid and its editor, or to no widget, is not leaving.
  if (!now || now == this || now == Editor) return;
  if ((DBOptions & dgCancelOnExit) && DataLinkActive() &&
      DataSet()->State() == TDataSetState::dsInsert && !DataSet()->Modified())
    DataSet()->Cancel();
}

// --- Mouse ------------------------------------------------------------------------

void TCustomDBGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // Reset on each press; MouseUp reads it to tell a title click from a press that began in the
  // data rows.
  PressInData = false;
  if (!hasFocus() && !Editor->hasFocus() && focusPolicy() != Qt::NoFocus)
    setFocus(Qt::MouseFocusReason);
  const TGridCoord cell = MouseCoord(x, y);
  if (button == TMouseButton::mbLeft && !IsSizingEdge(x, y) && cell.Valid() &&
      cell.Y >= TitleOffset()) {
    PressInData = true;
    const int position = RecordAtRow(cell.Y);
    if (position > 0) {
      if (DBOptions & dgMultiSelect) {
        if (shift & ssCtrl) {
          const QByteArray id = DataSet()->ValueAt(position, 0);
          // QSet::remove returns false when the id was absent, so Ctrl+click toggles it.
          if (!id.isEmpty() && !SelectedIds.remove(id)) SelectedIds.insert(id);
          InvalidateGrid();
        } else {
          ClearSelection();
        }
      }
      // Taken before MoveCol changes Col(), so only a second click on the already current cell
      // opens the editor.
      const bool sameCell = position == CurrentPosition() && cell.X == Col();
      if (cell.X >= IndicatorOffset()) MoveCol(cell.X);
      if (position != CurrentPosition())
        GoToPosition(position);
      else if (sameCell && !EditorShown && (shift & ssCtrl) == 0)
        SetEditorMode(true);
    }
  }
  // The base grid handles every press as well, including sizing and column dragging.
  TCustomGrid::MouseDown(button, shift, x, y);
}

void TCustomDBGrid::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  const TGridCoord cell = MouseCoord(x, y);
  // A title click needs the grid in its normal state (no sizing or dragging), a press that did not
  // start in the data rows, and a point that is not over the editor.
  if (GridState() == TGridState::gsNormal && !PressInData && button == TMouseButton::mbLeft &&
      cell.Valid() && cell.Y < TitleOffset() && cell.X >= IndicatorOffset() &&
      !(Editor->isVisible() && Editor->geometry().contains(x, y)))
    TitleClick(cell.X - IndicatorOffset());
  PressInData = false;
  TCustomGrid::MouseUp(button, shift, x, y);
}

void TCustomDBGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  const TGridCoord cell = MouseCoord(p.x(), p.y());
  // A double click on the current cell opens the editor; anywhere else it counts as one more
  // press.
  if (event->button() == Qt::LeftButton && cell.Valid() && cell.Y >= TitleOffset() &&
      RecordAtRow(cell.Y) > 0 && RecordAtRow(cell.Y) == CurrentPosition() && cell.X == Col()) {
    SetEditorMode(true);
    return;
  }
  mousePressEvent(event);
}

bool TCustomDBGrid::DoMouseWheelDown(TShiftState shift, QPoint mousePos) {
  bool handled = TCustomGrid::DoMouseWheelDown(shift, mousePos);
  // The base grid goes first. Only if it did nothing does the wheel move one record, and it counts
  // as handled only when the cursor moved.
  if (!handled && DataLinkActive()) handled = DataSet()->MoveBy(1) != 0;
  return handled;
}

bool TCustomDBGrid::DoMouseWheelUp(TShiftState shift, QPoint mousePos) {
  bool handled = TCustomGrid::DoMouseWheelUp(shift, mousePos);
  if (!handled && DataLinkActive()) handled = DataSet()->MoveBy(-1) != 0;
  return handled;
}
