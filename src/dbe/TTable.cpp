/*
 * A dataset cursor over one TTableStore. The order of the current index is kept in memory as
 * vectors of IDs; a position in that order, the end flags and the record being edited or inserted
 * complete the cursor. Reads go through a record cache by position. Post, Delete and the undo
 * helpers write to the store first and then patch IdOrder, FieldOrder and the filtered Shown list
 * in place instead of sorting again; a bulk load leaves those orders alone until EndBulkAppend.
 * Every public operation that changes something opens a TScope; when the outermost one closes, it
 * compares a snapshot taken at its start and notifies the attached data sources once.
 */
#include "dbe/TTable.h"

#include <QHash>
#include <QPointer>
#include <algorithm>
#include <cstring>
#include <exception>

#include "dbe/DbeErrors.h"
#include "dbe/TDataSource.h"
#include "dbe/TFieldOrder.h"
#include "dbe/TPackedRecord.h"
#include "dbe/TRecordCache.h"
#include "dbe/TRecordScan.h"
#include "dbe/TSession.h"
#include "dbe/TTableStore.h"

// Both calls go through the table, so in edit or insert state the pending value is read and
// written, not the stored one.
QByteArray TField::AsString() const { return Table->FieldValue(Index); }

void TField::SetAsString(const QByteArray& value) { Table->SetFieldValue(Index, value); }

// The cursor: the order of the current index as a vector of IDs (the ID
// order is always kept; a field order only while that index is current),
// a position in it, the end flags, and the record being edited or inserted.
struct TTable::TPrivate {
  TPrivate(TTable* q, const TStoreSizes& sizes) : Q(q), Sizes(sizes) {}

  TTable* Q;
  TStoreSizes Sizes;
  QString Name;
  QString Index;  // as set by SetIndexName
  TTextEncoding Encoding = TTextEncoding::Windows1252;
  // The field of the current index, as resolved by ResolveIndex from the index name.
  int SortField = 0;  // 0 = ID order, k = FeldK
  std::unique_ptr<TTableStore> Store;
  std::vector<std::unique_ptr<TField>> FieldObjects;
  QHash<QString, int> FieldsByName;  // lower-case name -> field
  std::vector<int> IdOrder;          // every stored ID, ascending
  std::vector<int> FieldOrder;       // the IDs in the order of field SortField
  // Recorded so that the order can be put into Kept together with the encoding it was sorted in.
  TTextEncoding FieldOrderEncoding = TTextEncoding::Windows1252;  // the text it was sorted as
  // The field order last switched away from, while the stored records are
  // as they were: switching back to it needs no new sort.
  struct TKeptOrder {
    int Field = 0;
    // StoredVersion at the time the order was kept; StoredChanged also empties Kept, so a stale
    // order is not reused.
    quint64 Version = 0;
    TTextEncoding Encoding = TTextEncoding::Windows1252;
    std::vector<int> Order;
  } Kept;
  // The filter: the IDs marked to be shown, and the shown part of the
  // current order (rebuilt whenever that order changes).
  bool Filtered = false;
  // Indexed by ID; an ID beyond the end counts as not marked.
  std::vector<bool> Marked;
  std::vector<int> Shown;
  int Pos = 0;  // 0-based position of the current record
  bool EofFlag = true;
  bool BofFlag = true;
  TDataSetState State = TDataSetState::dsInactive;
  std::vector<QByteArray> Pending;  // the record in edit or insert state
  bool PendingModified = false;
  TRecordCache Cache;
  bool Bulk = false;
  // Row count frozen at BeginBulkAppend, so the controls keep seeing it while IdOrder grows.
  int BulkBaseCount = 0;  // what the controls see while loading

  // DisableControls calls minus EnableControls calls; notifications are held back while it is
  // above zero.
  int DisableCount = 0;
  bool ActiveChangedWhileDisabled = false;
  std::vector<TDataSource*> Sources;
  // Bumped when the stored records, their order or the row count change,
  // and when a value of the pending record changes.
  quint64 DataVersion = 0;
  // Bumped only by SetFieldValue, which changes the pending record.
  quint64 RecordVersion = 0;
  // Bumped by any change of the stored records and by opening and closing; Kept compares against
  // it, and callers can read it through StoredVersion().
  quint64 StoredVersion = 0;
  // Nesting depth of TScope; only depth 0 notifies.
  int ScopeDepth = 0;

  bool Active() const { return State != TDataSetState::dsInactive; }
  bool Editing() const {
    return State == TDataSetState::dsEdit || State == TDataSetState::dsInsert;
  }
  const std::vector<int>& FullOrder() const { return SortField ? FieldOrder : IdOrder; }
  const std::vector<int>& Order() const { return Filtered ? Shown : FullOrder(); }
  // The order is every stored ID ascending: neighbouring positions are
  // neighbouring IDs, so a stretch of positions is one range of IDs.
  bool AllInIdOrder() const { return SortField == 0 && !Filtered; }
  // During a bulk load the frozen count, otherwise the length of the shown order.
  int Count() const { return Bulk ? BulkBaseCount : static_cast<int>(Order().size()); }
  int FieldTotal() const { return Store ? Store->FieldCount() : 0; }
  // 1-based row of the current record as the grid shows it.
  int CurrentRow() const {
    // The insert row follows the records: with 10 records it is row 11.
    if (State == TDataSetState::dsInsert) return Count() + 1;
    return Count() == 0 ? 0 : Pos + 1;
  }

