#pragma once
// TCustomDBGrid: the class library's data-aware grid. It shows the records
// of the dataset behind a TDataSource, one column object (TColumn) per field
// with the field name as title, an indicator column at the left marking the
// current record (arrow, edit, insert) and a title row.
//
// Rows are a window onto the dataset: the first data row shows the record at
// TopRecord(), and only the records in view are read (TTable::ValueAt), so a
// table of a million records scrolls as fast as a small one. The current
// record is followed both ways: a click or a key moves the dataset, and a
// move of the dataset (navigator, commands) scrolls the grid to it.
//
// Editing happens in place: the first typed character or F2 puts the record
// into edit state and opens the cell editor; what is typed is written into
// the record at once; moving to another record posts it (the dataset's
// moves do that); Escape cancels the edit or the insert. Insert starts a new
// record, Ctrl+Del deletes the current one after the question "Datensatz
// löschen?".
#include <QFont>
#include <QSet>
#include <memory>
#include <vector>

#include "dbe/TTable.h"
#include "platform/core/TextEncoding.h"
#include "toolkit/TCustomGrid.h"

class QLineEdit;
class TDataSource;
class TImageList;
class TCustomDBGrid;
class TColumn;

enum TDBGridOption : unsigned {
  dgEditing = 0x1,
  dgAlwaysShowEditor = 0x2,
  dgTitles = 0x4,
  dgIndicator = 0x8,
  dgColumnResize = 0x10,
  dgColLines = 0x20,
  dgRowLines = 0x40,
  dgTabs = 0x80,
  dgRowSelect = 0x100,
  dgAlwaysShowSelection = 0x200,
  dgConfirmDelete = 0x400,
  dgCancelOnExit = 0x800,
  dgMultiSelect = 0x1000,
};
using TDBGridOptions = unsigned;
constexpr TDBGridOptions DefaultDBGridOptions = dgEditing | dgTitles | dgIndicator |
                                                dgColumnResize | dgColLines | dgRowLines | dgTabs |
                                                dgConfirmDelete | dgCancelOnExit;

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// The indicator images, in this order.
enum TIndicatorImage { idxArrow, idxEdit, idxInsert, idxMultiDot, idxMultiArrow };

// A column's title: caption, font (with its colour) and alignment. Until
// set, the font is the grid's title font.
class TColumnTitle {
 public:
  QString Caption() const { return CaptionText; }
  void SetCaption(const QString& caption);
  QFont Font() const;
  void SetFont(const QFont& font);
  // The font colour as the forms store it (0x00BBGGRR or a system colour).
  TColor FontColor() const { return Color; }
  void SetFontColor(TColor color);
  TAlignment Alignment() const { return Align; }
  void SetAlignment(TAlignment alignment);

 private:
  friend class TColumn;
  explicit TColumnTitle(TColumn* owner) : Owner(owner) {}
  TColumn* Owner;
  QString CaptionText;
  QFont OwnFont;
  bool FontAssigned = false;
  TColor Color = SysColorValue(clWindowText);
  TAlignment Align = taLeftJustify;
};

// One column of the grid, bound to a field by name.
class TColumn {
 public:
  TColumn(TCustomDBGrid* grid, const QString& fieldName);
  TColumn(const TColumn&) = delete;
  TColumn& operator=(const TColumn&) = delete;

  QString FieldName() const { return Field; }
  // The field's index in the dataset (0 = ID), -1 when not bound.
  int FieldIndex() const { return FieldNo; }
  // Position in the column collection.
  int Index() const;
  int Width() const { return W; }
  void SetWidth(int width);
  bool ReadOnly() const { return IsReadOnly; }
  void SetReadOnly(bool on) { IsReadOnly = on; }
  TColumnTitle& Title() { return TitleValue; }
  const TColumnTitle& Title() const { return TitleValue; }
  TCustomDBGrid* Grid() const { return Owner; }

