#pragma once
// The work table as the record source of an export. Construction moves the
// table to its first record — which posts a changed pending record and
// cancels an unchanged one — and then switches off the display of the
// table's data-aware controls, so the grid does not follow the walk. The
// display comes back when the walk ends, or at the latest when this object
// goes away (a table error during the walk included). The records come in
// the order of the table's current index; afterwards the table stands on
// its last record. While a filter is on, the walk takes the shown records,
// or every record with TScanScope::All (what Save writes).
#include <vector>

#include "dbe/TTable.h"
#include "export/TRecordSource.h"

class TTableRecords : public TRecordSource {
 public:
  // Reads the fields Feld1 .. Feld`fieldCount`; a missing one throws the
  // table's error before the display is switched off.
  TTableRecords(TTable& table, int fieldCount, TScanScope scope = TScanScope::Shown);
  ~TTableRecords() override;
  TTableRecords(const TTableRecords&) = delete;
  TTableRecords& operator=(const TTableRecords&) = delete;

  int FieldCount() const override { return int(Fields.size()); }
  void Walk(const std::function<void(const QByteArrayView* values)>& visit) override;

 private:
  void ControlsOn();

  TTable& Table;
  std::vector<int> Fields;  // field numbers of Feld1 .. FeldN
  bool ControlsOff = false;
  TScanScope Scope;
};
