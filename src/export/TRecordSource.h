#pragma once
// The records an export writes, in order: each record as the values
// Feld1 .. FeldN, the stored bytes.
#include <QByteArrayView>
#include <functional>

class TRecordSource {
 public:
  virtual ~TRecordSource() = default;

  // Number of values per record (the document's FieldCount).
  virtual int FieldCount() const = 0;
  // Calls `visit` once per record, in order, with its FieldCount() values
  // as views valid during the call. A source is walked once.
  virtual void Walk(const std::function<void(const QByteArrayView* values)>& visit) = 0;
};
