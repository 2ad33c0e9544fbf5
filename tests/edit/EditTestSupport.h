#pragma once
// A small work table for the find, filter and history tests, and the
// display of Windows-1252 values as the grid has it.
#include "dbe/DbeTestSupport.h"
#include "edit/TRecordSearch.h"
#include "platform/core/Cp1252.h"

namespace EditTest {

using DbeTest::TRows;

inline TDisplayText Cp1252Display() {
  return {[](QByteArrayView value) { return Cp1252::ToUnicode(value.toByteArray()); }, true};
}

inline QByteArray Bytes(const char* utf8) {
  return Cp1252::FromUnicode(QString::fromUtf8(utf8)).value();
}

// Rows given as UTF-8 text, stored as Windows-1252.
inline TRows Rows(const std::vector<std::vector<const char*>>& rows) {
  TRows out;
  for (const auto& row : rows) {
    std::vector<QByteArray> values;
    for (const char* v : row) values.push_back(Bytes(v));
    out.push_back(values);
  }
  return out;
}

// The field `field` of every row in the current order, as UTF-8.
inline std::vector<std::string> Column(const TTable& table, int field) {
  std::vector<std::string> out;
  for (int r = 1; r <= table.RowCount(); ++r)
    out.push_back(Cp1252::ToUnicode(table.ValueAt(r, field)).toStdString());
  return out;
}

// Every stored record in ID order (ID first), whatever the filter.
inline TRows Stored(TTable& table) {
  TRows rows;
  std::vector<int> fields;
  for (int f = 1; f < table.FieldCount(); ++f) fields.push_back(f);
  table.ScanStored(fields, [&](int id, const QByteArrayView* values) {
    std::vector<QByteArray> row{QByteArray::number(id)};
    for (std::size_t k = 0; k < fields.size(); ++k) row.push_back(values[k].toByteArray());
    rows.push_back(row);
  });
  return rows;
}

class TEditFixture : public DbeTest::TTableFixture {
 protected:
  void Load(int fields, const std::vector<std::vector<const char*>>& rows) {
    OpenFresh(fields);
    DbeTest::AppendRows(Table, Rows(rows));
    Table.First();
  }
  TSearchRequest Request(const char* text, std::vector<int> fields, bool whole = false,
                         bool matchCase = false) {
    return {{QString::fromUtf8(text), whole, matchCase}, std::move(fields)};
  }
  TRecordSearch Search{Cp1252Display()};
};

}  // namespace EditTest
