#pragma once
// The definition of a table file: its fields, indexes and next `ID` in a
// small catalog, and the tables holding the records. The string fields are
// stored in parts (see TPackedRecord): part p lives in the table
// PartTable(p) as (ID INTEGER PRIMARY KEY, Data BLOB), one row per record
// in every part table.
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

#include "dbe/TSession.h"

struct sqlite3;

struct TStoredIndex {
  QString Name;
  int Field = 0;  // field number; 0 = ID
  int Options = 0;
};

class TStoreSchema {
 public:
  // Writes a new table file (which must not exist) with the definition.
  // Checks take time linear in the number of fields.
  static void Create(const QString& file, const std::vector<TFieldDef>& fields,
                     const std::vector<TIndexDef>& indexes, int fieldsPerPart);
  // Reads the catalog of an open file; throws NotATable when it is none.
  static TStoreSchema Load(sqlite3* db, const QString& file);

  // Field 0 is "ID"; fields 1..N are the string fields in schema order.
  int FieldCount() const { return static_cast<int>(Names.size()); }
  int PartCount() const { return Parts; }
  int PartOf(int field) const { return (field - 1) / PerPart; }
  int SlotOf(int field) const { return (field - 1) % PerPart; }
  int FirstField(int part) const { return part * PerPart + 1; }
  int FieldsIn(int part) const;
  static QString PartTable(int part);
  // The smallest and the largest ID (NULL, NULL without records), each by
  // one step down the tree: asked together in one aggregate, the engine
  // would walk the whole table.
  static QString IdBoundsQuery();
  // -1 when there is no field of that name (case-insensitive).
  int FieldNumber(const QString& name) const;

  QStringList Names;
  std::vector<bool> RequiredFlags;
  std::vector<TStoredIndex> Indexes;
  int NextId = 1;

 private:
  int PerPart = 1;
  int Parts = 1;
  QHash<QString, int> ByName;  // lower-case name -> field
};
