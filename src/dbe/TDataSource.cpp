/*
 * Links a data source to one table at a time and keeps the table's list of attached sources
 * current. Each table notification goes out through Deliver as DataEvent, then DataChange with the
 * current state.
 */
#include "dbe/TDataSource.h"

TDataSource::TDataSource(QObject* owner) : QObject(owner) {}

TDataSource::~TDataSource() {
  if (Table) Table->DetachDataSource(this);
}

void TDataSource::SetDataSet(TTable* table) {
  if (table == Table) return;
  if (Table) Table->DetachDataSource(this);
  Table = table;
  if (Table) Table->AttachDataSource(this);
  // The controls start over with the new table, as after opening it.
  if (!Table || !Table->ControlsDisabled()) Deliver(TDataEvent::ActiveChanged);
}

TDataSetState TDataSource::State() const {
  return Table ? Table->State() : TDataSetState::dsInactive;
}

void TDataSource::Deliver(TDataEvent event) {
  emit DataEvent(event);
  emit DataChange(State());
}
