#pragma once
// The dataset over the work table: a cursor over the records of one table
// file in the order of its current index, with the browse / edit / insert
// states the forms rely on. Values are the stored bytes; their encoding
// (Windows-1252 or UTF-8, a property of the document and not of the stored
// records) decides how the grid shows them and how a field index sorts.
//
// Errors are thrown as ETabuloError with a German message:
//   "Operation bei leerer Datenmenge nicht ausführbar"   (Delete on no record)
//   "Datenmenge weder im Editier- noch im Einfügemodus" (Post in browse)
//   "Index nicht gefunden: <name>"                       (Open / SetIndexName)
//   "Datenmenge ist nicht geöffnet"                      (any access while closed)
//   "Feld '<name>' nicht gefunden"                       (FieldByName)
// The read-only queries the controls ask while painting (FieldCount,
// RecordCount, RowCount, RecNo, ValueAt, Eof, Bof, State) answer a closed
// table with 0 / empty / true instead of throwing. TField references stay
// valid until the table is closed.
#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "dbe/TStoreSizes.h"
#include "platform/core/TextEncoding.h"

class TDataSource;
class TTableStore;  // SQLite-backed storage, private to dbe

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

// What changed, as the data links of the grid need to know it.
enum class TDataEvent {
  ActiveChanged,   // opened or closed: fields and columns change
  DataSetChanged,  // the set or order of records changed (post, delete, sort, refresh)
  RecordChanged,   // a value of the current record changed
  Scrolled,        // the current record moved
  StateChanged     // browse / edit / insert changed
};

class TTable;

// A record change made through Post or Delete, for those who keep a history
// of changes. Values are the fields 0..N (ID as decimal text); Before is
// empty for a new record, After for a deleted one.
struct TRecordChange {
  enum TKind { Inserted, Updated, Deleted };
  TKind Kind = Inserted;
  int Id = 0;
  std::vector<QByteArray> Before;
  std::vector<QByteArray> After;
};

// Which records a walk visits.
enum class TScanScope {
  Shown,  // the records in the current order (only the shown ones while a filter is on)
  All     // every stored record, in the current order, filtered or not
};

// One field of the current record, reached through TTable::FieldByName.
class TField {
 public:
  TField(TTable* table, int index, QString name)
      : Table(table), Index(index), Name(std::move(name)) {}
  const QString& FieldName() const { return Name; }
  int FieldNo() const { return Index; }  // 0 = ID
  QByteArray AsString() const;
  void SetAsString(const QByteArray& value);

 private:
  TTable* Table;
  int Index;
  QString Name;
};

class TTable : public QObject {
  Q_OBJECT
 public:
  explicit TTable(QObject* owner = nullptr, const TStoreSizes& sizes = {});
  ~TTable() override;

  // Path of the table without extension, e.g. DatabaseDir + "database";
  // the file opened is TableName + ".DB".
  void SetTableName(const QString& name);
  QString TableName() const;

  void Open();   // throws when the file or the current index is missing
  void Close();  // no-op when closed
  // Close() handing over the IDs of the stored records (ascending), for
  // OpenWithIds on the same file under another name: a table of millions
  // of records is then not read through once more to learn them. Throws
  // while loading.
  std::vector<int> CloseKeepingIds();
  // Open() with the IDs from CloseKeepingIds. They are checked against the
  // table's first and last ID; on a mismatch they are read as by Open().
  void OpenWithIds(std::vector<int> ids);
  bool Active() const;

  int FieldCount() const;              // ID included
  QString FieldName(int index) const;  // 0 = "ID"
  TField& FieldByName(const QString& name);
  TField& Fields(int index);

  void Append();  // posts/cancels a pending record, then starts a new one at the end
  void Edit();    // browse -> edit; on an empty table starts a new record
  void Post();
  void Cancel();
  void Delete();
  bool Modified() const;  // the pending record was changed
  // Posts a changed pending record and cancels an unchanged one, as every
  // move does first; nothing in browse state.
  void CheckBrowseMode();

  void First();
  void Last();
  void Next();
  void Prior();
  int MoveBy(int distance);  // returns the distance moved
  bool Eof() const;
  bool Bof() const;

  // Walks every record in the order of the current index, as First and Next
  // up to the end would, but with one sequential read of the table and no
  // copy per value. A pending record is posted or cancelled first, as First
  // does. `visit` gets the values of the field numbers `fields` of each
  // record as views valid during the call; meanwhile RecNo tells the
  // record's position. `visit` must not change the table. Afterwards the
  // table stands on its last record with Eof() true, as after the walk; an
  // exception from `visit` leaves it on the record visited and is passed on.
  // With TScanScope::All a filter is passed over: every stored record is
  // visited, in the current order; RecNo then stays on the last shown
  // record meanwhile.
  void ScanRecords(const std::vector<int>& fields,
                   const std::function<void(const QByteArrayView* values)>& visit,
                   TScanScope scope = TScanScope::Shown);

