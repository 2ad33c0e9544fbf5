#pragma once
// The records an export walks, in order: a cursor that starts on the first
// record and yields the values Feld1 .. FeldN of the current one as the
// stored bytes.
#include <QByteArray>

class TRecordSource {
 public:
  virtual ~TRecordSource() = default;

  // Number of values per record (the document's FieldCount).
  virtual int FieldCount() const = 0;
  // True once the cursor has moved past the last record.
  virtual bool Eof() const = 0;
  // Value `field` (1-based) of the current record.
  virtual QByteArray Value(int field) const = 0;
  virtual void Next() = 0;
  // Called once the last record has been read, before anything is written.
  virtual void EndWalk() {}
};
