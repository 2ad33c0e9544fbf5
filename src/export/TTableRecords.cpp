#include "export/TTableRecords.h"

#include "dbe/TTable.h"

TTableRecords::TTableRecords(TTable& table, int fieldCount) : Table(table) {
  Table.First();
  // Looked up once: the walk then costs no name lookups per record.
  Fields.reserve(fieldCount > 0 ? fieldCount : 0);
  for (int i = 1; i <= fieldCount; ++i)
    Fields.push_back(&Table.FieldByName(QStringLiteral("Feld%1").arg(i)));
  Table.DisableControls();
  ControlsOff = true;
}

TTableRecords::~TTableRecords() {
  // Reached early only when the walk failed; that error is the one to report.
  try {
    EndWalk();
  } catch (...) {
  }
}

bool TTableRecords::Eof() const { return Table.Eof(); }

QByteArray TTableRecords::Value(int field) const { return Fields[field - 1]->AsString(); }

void TTableRecords::Next() { Table.Next(); }

void TTableRecords::EndWalk() {
  if (!ControlsOff) return;
  ControlsOff = false;
  Table.EnableControls();
}