  // Reads through the cache by position in the shown order, telling it whether that order is plain
  // ascending IDs.
  TRecordCache::TRow RecordAt(int pos) { return Cache.Row(*Store, Order(), AllInIdOrder(), pos); }

  void CheckActive() const {
    if (!Active()) throw DbeErrors::NotOpen();
  }
  void CheckNotLoading() const {
    if (Bulk) throw DbeErrors::Loading();
  }
  void CheckField(int index) const {
    if (index < 0 || index >= FieldTotal()) throw DbeErrors::FieldIndexOutOfRange(index);
  }

  // Posts a changed pending record, cancels an unchanged one.
  void CheckBrowseMode() {
    if (!Editing()) return;
    if (PendingModified)
      Q->Post();
    else
      Q->Cancel();
  }

  // Positions may now stand for other records, so the cached rows are dropped.
  void DataChanged() {
    Cache.Clear();
    ++DataVersion;
  }
  // The kept order was sorted from the old values, so it is dropped as well.
  void StoredChanged() {
    DataChanged();
    ++StoredVersion;
    Kept = {};
  }

  void SetBrowse() {
    State = TDataSetState::dsBrowse;
    Pending.clear();
    PendingModified = false;
  }

  // After a change of the records: both ends are set only for an empty table.
  void SetEnds() {
    EofFlag = BofFlag = Count() == 0;
    if (Count() == 0) Pos = 0;
  }

  // Resolves an index name of the open table to its field; throws when the
  // table has no such index.
  int ResolveIndex(const TTableStore& store, const QString& name) const {
    // An empty index name means ID order.
    if (name.isEmpty()) return 0;
    for (const TStoredIndex& index : store.Indexes())
      if (index.Name.compare(name, Qt::CaseInsensitive) == 0) return index.Field;
    throw DbeErrors::IndexNotFound(name);
  }

  // Field 0 needs no vector, since FullOrder uses IdOrder for it.
  std::vector<int> BuildOrder(int field) {
    if (field == 0) return {};
    std::vector<int> order = TFieldOrder::Build(*Store, field, IdOrder.size(), Encoding, Sizes);
    FieldOrderEncoding = Encoding;
    return order;
  }

  // Where the record (value, id) belongs in FieldOrder, which must not hold it.
  int FieldOrderPosition(const QByteArray& value, int id) {
    std::size_t low = 0, high = FieldOrder.size();
    while (low < high) {
      const std::size_t mid = low + (high - low) / 2;
      const int other = FieldOrder[mid];
      if (TFieldOrder::Before(Store->ReadValue(other, SortField), other, value, id, Encoding))
        low = mid + 1;
      else
        high = mid;
    }
    return static_cast<int>(low);
  }

  bool IsMarked(int id) const {
    return id >= 0 && static_cast<std::size_t>(id) < Marked.size() &&
           Marked[static_cast<std::size_t>(id)];
  }
  // Marks matter only under a filter; Marked grows for new, higher IDs, so a record added while
  // filtered stays shown.
  void Mark(int id) {
    if (!Filtered || id < 0) return;
    if (static_cast<std::size_t>(id) >= Marked.size())
      Marked.resize(static_cast<std::size_t>(id) + 1);
    Marked[static_cast<std::size_t>(id)] = true;
  }
  // One pass over the full order, so Shown keeps that order's sequence.
  void RebuildShown() {
    Shown.clear();
    if (!Filtered) return;
    for (int id : FullOrder())
      if (IsMarked(id)) Shown.push_back(id);
  }
  void DropFilter() {
    Filtered = false;
    // Swapping with empty vectors frees their memory, which clear() would keep.
    std::vector<bool>().swap(Marked);
    std::vector<int>().swap(Shown);
  }
  // Takes `id` out of the field order, wherever it stands.
  void RemoveFromFieldOrder(int id) {
    if (!SortField) return;
    const auto it = std::find(FieldOrder.begin(), FieldOrder.end(), id);
    if (it != FieldOrder.end()) FieldOrder.erase(it);
  }
  void InsertIntoFieldOrder(int id, const QByteArray& value) {
    if (!SortField) return;
    const int pos = FieldOrderPosition(value, id);
    FieldOrder.insert(FieldOrder.begin() + pos, id);
  }
  // Keeps IdOrder ascending for a record that returns under its old, lower ID.
  void InsertIntoIdOrder(int id) {
    IdOrder.insert(std::lower_bound(IdOrder.begin(), IdOrder.end(), id), id);
  }
  // Undo and redo put a whole record back under its own ID (values[0]):
  // `change` writes it to the store and fixes the file order; the field
  // order, the filter marks and the current record follow here.
  template <typename Change>
  void PutRecordBack(const std::vector<QByteArray>& values, Change&& change) {
    // Steps run in this order: `change` writes the store first, so the binary search in
    // InsertIntoFieldOrder reads current values; Mark comes before RebuildShown, so the returned
    // record is shown under a filter.
    CheckActive();
    CheckNotLoading();
    if (static_cast<int>(values.size()) != FieldTotal())
      throw DbeErrors::FieldIndexOutOfRange(static_cast<int>(values.size()));
    TScope scope(*this);
    CheckBrowseMode();
    // The ID travels as decimal text in the first value, as Post writes it into a change.
    const int id = values[0].toInt();
    change(id);
    InsertIntoFieldOrder(id, values[static_cast<std::size_t>(SortField)]);
    Mark(id);
    RebuildShown();
    Reposition(id);
    SetEnds();
    StoredChanged();
  }
  // The engine dropped a whole load: the orders are read again from what
  // is stored, on the first record.
  void BackToStored() {
    // Both orders are read again from the store; the in-memory ones may hold IDs of the dropped
    // load.
    IdOrder = Store->ReadIds();
    if (SortField) FieldOrder = BuildOrder(SortField);
    RebuildShown();
    Pos = 0;
    SetEnds();
    // SetEnds clears both flags when records exist, so Bof is set again for position 0.
    BofFlag = true;
  }
  // Current record after a change of the records: `id` when it is shown,
  // else the same position, kept within the records.
  void Reposition(int id) {
    // An id of 0 or less only clamps, for example Pos 5 with 5 records left becomes 4.
    const int pos = id > 0 ? PositionOfId(id) : -1;
    if (pos >= 0) Pos = pos;
    if (Pos >= Count()) Pos = std::max(0, Count() - 1);
  }