 private:
  friend class TCustomDBGrid;
  friend class TColumnTitle;
  void Changed();
  TCustomDBGrid* Owner;
  QString Field;
  int FieldNo = -1;
  int W = 64;
  bool IsReadOnly = false;
  TColumnTitle TitleValue;
};

enum class TDBGridColumnsState { csDefault, csCustomized };

class TCustomDBGrid : public TCustomGrid {
  Q_OBJECT
 public:
  explicit TCustomDBGrid(QWidget* parent = nullptr);
  ~TCustomDBGrid() override;

  void SetDataSource(TDataSource* source);
  TDataSource* DataSource() const { return Source; }
  TTable* DataSet() const;
  // The data link is active while a dataset is attached and open.
  bool DataLinkActive() const;

  TDBGridOptions Options() const { return DBOptions; }
  void SetOptions(TDBGridOptions options);
  bool ReadOnly() const { return IsReadOnly; }
  void SetReadOnly(bool on) { IsReadOnly = on; }
  int IndicatorOffset() const { return (DBOptions & dgIndicator) ? 1 : 0; }
  int TitleOffset() const { return (DBOptions & dgTitles) ? 1 : 0; }

  // Columns: one per field of the open dataset, created anew whenever the
  // dataset opens (unless customised).
  int ColumnCount() const { return int(ColumnList.size()); }
  TColumn& Column(int index) { return *ColumnList.at(index); }
  const TColumn& Column(int index) const { return *ColumnList.at(index); }
  TDBGridColumnsState ColumnsState() const { return ColumnsStateValue; }
  // Adds a persistent column (the collection becomes customised).
  TColumn& AddColumn(const QString& fieldName);
  // The grid's title font; columns without their own font use it.
  QFont TitleFont() const { return TitleFontValue; }
  void SetTitleFont(const QFont& font);

  // The data column of the cell cursor (0-based); -1 selects the first.
  int SelectedIndex() const { return Col() - IndicatorOffset(); }
  void SetSelectedIndex(int index);
  bool EditorMode() const { return EditorShown; }
  void SetEditorMode(bool on);
  QLineEdit* InplaceEditor() const { return Editor; }

  // The record window: position (1-based, in index order) of the record in
  // the first data row, and the record shown by a grid row (0 = none).
  int TopRecord() const { return TopRec; }
  int RecordAtRow(int row) const;
  // The data link's active record: the current record's row within the
  // window (0-based data row), or -1 when it is out of view.
  int ActiveRecord() const;
  // The position of the current record (1-based; the row after the last
  // stored record while appending; 0 without records).
  int CurrentPosition() const;

  // How the values of the data set are characters (its document's encoding).
  TTextEncoding TextEncoding() const;

  // Data rows in view that show a record, and the text a cell shows
  // (grid row, data column), for tests.
  int RecordRowsInView() const;
  QString CellDisplayText(int row, int dataColumn) const;
  // Every row a record may be shown in (the record being appended
  // included), and the text the record at `position` shows in a data
  // column, read on demand: for assistive technology.
  int RecordRowCount() const;
  QString RecordDisplayText(int position, int dataColumn) const;
  // The one way a stored value shows in a cell; find and filter match on it.
  QString DisplayText(QByteArrayView value) const;
  // True while every stored byte shows as a character of its own,
  // whatever its neighbours (Windows-1252 documents).
  bool DisplayTextPerByte() const { return TextEncoding() == TTextEncoding::Windows1252; }

  // Multi-select (dgMultiSelect): records selected by Ctrl+click, kept by
  // their ID.
  bool IsRecordSelected(int position) const;
  void ClearSelection();
  int SelectedCount() const { return int(SelectedIds.size()); }

  TImageList* Indicators() const { return IndicatorImages; }

  // The layout lock: column changes made while it is held are applied to
  // the grid once, when it is released.
  void BeginLayout() { ++LayoutLock; }
  void EndLayout();
  bool AcquireLayoutLock();

