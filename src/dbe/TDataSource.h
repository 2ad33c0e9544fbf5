#pragma once
// Connects data-aware controls to a TTable. Every notification of the table
// arrives as DataEvent; DataChange carries the table's state and fires for
// every event except while the table's controls are disabled.
#include <QObject>

#include "dbe/TTable.h"

class TDataSource : public QObject {
  Q_OBJECT
 public:
  explicit TDataSource(QObject* owner = nullptr);
  ~TDataSource() override;

  void SetDataSet(TTable* table);
  TTable* DataSet() const { return Table; }
  TDataSetState State() const;

  // Called by the table.
  void Deliver(TDataEvent event);

 signals:
  void DataEvent(TDataEvent event);
  void DataChange(TDataSetState state);

 private:
  friend class TTable;  // lets a table being destroyed let go of its sources quietly
  TTable* Table = nullptr;
};