  int PositionOfId(int id) const {
    const std::vector<int>& order = Order();
    // Without a field order the shown order is ascending IDs even under a filter, since Shown is a
    // subsequence of IdOrder, so a binary search finds the position.
    if (SortField == 0) {
      const auto it = std::lower_bound(order.begin(), order.end(), id);
      return it != order.end() && *it == id ? static_cast<int>(it - order.begin()) : -1;
    }
    const auto it = std::find(order.begin(), order.end(), id);
    return it != order.end() ? static_cast<int>(it - order.begin()) : -1;
  }

  void RemoveFromIdOrder(int id) {
    const auto it = std::lower_bound(IdOrder.begin(), IdOrder.end(), id);
    if (it != IdOrder.end() && *it == id) IdOrder.erase(it);
  }

  // What the controls have seen; compared after an operation to tell them
  // what changed.
  struct TSnapshot {
    bool Active;
    TDataSetState State;
    int Row;
    int RowCount;
    bool Eof, Bof;
    quint64 DataVersion, RecordVersion;
  };
  // The row count includes the insert row, so appending a row counts as a change of row count.
  TSnapshot Snap() const {
    return {Active(),     State,
            CurrentRow(), Active() ? Count() + (State == TDataSetState::dsInsert ? 1 : 0) : 0,
            EofFlag,      BofFlag,
            DataVersion,  RecordVersion};
  }

  // ActiveChanged replaces every other event. A changed data version or row count gives
  // DataSetChanged; failing that, a move or changed end flags give Scrolled; failing that, a
  // changed pending value gives RecordChanged. StateChanged is sent in addition to any of them.
  void NotifyChanges(const TSnapshot& before) {
    const TSnapshot now = Snap();
    if (now.Active != before.Active) {
      Q->Notify(TDataEvent::ActiveChanged);
      return;
    }
    if (!now.Active) return;
    if (now.DataVersion != before.DataVersion || now.RowCount != before.RowCount)
      Q->Notify(TDataEvent::DataSetChanged);
    else if (now.Row != before.Row || now.Eof != before.Eof || now.Bof != before.Bof)
      Q->Notify(TDataEvent::Scrolled);
    else if (now.RecordVersion != before.RecordVersion)
      Q->Notify(TDataEvent::RecordChanged);
    if (now.State != before.State) Q->Notify(TDataEvent::StateChanged);
  }

  // Spans one public operation; the outermost one tells the controls what
  // changed, also when the operation ends with an error after changing
  // something (a failure of the controls is not allowed to replace that
  // error).
  class TScope {
   public:
    // The count of exceptions in flight is taken at construction, so the destructor can tell
    // whether this scope is being left by a throw, even inside a handler.
    explicit TScope(TPrivate& d) : D(d), Before(d.Snap()), Exceptions(std::uncaught_exceptions()) {
      ++D.ScopeDepth;
    }
    // Declared so that a failure while notifying on a normal exit reaches the caller.
    ~TScope() noexcept(false) {
      if (--D.ScopeDepth != 0) return;
      if (std::uncaught_exceptions() > Exceptions) {
        try {
          D.NotifyChanges(Before);
        } catch (...) {
        }
      } else {
        D.NotifyChanges(Before);
      }
    }
    TScope(const TScope&) = delete;
    TScope& operator=(const TScope&) = delete;

   private:
    TPrivate& D;
    TSnapshot Before;
    int Exceptions;
  };
};

TTable::TTable(QObject* owner, const TStoreSizes& sizes)
    : QObject(owner), D(std::make_unique<TPrivate>(this, sizes)) {}

