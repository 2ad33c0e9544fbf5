#pragma once
// The history of record changes for "Rückgängig" and "Wiederholen": every
// record stored by Post (new or changed) and every record deleted, in the
// order they happened, without limit, for as long as the loaded file stays
// loaded. Undoing a delete stores the record again under its ID, so it
// comes back at its place in file order with its values; the order, sort
// and filter of the moment decide where it shows.
//
// The history follows the table by itself: it hears of each change from the
// table, and it empties whenever the table is opened or closed (a new file).
// The state at the last opening or saving is the saved state; AtSavedState
// tells whether undoing and redoing have led back to it.
#include <QObject>
#include <QString>
#include <vector>

#include "dbe/TTable.h"

class TDataSource;

class TEditHistory : public QObject {
  Q_OBJECT
 public:
  explicit TEditHistory(TTable& table, QObject* owner = nullptr);
  ~TEditHistory() override;

  bool CanUndo() const { return Done > 0; }
  bool CanRedo() const { return Done < Changes.size(); }
  // What the next undo or redo takes back or makes again, e.g.
  // "Datensatz löschen"; empty when there is nothing.
  QString UndoName() const;
  QString RedoName() const;
  // The name of a change of this kind.
  static QString ChangeName(TRecordChange::TKind kind);

  // Each posts or cancels a pending record first (which may itself add a
  // change to undo). The record changed becomes current when it is shown.
  void Undo();
  void Redo();

  void Clear();      // empty, and the state now counts as saved
  void MarkSaved();  // the state now is the saved one
  bool AtSavedState() const { return Saved == static_cast<qsizetype>(Done); }
  std::size_t Count() const { return Changes.size(); }

 signals:
  void Changed();

 private:
  void Record(const TRecordChange& change);
  void Apply(const TRecordChange& change, bool forward);

  TTable& Table;
  TDataSource* Watch;
  std::vector<TRecordChange> Changes;
  std::size_t Done = 0;  // changes in effect; those after it can be redone
  qsizetype Saved = 0;   // Done at the saved state; -1 when it cannot be reached again
  bool Applying = false;
};
