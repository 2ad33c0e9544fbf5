/*
 * Keeps an undo/redo list of record changes and replays them on the table in either direction. The
 * table's RecordStored signal feeds Record, and Undo and Redo step Done back and forth through
 * Changes, applying each change through Apply. Apply raises Applying so that the changes it causes
 * are not recorded again. A data source bound to the table empties the list whenever the table is
 * opened or closed. Saved remembers the value Done had at the saved state.
 */
#include "edit/TEditHistory.h"

#include "dbe/TDataSource.h"

// Watch only listens for ActiveChanged, so that opening or closing the table empties the history.
TEditHistory::TEditHistory(TTable& table, QObject* owner)
    : QObject(owner), Table(table), Watch(new TDataSource(this)) {
  Watch->SetDataSet(&table);
  connect(&table, &TTable::RecordStored, this, [this](const TRecordChange& c) { Record(c); });
  connect(Watch, &TDataSource::DataEvent, this, [this](TDataEvent event) {
    if (event == TDataEvent::ActiveChanged) Clear();
  });
}

TEditHistory::~TEditHistory() = default;

// Any kind outside the three gives an empty name.
QString TEditHistory::ChangeName(TRecordChange::TKind kind) {
  switch (kind) {
    case TRecordChange::Inserted:
      return QStringLiteral("Datensatz anfügen");
    case TRecordChange::Updated:
      return QStringLiteral("Datensatz bearbeiten");
    case TRecordChange::Deleted:
      return QStringLiteral("Datensatz löschen");
  }
  return QString();
}

QString TEditHistory::UndoName() const {
  return CanUndo() ? ChangeName(Changes[Done - 1].Kind) : QString();
}

QString TEditHistory::RedoName() const {
  return CanRedo() ? ChangeName(Changes[Done].Kind) : QString();
}

// While Apply is replaying a change, the table reports that change too; without this guard an undo
// would record itself as a new change.
void TEditHistory::Record(const TRecordChange& change) {
  if (Applying) return;
  Changes.resize(Done);  // what was undone cannot be redone after a new change
  // With Saved at 3 and Done at 2 (one change undone), the new change drops change 3, so Saved
  // becomes -1 and AtSavedState stays false until MarkSaved or Clear.
  if (Saved > static_cast<qsizetype>(Done)) Saved = -1;
  Changes.push_back(change);
  Done = Changes.size();
  emit Changed();
}

// Applying is cleared on both the normal and the throwing path, so a failed table call does not
// leave the history deaf to later changes.
void TEditHistory::Apply(const TRecordChange& change, bool forward) {
  Applying = true;
  try {
    switch (change.Kind) {
      case TRecordChange::Inserted:
        if (forward)
          Table.RestoreRecord(change.After);
        else
          Table.RemoveRecord(change.Id);
        break;
      case TRecordChange::Updated:
        Table.RewriteRecord(forward ? change.After : change.Before);
        break;
      case TRecordChange::Deleted:
        if (forward)
          Table.RemoveRecord(change.Id);
        else
          Table.RestoreRecord(change.Before);
        break;
    }
  } catch (...) {
    Applying = false;
    throw;
  }
  Applying = false;
}

void TEditHistory::Undo() {
  if (!Table.Active()) return;
  // This may post a pending record, which adds a change through Record, so CanUndo is checked only
  // afterwards and the undo then takes back that change.
  Table.CheckBrowseMode();
  if (!CanUndo()) return;
  Apply(Changes[Done - 1], false);
  // Done moves only after Apply succeeds, so a failing undo leaves the history pointing at the
  // same change.
  --Done;
  emit Changed();
}

void TEditHistory::Redo() {
  if (!Table.Active()) return;
  Table.CheckBrowseMode();
  if (!CanRedo()) return;
  // As in Undo, Done moves only once the change has been applied.
  Apply(Changes[Done], true);
  ++Done;
  emit Changed();
}

void TEditHistory::Clear() {
  Changes.clear();
  Done = 0;
  // Saved 0 equals Done 0, so the emptied history counts as saved.
  Saved = 0;
  emit Changed();
}

void TEditHistory::MarkSaved() {
  Saved = static_cast<qsizetype>(Done);
  emit Changed();
}