// The sources' back pointers are cleared without notifying; Bulk is cleared before the store is
// destroyed.
TTable::~TTable() {
  // Quietly: the controls may be gone already.
  for (TDataSource* source : D->Sources) source->Table = nullptr;
  D->Sources.clear();
  D->Bulk = false;
  D->Store.reset();
}

void TTable::SetTableName(const QString& name) {
  if (name == D->Name) return;
  // The file of an open table cannot be changed.
  if (D->Active()) throw DbeErrors::DataSetOpen();
  D->Name = name;
}

QString TTable::TableName() const { return D->Name; }

void TTable::Open() { OpenWith(std::nullopt); }

void TTable::OpenWithIds(std::vector<int> ids) { OpenWith(std::move(ids)); }

void TTable::OpenWith(std::optional<std::vector<int>> knownIds) {
  if (D->Active()) return;
  if (TSession::Default().NetDirInUseByOther()) throw DbeErrors::WorkTableInUse();
  QString file = D->Name;
  if (!file.endsWith(QLatin1String(".DB"), Qt::CaseInsensitive)) file += QLatin1String(".DB");
  TPrivate::TScope scope(*D);
  // The store is opened and the index resolved before anything is assigned, so a missing index or
  // an unreadable file leaves the table closed and unchanged.
  auto store = std::make_unique<TTableStore>(file, D->Sizes);
  const int sortField = D->ResolveIndex(*store, D->Index);
  D->Store = std::move(store);
  try {
    // IDs kept from CloseKeepingIds spare a read of the whole table, but only when the store
    // confirms they still match.
    if (knownIds && D->Store->IdsAgree(*knownIds))
      D->IdOrder = std::move(*knownIds);
    else
      D->IdOrder = D->Store->ReadIds();
    D->SortField = sortField;
    D->FieldOrder = D->BuildOrder(sortField);
  } catch (...) {
    D->Store.reset();
    D->IdOrder.clear();
    D->FieldOrder.clear();
    D->SortField = 0;
    throw;
  }
  // Field objects are rebuilt on each open; references from an earlier FieldByName do not survive
  // Close.
  D->FieldObjects.clear();
  D->FieldsByName.clear();
  for (int i = 0; i < D->Store->FieldCount(); ++i) {
    D->FieldObjects.push_back(std::make_unique<TField>(this, i, D->Store->FieldNames()[i]));
    D->FieldsByName.insert(D->Store->FieldNames()[i].toLower(), i);
  }
  D->Cache.Clear();
  D->SetBrowse();
  D->Pos = 0;
  D->BofFlag = true;
  D->EofFlag = D->Count() == 0;
  ++D->DataVersion;
  ++D->StoredVersion;
}

void TTable::Close() {
  if (!D->Active()) return;
  TPrivate::TScope scope(*D);
  // The store is moved out first and destroyed only after the rest is cleared.
  std::unique_ptr<TTableStore> store = std::move(D->Store);
  D->Bulk = false;
  D->State = TDataSetState::dsInactive;
  D->Pending.clear();
  D->PendingModified = false;
  D->FieldObjects.clear();
  D->FieldsByName.clear();
  D->IdOrder.clear();
  D->FieldOrder.clear();
  D->Kept = {};
  D->DropFilter();
  D->Cache.Clear();
  D->Pos = 0;
  D->EofFlag = D->BofFlag = true;
  ++D->DataVersion;
  ++D->StoredVersion;
  store.reset();  // commits an unfinished load
}

std::vector<int> TTable::CloseKeepingIds() {
  if (!D->Active()) return {};
  D->CheckNotLoading();
  // Taken before Close, which clears it; no load may be running, so the IDs match what is stored.
  std::vector<int> ids = std::move(D->IdOrder);
  Close();
  return ids;
}

bool TTable::Active() const { return D->Active(); }

int TTable::FieldCount() const { return D->FieldTotal(); }

QString TTable::FieldName(int index) const {
  D->CheckActive();
  D->CheckField(index);
  return D->Store->FieldNames()[index];
}

TField& TTable::FieldByName(const QString& name) {
  D->CheckActive();
  const auto it = D->FieldsByName.constFind(name.toLower());
  if (it == D->FieldsByName.constEnd()) throw DbeErrors::FieldNotFound(name);
  return *D->FieldObjects[static_cast<std::size_t>(*it)];
}

TField& TTable::Fields(int index) {
  D->CheckActive();
  D->CheckField(index);
  return *D->FieldObjects[static_cast<std::size_t>(index)];
}

void TTable::Append() {
  D->CheckActive();
  D->CheckNotLoading();
  TPrivate::TScope scope(*D);
  D->CheckBrowseMode();
  // The cursor goes to the last record, which is where Cancel leaves it.
  D->Pos = std::max(0, D->Count() - 1);
  D->State = TDataSetState::dsInsert;
  // Every value starts empty; the ID is filled in by the store when the record is posted.
  D->Pending.assign(static_cast<std::size_t>(D->FieldTotal()), QByteArray());
  D->PendingModified = false;
  D->EofFlag = D->BofFlag = false;
  // The insert row adds a row, so this counts as a change of the data.
  ++D->DataVersion;
}