  // Every stored record in ID order, without moving the cursor or touching
  // a pending record (its stored values are visited): `visit` gets the ID
  // and the values of `fields` as views valid during the call. Between
  // stretches of records `pause` (when given) is called with the share done
  // (0..1); it may let the window paint but must not change the table.
  void ScanStored(const std::vector<int>& fields,
                  const std::function<void(int id, const QByteArrayView* values)>& visit,
                  const std::function<void(double done)>& pause = {});

  // Filter: only the stored records whose ID is marked in `shown` (indexed
  // by ID; IDs beyond its end count as unmarked) make up the order, which
  // keeps following the current index. A pending record is posted or
  // cancelled first; the current record stays current when it is shown,
  // else the first record is. Records appended or restored while the
  // filter is on are shown. Closing the table drops the filter.
  void SetFilter(std::vector<bool> shown);
  void ClearFilter();
  bool Filtered() const;
  // Every stored record, filtered or not (RecordCount counts the shown ones).
  int StoredRecordCount() const;

  // Changes by ID, for taking changes back. None of them emits
  // RecordStored; each posts or cancels a pending record first.
  int CurrentId() const;  // ID of the current record; 0 when there is none
  // ID of the record at 1-based position `recNo` of the order; 0 outside it.
  int IdAt(int recNo) const;
  // Grows with every change of the stored records (post, delete, the
  // changes by ID below, loading, open and close), not with moves, sorts or
  // filters: what was learned about the records holds while it stays.
  quint64 StoredVersion() const;
  // Fields 0..N of the stored record `id`; empty when there is none.
  std::vector<QByteArray> StoredRecord(int id) const;
  // Stores `values` (fields 0..N) again under the ID in values[0], which
  // must not be in use: the record comes back at its place in ID order,
  // is shown and becomes current.
  void RestoreRecord(const std::vector<QByteArray>& values);
  // Overwrites fields 1..N of the stored record values[0]; it is shown and
  // becomes current.
  void RewriteRecord(const std::vector<QByteArray>& values);
  // Removes the stored record `id`; the cursor stays at its position.
  void RemoveRecord(int id);

  int RecordCount() const;   // records in the order (the shown ones while filtered)
  int RecNo() const;         // 1-based position in index order; 0 when empty
  void SetRecNo(int recNo);  // clamps into 1..RecordCount
  // Value of field `field` of the record at 1-based position `recNo`
  // without moving the cursor. While a record is pending, the current row
  // shows the pending values; a record being appended is the row after the
  // last stored one (RowCount() includes it).
  QByteArray ValueAt(int recNo, int field) const;
  int RowCount() const;

  // Loading fast path: appends whole records in one transaction without
  // per-record notifications. `values` are the fields Feld1..FeldN in order;
  // missing ones are stored empty, extra ones are ignored.
  // `expectedRecords`, when known, lets the table make room for them at once.
  void BeginBulkAppend(qsizetype expectedRecords = 0);
  void BulkAppend(const std::vector<QByteArray>& values);
  // The same for `count` values that hold no NUL byte (the caller checked).
  void BulkAppend(const QByteArrayView* values, int count);
  void EndBulkAppend();  // commits, positions on the first record, notifies DataSetChanged (unless
                         // controls are disabled; then EnableControls catches up)

  void DisableControls();
  // Notifies once with DataSetChanged when the count drops to 0 (with
  // ActiveChanged instead when the table was opened or closed meanwhile).
  void EnableControls();
  bool ControlsDisabled() const;

  // "" = primary order by ID; "FeldK" = order by that field. Kept across
  // Close/Open; SetIndexName on an open table re-orders at once and throws
  // for an unknown index.
  void SetIndexName(const QString& name);
  QString IndexName() const;
  QString MasterFields() const { return QString(); }

  // The encoding of the values. Kept across Close/Open like the index name;
  // a field order built afterwards sorts by it.
  void SetTextEncoding(TTextEncoding encoding);
  TTextEncoding TextEncoding() const;

  TDataSetState State() const;

  // Data sources attached to this table; they receive the notifications.
  void AttachDataSource(TDataSource* source);
  void DetachDataSource(TDataSource* source);

  // Field access for TField.
  QByteArray FieldValue(int index) const;
  void SetFieldValue(int index, const QByteArray& value);

 signals:
  // After Post stored a record and after Delete removed one.
  void RecordStored(const TRecordChange& change);

 private:
  void OpenWith(std::optional<std::vector<int>> knownIds);
  void Notify(TDataEvent event);
  struct TPrivate;
  std::unique_ptr<TPrivate> D;
};
