#include "export/TTableRecords.h"

#include "dbe/TTable.h"

TTableRecords::TTableRecords(TTable& table, int fieldCount, TScanScope scope)
    : Table(table), Scope(scope) {
  Table.First();
  // Looked up once: the walk then costs no name lookups per record.
  Fields.reserve(fieldCount > 0 ? fieldCount : 0);
  for (int i = 1; i <= fieldCount; ++i)
    Fields.push_back(Table.FieldByName(QStringLiteral("Feld%1").arg(i)).FieldNo());
  Table.DisableControls();
  ControlsOff = true;
}

TTableRecords::~TTableRecords() {
  // Reached with the controls still off only when the walk failed; that
  // error is the one to report.
  try {
    ControlsOn();
  } catch (...) {
  }
}

void TTableRecords::Walk(const std::function<void(const QByteArrayView* values)>& visit) {
  Table.ScanRecords(Fields, visit, Scope);
  ControlsOn();
}

void TTableRecords::ControlsOn() {
  if (!ControlsOff) return;
  ControlsOff = false;
  Table.EnableControls();
}