void TTable::Edit() {
  D->CheckActive();
  D->CheckNotLoading();
  // On an empty table Edit becomes Append.
  if (D->Editing()) return;
  if (D->Count() == 0) {
    Append();
    return;
  }
  TPrivate::TScope scope(*D);
  D->RecordAt(D->Pos).AllValues(D->Pending);
  D->PendingModified = false;
  D->State = TDataSetState::dsEdit;
}

void TTable::Post() {
  D->CheckActive();
  D->CheckNotLoading();
  if (!D->Editing()) throw DbeErrors::NotEditing();
  // Checked before the scope opens, so a missing value throws with nothing changed; field 0 is
  // skipped because the store assigns it.
  for (int k = 1; k < D->FieldTotal(); ++k)
    if (D->Store->Required(k) && D->Pending[static_cast<std::size_t>(k)].isEmpty())
      throw DbeErrors::FieldRequired(D->Store->FieldNames()[k]);
  TPrivate::TScope scope(*D);
  const int sortField = D->SortField;
  TRecordChange change;
  if (D->State == TDataSetState::dsInsert) {
    const int id = D->Store->Insert(D->Pending.data());
    // The new ID is added at the end of IdOrder, with no search.
    D->IdOrder.push_back(id);
    D->InsertIntoFieldOrder(id, D->Pending[static_cast<std::size_t>(sortField)]);
    D->Mark(id);
    D->RebuildShown();
    // Mark keeps a record added under a filter shown, so its position is found.
    D->Pos = D->PositionOfId(id);
    change.Kind = TRecordChange::Inserted;
    change.Id = id;
    change.After = D->Pending;
    // The stored ID replaces the empty first value, in the text form PutRecordBack reads.
    change.After[0] = QByteArray::number(id);
  } else if (D->PendingModified) {
    const int id = D->Order()[static_cast<std::size_t>(D->Pos)];
    change.Kind = TRecordChange::Updated;
    change.Id = id;
    // Read before Update, while the store still holds the old values.
    D->RecordAt(D->Pos).AllValues(change.Before);
    change.After = D->Pending;
    D->Store->Update(id, D->Pending.data());
    // Only a field order can move an updated record; the ID order is unaffected.
    if (sortField) {
      D->RemoveFromFieldOrder(id);
      D->InsertIntoFieldOrder(id, D->Pending[static_cast<std::size_t>(sortField)]);
      D->RebuildShown();
      D->Pos = D->PositionOfId(id);
    }
  }
  D->SetBrowse();
  D->EofFlag = D->BofFlag = false;
  D->StoredChanged();
  // change.Id stays 0 when an unchanged edit was closed, so nothing is signalled.
  if (change.Id) emit RecordStored(change);
}

void TTable::Cancel() {
  if (!D->Editing()) return;
  TPrivate::TScope scope(*D);
  // A discarded new record leaves the cursor on the last record, where it
  // was appended.
  if (D->State == TDataSetState::dsInsert) D->Pos = std::max(0, D->Count() - 1);
  D->SetBrowse();
  D->SetEnds();
  D->DataChanged();
}

void TTable::Delete() {
  D->CheckActive();
  D->CheckNotLoading();
  // Deleting the unsaved insert row just discards it.
  if (D->State == TDataSetState::dsInsert) {
    Cancel();
    return;
  }
  if (D->Count() == 0) throw DbeErrors::EmptyDataSet();
  TPrivate::TScope scope(*D);
  const int id = D->Order()[static_cast<std::size_t>(D->Pos)];
  TRecordChange change;
  change.Kind = TRecordChange::Deleted;
  change.Id = id;
  D->RecordAt(D->Pos).AllValues(change.Before);
  D->Store->Remove(id);
  // Pos indexes Shown under a filter, so the entry at the cursor is erased directly.
  if (D->Filtered) D->Shown.erase(D->Shown.begin() + D->Pos);
  D->RemoveFromFieldOrder(id);
  D->RemoveFromIdOrder(id);
  D->SetBrowse();
  // Deleting the last of 5 records at Pos 4 leaves Pos 3.
  if (D->Pos >= D->Count()) D->Pos = std::max(0, D->Count() - 1);
  D->SetEnds();
  D->StoredChanged();
  emit RecordStored(change);
}

bool TTable::Modified() const { return D->Editing() && D->PendingModified; }

void TTable::CheckBrowseMode() {
  if (!D->Editing()) return;
  TPrivate::TScope scope(*D);
  D->CheckBrowseMode();
}

void TTable::First() {
  D->CheckActive();
  D->CheckNotLoading();
  TPrivate::TScope scope(*D);
  D->CheckBrowseMode();
  D->Pos = 0;
  D->BofFlag = true;
  D->EofFlag = D->Count() == 0;
}

void TTable::Last() {
  D->CheckActive();
  D->CheckNotLoading();
  TPrivate::TScope scope(*D);
  D->CheckBrowseMode();
  D->Pos = std::max(0, D->Count() - 1);
  D->EofFlag = true;
  D->BofFlag = D->Count() == 0;
}

void TTable::Next() { MoveBy(1); }

void TTable::Prior() { MoveBy(-1); }