 signals:
  void OnTitleClick(int column);
  void OnColEnter();
  void OnColExit();
  void OnColumnMoved(int from, int to);

 protected:
  // Overridable steps of the data grid.
  virtual void TitleClick(int column);
  virtual void ColExit();
  virtual void ColEnter();
  virtual void KeyDown(int key, Qt::KeyboardModifiers modifiers);
  virtual void LinkActive();

  void DrawCell(QPainter& canvas, int col, int row, const QRect& rect,
                TGridDrawState state) override;
  TGridDrawState CellState(int col, int row) const override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  bool DoMouseWheelDown(TShiftState shift, QPoint mousePos) override;
  bool DoMouseWheelUp(TShiftState shift, QPoint mousePos) override;
  void ColWidthsChanged() override;
  bool BeginColumnDrag(int& origin, int& destination, QPoint mousePoint) override;
  void ColumnMoved(int from, int to) override;
  void VerticalScroll(int value) override;
  void LayoutGeometry() override;

  // Plain drawing pieces, shared with subclasses.
  void DrawTitleText(QPainter& canvas, int dataColumn, const QRect& textRect);
  void DrawIndicatorImage(QPainter& canvas, int image, int left, const QRect& cell);
  // The indicator the base grid shows in a data row (-1 = none).
  int IndicatorFor(int row) const;

  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  friend class TColumn;
  friend class TColumnTitle;
  void DataEvent(TDataEvent event);
  void Sync(bool recordsChanged = false);
  void RebuildColumns();
  void ApplyColumnsToGrid();
  void ApplyRowHeights();
  void ApplyOptions();
  void ScrollToCurrent();
  void UpdateVerticalRange();
  void MoveCol(int col);
  void MakeColVisible(int col);
  void MoveRecordBy(int distance);
  void GoToPosition(int position);
  bool CanEditCell() const;
  bool CanModify() const;
  void StartEditing(const QString* typed);
  void ShowEditor();
  void HideEditor();
  void PlaceEditor();
  void LoadEditorText();
  void NameEditor();
  void EditorTextEdited(const QString& text);
  void CheckCancelOnExit(Qt::FocusReason reason);
  void InsertRecord();
  void DeleteRecord();
  QString CellText(int position, const TColumn& column) const;
  // The start of the cell's text that painting needs (the whole of a short value).
  QString PaintedText(int position, const TColumn& column) const;
  void ColumnWidthChanged(TColumn* column);
  void ColumnTitleChanged();

  TDataSource* Source = nullptr;
  QMetaObject::Connection SourceConnection;
  TDBGridOptions DBOptions = DefaultDBGridOptions;
  bool IsReadOnly = false;
  std::vector<std::unique_ptr<TColumn>> ColumnList;
  TDBGridColumnsState ColumnsStateValue = TDBGridColumnsState::csDefault;
  QFont TitleFontValue;
  int TopRec = 1;
  int KnownRows = 0;  // dataset rows as of the last notification
  QSet<QByteArray> SelectedIds;
  TImageList* IndicatorImages = nullptr;
  QLineEdit* Editor = nullptr;
  bool EditorShown = false;
  bool WritingEditor = false;
  bool PressInData = false;
  int LayoutLock = 0;
};

// The grid factory. Every form creates its data grids through CreateDBGrid,
// never by naming a class, so that one registration can give every grid of
// the program a replacement class (the themed grid registers itself when
// the program starts). The allocator only allocates; CreateDBGrid names it.
using TDBGridAllocator = TCustomDBGrid* (*)(QWidget* parent);
TDBGridAllocator DefaultDBGridAllocator();
TDBGridAllocator DBGridAllocator();
// Installs `allocator` (nullptr restores the default) and returns the one
// it replaces.
TDBGridAllocator SetDBGridAllocator(TDBGridAllocator allocator);
TCustomDBGrid* CreateDBGrid(const QString& name, QWidget* parent);