int TTable::MoveBy(int distance) {
  D->CheckActive();
  D->CheckNotLoading();
  TPrivate::TScope scope(*D);
  D->CheckBrowseMode();
  // A zero distance, or a move past an end that is already set, does nothing and returns 0.
  if ((distance > 0 && D->EofFlag) || (distance < 0 && D->BofFlag) || distance == 0) return 0;
  D->EofFlag = D->BofFlag = false;
  const int count = D->Count();
  // Computed in 64 bits so a large distance cannot overflow, for example Pos 10 plus INT_MAX.
  const qint64 target = static_cast<qint64>(D->Pos) + distance;
  const int start = D->Pos;
  if (target >= count) {
    D->Pos = std::max(0, count - 1);
    D->EofFlag = true;
  } else if (target < 0) {
    D->Pos = 0;
    D->BofFlag = true;
  } else {
    D->Pos = static_cast<int>(target);
  }
  // With no records both ends are set whatever the direction.
  if (count == 0) D->EofFlag = D->BofFlag = true;
  // Returns the distance actually moved: at Pos 8 of 10 records MoveBy(5) stops at 9, returns 1
  // and sets Eof.
  return D->Pos - start;
}

void TTable::ScanRecords(const std::vector<int>& fields,
                         const std::function<void(const QByteArrayView* values)>& visit,
                         TScanScope scope) {
  D->CheckActive();
  D->CheckNotLoading();
  for (int field : fields) D->CheckField(field);
  TPrivate::TScope operation(*D);
  D->CheckBrowseMode();
  const int count = D->Count();
  D->Pos = 0;
  D->BofFlag = true;
  D->EofFlag = count == 0;
  // With TScanScope::All under a filter, every record of the full order is visited and the cursor
  // is not moved through them.
  if (scope == TScanScope::All && D->Filtered) {
    TRecordScan::Run(
        *D->Store, D->FullOrder(), D->SortField == 0, fields,
        [&](int, const QByteArrayView* values) { visit(values); }, D->Sizes.WalkPartBytes);
  } else {
    TRecordScan::Run(
        *D->Store, D->Order(), D->AllInIdOrder(), fields,
        [&](int position, const QByteArrayView* values) {
          // The cursor follows the walk, so the controls could read the visited record as the
          // current one.
          D->Pos = std::min(position, count - 1);
          D->BofFlag = position == 0;
          visit(values);
        },
        D->Sizes.WalkPartBytes);
  }
  // After the walk the cursor rests on the last record with Eof set, as after Last().
  D->Pos = std::max(0, count - 1);
  D->EofFlag = true;
  D->BofFlag = count == 0;
}

bool TTable::Eof() const { return !D->Active() || D->EofFlag; }

bool TTable::Bof() const { return !D->Active() || D->BofFlag; }

int TTable::RecordCount() const { return D->Active() ? D->Count() : 0; }

int TTable::RecNo() const { return D->Active() ? D->CurrentRow() : 0; }

void TTable::SetRecNo(int recNo) {
  D->CheckActive();
  D->CheckNotLoading();
  TPrivate::TScope scope(*D);
  D->CheckBrowseMode();
  if (D->Count() == 0) return;
  // Clamped to the records: 0 selects the first, 1000 of 10 selects the last.
  D->Pos = std::clamp(recNo, 1, D->Count()) - 1;
  D->EofFlag = D->BofFlag = false;
}

QByteArray TTable::ValueAt(int recNo, int field) const {
  if (!D->Active() || field < 0 || field >= D->FieldTotal()) return {};
  // In insert state CurrentRow is Count()+1, so that row shows the pending values.
  if (D->Editing() && recNo == D->CurrentRow()) return D->Pending[static_cast<std::size_t>(field)];
  if (recNo < 1 || recNo > D->Count()) return {};
  return D->RecordAt(recNo - 1).Value(field);
}

int TTable::RowCount() const {
  if (!D->Active()) return 0;
  return D->Count() + (D->State == TDataSetState::dsInsert ? 1 : 0);
}

void TTable::BeginBulkAppend(qsizetype expectedRecords) {
  D->CheckActive();
  D->CheckNotLoading();
  TPrivate::TScope scope(*D);
  D->CheckBrowseMode();
  // The store enters bulk mode first; if that throws, Bulk stays false.
  D->Store->BeginBulk();
  // Ten million IDs grown by doubling would take twice their room.
  if (expectedRecords > 0)
    D->IdOrder.reserve(D->IdOrder.size() + static_cast<std::size_t>(expectedRecords));
  D->BulkBaseCount = D->Count();
  D->Bulk = true;
}

void TTable::BulkAppend(const std::vector<QByteArray>& values) {
  std::vector<QByteArrayView> views(values.size());
  for (std::size_t k = 0; k < values.size(); ++k)
    views[k] = TPackedRecord::CutAtNul(QByteArrayView(values[k]));
  BulkAppend(views.data(), static_cast<int>(views.size()));
}

// No TScope: a successful row notifies no one, so loading stays cheap.
void TTable::BulkAppend(const QByteArrayView* values, int count) {
  if (!D->Bulk) throw DbeErrors::NotLoading();
  try {
    D->IdOrder.push_back(D->Store->BulkInsert(values, count));
  } catch (...) {
    // If the store has left bulk mode, the whole load was dropped, so the orders are rebuilt from
    // the store and the controls told. Otherwise the load goes on and only the error is passed on.
    if (!D->Store->InBulk()) {
      TPrivate::TScope scope(*D);
      D->Bulk = false;
      D->BackToStored();
      D->StoredChanged();
    }
    throw;
  }
}

void TTable::EndBulkAppend() {
  if (!D->Bulk) return;
  TPrivate::TScope scope(*D);
  // Bulk is cleared first, so the table is out of loading state even when EndBulk throws.
  D->Bulk = false;
  D->StoredChanged();
  D->Pos = 0;
  try {
    D->Store->EndBulk();
  } catch (...) {
    D->BackToStored();
    throw;
  }
  // The field order is sorted once after the load instead of once per record.
  if (D->SortField) D->FieldOrder = D->BuildOrder(D->SortField);
  D->SetEnds();
  D->BofFlag = true;
}

void TTable::DisableControls() { ++D->DisableCount; }

void TTable::EnableControls() {
  if (D->DisableCount == 0) return;
  if (--D->DisableCount != 0) return;
  // One notification for the whole disabled span: ActiveChanged if one was held back, else
  // DataSetChanged.
  const bool activeChanged = std::exchange(D->ActiveChangedWhileDisabled, false);
  Notify(activeChanged ? TDataEvent::ActiveChanged : TDataEvent::DataSetChanged);
}

bool TTable::ControlsDisabled() const { return D->DisableCount > 0; }

void TTable::SetIndexName(const QString& name) {
  if (!D->Active()) {
    D->Index = name;
    return;
  }
  D->CheckNotLoading();
  // An unknown name throws before anything changes.
  const int field = D->ResolveIndex(*D->Store, name);
  if (name == D->Index) return;
  TPrivate::TScope scope(*D);
  D->CheckBrowseMode();
  const int currentId = D->Count() > 0 ? D->Order()[static_cast<std::size_t>(D->Pos)] : -1;
  std::vector<int> order;
  const TTextEncoding leftEncoding = D->FieldOrderEncoding;
  TPrivate::TKeptOrder& kept = D->Kept;
  // The kept order is reused only for the same field, unchanged stored records and the same
  // encoding. For example, A to B and back to A with no edits in between needs no second sort of
  // A.
  if (field != 0 && kept.Field == field && kept.Version == D->StoredVersion &&
      kept.Encoding == D->Encoding) {
    order = std::move(kept.Order);
    D->FieldOrderEncoding = kept.Encoding;
  } else {
    kept = {};  // its memory is free again before a new sort takes its own
    order = D->BuildOrder(field);
  }
  kept = {};
  // The field order being left becomes the kept one, with the encoding it was sorted in.
  if (D->SortField != 0)
    kept = {D->SortField, D->StoredVersion, leftEncoding, std::move(D->FieldOrder)};
  D->FieldOrder = std::move(order);
  D->SortField = field;
  D->Index = name;
  D->RebuildShown();
  // The cursor stays on the same record by ID, or falls back to the first.
  D->Pos = currentId >= 0 ? std::max(0, D->PositionOfId(currentId)) : 0;
  D->SetEnds();
  D->DataChanged();
}

QString TTable::IndexName() const { return D->Index; }

// Takes effect at the next sort; an order kept in another encoding is not reused.
void TTable::SetTextEncoding(TTextEncoding encoding) { D->Encoding = encoding; }

TTextEncoding TTable::TextEncoding() const { return D->Encoding; }

TDataSetState TTable::State() const { return D->State; }

void TTable::AttachDataSource(TDataSource* source) {
  // A null pointer or a source already attached is ignored.
  if (source && std::find(D->Sources.begin(), D->Sources.end(), source) == D->Sources.end())
    D->Sources.push_back(source);
}

void TTable::DetachDataSource(TDataSource* source) {
  D->Sources.erase(std::remove(D->Sources.begin(), D->Sources.end(), source), D->Sources.end());
}

QByteArray TTable::FieldValue(int index) const {
  D->CheckActive();
  D->CheckField(index);
  if (D->Editing()) return D->Pending[static_cast<std::size_t>(index)];
  if (D->Count() == 0) return {};
  return D->RecordAt(D->Pos).Value(index);
}

void TTable::SetFieldValue(int index, const QByteArray& value) {
  D->CheckActive();
  D->CheckNotLoading();
  D->CheckField(index);
  if (!D->Editing()) throw DbeErrors::NotEditing();
  if (index == 0) throw DbeErrors::FieldReadOnly(D->Store->FieldNames()[0]);
  TPrivate::TScope scope(*D);
  // The stored text ends before a NUL byte.
  const qsizetype nul = value.indexOf('\0');
  D->Pending[static_cast<std::size_t>(index)] = nul >= 0 ? value.left(nul) : value;
  D->PendingModified = true;
  ++D->RecordVersion;
}

void TTable::ScanStored(const std::vector<int>& fields,
                        const std::function<void(int id, const QByteArrayView* values)>& visit,
                        const std::function<void(double done)>& pause) {
  D->CheckActive();
  D->CheckNotLoading();
  for (int field : fields) D->CheckField(field);
  // In stretches of neighbouring IDs, each one query; the window may paint
  // between them.
  constexpr std::size_t Stretch = 1 << 16;
  // Stretch counts entries of IdOrder, and each query covers ids[first]..ids[last]. With 150000
  // IDs there are three queries, and `pause` is called after the first two with about 0.437 and
  // 0.874.
  const std::vector<int> ids = D->IdOrder;  // `pause` may not change it, but be sure
  for (std::size_t first = 0; first < ids.size(); first += Stretch) {
    const std::size_t last = std::min(ids.size(), first + Stretch) - 1;
    D->Store->VisitRange(ids[first], ids[last], fields, visit);
    if (pause && last + 1 < ids.size())
      pause(static_cast<double>(last + 1) / static_cast<double>(ids.size()));
  }
}

// `shown` is indexed by ID. The current record stays current if it is shown; otherwise the cursor
// goes to the first shown record with Bof set.
void TTable::SetFilter(std::vector<bool> shown) {
  D->CheckActive();
  D->CheckNotLoading();
  TPrivate::TScope scope(*D);
  D->CheckBrowseMode();
  const int currentId = D->Count() > 0 ? D->Order()[static_cast<std::size_t>(D->Pos)] : 0;
  D->Filtered = true;
  D->Marked = std::move(shown);
  D->RebuildShown();
  const int pos = currentId ? D->PositionOfId(currentId) : -1;
  D->Pos = std::max(0, pos);
  D->SetEnds();
  if (pos < 0) D->BofFlag = true;
  D->DataChanged();
}

void TTable::ClearFilter() {
  if (!D->Active() || !D->Filtered) return;
  D->CheckNotLoading();
  TPrivate::TScope scope(*D);
  D->CheckBrowseMode();
  const int currentId = D->Count() > 0 ? D->Order()[static_cast<std::size_t>(D->Pos)] : 0;
  D->DropFilter();
  D->Pos = currentId ? std::max(0, D->PositionOfId(currentId)) : 0;
  D->SetEnds();
  D->DataChanged();
}

bool TTable::Filtered() const { return D->Active() && D->Filtered; }

int TTable::StoredRecordCount() const {
  if (!D->Active()) return 0;
  // During a bulk load this reports the frozen count, like RecordCount.
  return D->Bulk ? D->BulkBaseCount : static_cast<int>(D->IdOrder.size());
}

int TTable::CurrentId() const {
  // The insert row has no ID yet, so 0 is returned.
  if (!D->Active() || D->State == TDataSetState::dsInsert || D->Count() == 0) return 0;
  return D->Order()[static_cast<std::size_t>(D->Pos)];
}

int TTable::IdAt(int recNo) const {
  if (!D->Active() || recNo < 1 || recNo > D->Count()) return 0;
  return D->Order()[static_cast<std::size_t>(recNo - 1)];
}

quint64 TTable::StoredVersion() const { return D->StoredVersion; }

std::vector<QByteArray> TTable::StoredRecord(int id) const {
  if (!D->Active()) return {};
  std::vector<QByteArray> values(static_cast<std::size_t>(D->FieldTotal()));
  // An ID the store does not have gives an empty vector.
  if (!D->Store->ReadRecord(id, values.data())) return {};
  return values;
}

void TTable::RestoreRecord(const std::vector<QByteArray>& values) {
  D->PutRecordBack(values, [this, &values](int id) {
    // Puts a deleted record back under its old ID, keeping IdOrder ascending.
    D->Store->InsertAt(id, values.data());
    D->InsertIntoIdOrder(id);
  });
}

void TTable::RewriteRecord(const std::vector<QByteArray>& values) {
  D->PutRecordBack(values, [this, &values](int id) {
    D->Store->Update(id, values.data());
    // The record stays in IdOrder; only its field-order entry is removed, and PutRecordBack puts
    // it back where its new value belongs.
    D->RemoveFromFieldOrder(id);
  });
}

void TTable::RemoveRecord(int id) {
  D->CheckActive();
  D->CheckNotLoading();
  TPrivate::TScope scope(*D);
  D->CheckBrowseMode();
  D->Store->Remove(id);
  // The position is looked up before the orders change, so the same index can be erased from
  // Shown.
  const int pos = D->PositionOfId(id);
  if (D->Filtered && pos >= 0) D->Shown.erase(D->Shown.begin() + pos);
  D->RemoveFromFieldOrder(id);
  D->RemoveFromIdOrder(id);
  if (pos >= 0) D->Pos = pos;
  // An id of 0 only clamps the position to the remaining records.
  D->Reposition(0);
  D->SetEnds();
  D->StoredChanged();
}

void TTable::Notify(TDataEvent event) {
  if (D->DisableCount > 0) {
    if (event == TDataEvent::ActiveChanged) D->ActiveChangedWhileDisabled = true;
    return;
  }
  // The list is copied into guarded pointers, so a source destroyed or detached during delivery is
  // skipped; a source now bound to another dataset is skipped as well.
  std::vector<QPointer<TDataSource>> sources(D->Sources.begin(), D->Sources.end());
  for (const QPointer<TDataSource>& source : sources)
    if (source && source->DataSet() == this) source->Deliver(event);
}
