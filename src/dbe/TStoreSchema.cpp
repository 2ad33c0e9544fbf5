/*
 * Writes a new table file from field and index definitions, and reads that definition back into a
 * TStoreSchema. Create validates the definitions, works out how many part tables the string fields
 * need, then creates the part tables, the three catalog tables and their rows in one transaction.
 * Load reads the catalog in Position order, so field numbers match the order they were written in.
 * It rejects a file with no fields, a first field that is not the counter, an index naming an
 * unknown field, or a missing or invalid NextId or FieldsPerPart. It then recomputes the part
 * count and prepares a query on every part table.
 */
#include "dbe/TStoreSchema.h"

#include <sqlite3.h>

#include <QFile>
#include <QSet>
#include <algorithm>

#include "dbe/DbeErrors.h"
#include "dbe/TSqlStatement.h"
#include "dbe/TStoreConnection.h"

namespace {
// Ceiling division with a floor of one part, so a table with no string fields still has its
// Records table; for example 600 string fields at 256 per part give (600+255)/256 = 3 parts.
int PartsFor(int stringFields, int perPart) {
  return std::max(1, (stringFields + perPart - 1) / perPart);
}
}  // namespace

// Counts the string fields left after the earlier parts, clamped to one part. With FieldCount 601
// (ID plus 600) and 256 per part, part 2 holds 600-512 = 88 fields, and a part 3 would hold 0.
int TStoreSchema::FieldsIn(int part) const {
  return std::clamp(FieldCount() - 1 - part * PerPart, 0, PerPart);
}

// Only the first part has a bare name; part 1 is "Records2", part 2 "Records3".
QString TStoreSchema::PartTable(int part) {
  return part == 0 ? QStringLiteral("Records") : QStringLiteral("Records%1").arg(part + 1);
}

QString TStoreSchema::IdBoundsQuery() {
  return QStringLiteral("SELECT (SELECT min(ID) FROM %1), (SELECT max(ID) FROM %1)")
      .arg(PartTable(0));
}

int TStoreSchema::FieldNumber(const QString& name) const {
  return ByName.value(name.toLower(), -1);
}

void TStoreSchema::Create(const QString& file, const std::vector<TFieldDef>& fields,
                          const std::vector<TIndexDef>& indexes, int fieldsPerPart) {
  // The dataset needs the auto-increment key first, then string fields.
  if (fields.empty() || fields[0].Type != TFieldType::ftAutoInc)
    throw DbeErrors::BadDefinition(QStringLiteral("das erste Feld muss ein Zählerfeld sein"));
  // Keys are lower-cased here as in Load, so field names must differ in more than case.
  QHash<QString, int> byName;
  byName.reserve(static_cast<qsizetype>(fields.size()));
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const TFieldDef& f = fields[i];
    // Only field 0 may be other than a string field; its own type was checked above.
    if (i > 0 && f.Type != TFieldType::ftString)
      throw DbeErrors::BadDefinition(QStringLiteral("Feld '%1' ist kein Textfeld").arg(f.Name));
    if (f.Name.isEmpty() || byName.contains(f.Name.toLower()))
      throw DbeErrors::BadDefinition(QStringLiteral("Feldname '%1'").arg(f.Name));
    byName.insert(f.Name.toLower(), static_cast<int>(i));
  }
  QSet<QString> indexNames;
  std::vector<int> indexFields;
  for (const TIndexDef& index : indexes) {
    if (index.Name.isEmpty() || indexNames.contains(index.Name.toLower()))
      throw DbeErrors::BadDefinition(QStringLiteral("Indexname '%1'").arg(index.Name));
    // An index's Fields must name exactly one field; a list of several names finds no match and
    // throws FieldNotFound.
    const int field = byName.value(index.Fields.toLower(), -1);
    if (field < 0) throw DbeErrors::FieldNotFound(index.Fields);
    indexNames.insert(index.Name.toLower());
    // Kept parallel to `indexes`, so that the catalog stores the field's own spelling rather than
    // the spelling the index definition used.
    indexFields.push_back(field);
  }
  // A per-part setting below 1 is treated as 1.
  const int perPart = std::max(1, fieldsPerPart);
  const int parts = PartsFor(static_cast<int>(fields.size()) - 1, perPart);

  TStoreConnection::TClosing connection{
      TStoreConnection::Open(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)};
  sqlite3* db = connection.Db;
  // The page size is set before any table exists, which is when the engine honours it; with the
  // journal off there is no rollback file beside the table while it is written.
  ExecSql(db, "PRAGMA page_size=4096; PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;");
  ExecSql(db, "BEGIN");
  for (int p = 0; p < parts; ++p)
    ExecSql(db, QStringLiteral("CREATE TABLE %1 (ID INTEGER PRIMARY KEY, Data BLOB NOT NULL)")
                    .arg(PartTable(p)));
  ExecSql(db,
          "CREATE TABLE TabuloFields (Position INTEGER PRIMARY KEY, Name TEXT NOT NULL, "
          "Type INTEGER NOT NULL, Size INTEGER NOT NULL, Required INTEGER NOT NULL);"
          "CREATE TABLE TabuloIndexes (Position INTEGER PRIMARY KEY, Name TEXT NOT NULL, "
          "Fields TEXT NOT NULL, Options INTEGER NOT NULL);"
          "CREATE TABLE TabuloTable (Key TEXT PRIMARY KEY, Value);"
          "INSERT INTO TabuloTable VALUES ('NextId', 1);");
  {
    // Stored so that Load splits the fields the same way; the block ends the statement before the
    // next ones are prepared.
    TSqlStatement setting(db, "INSERT INTO TabuloTable VALUES ('FieldsPerPart', ?)");
    setting.BindInt(1, perPart);
    setting.Run();
  }
  // One prepared statement serves every row: Run resets it after each insert and each bind
  // replaces the previous value. BindText does not copy, so `name` must live until Run, which it
  // does within the iteration.
  TSqlStatement addField(db, "INSERT INTO TabuloFields VALUES (?, ?, ?, ?, ?)");
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const QByteArray name = fields[i].Name.toUtf8();
    addField.BindInt(1, static_cast<qint64>(i));
    addField.BindText(2, name);
    addField.BindInt(3, static_cast<int>(fields[i].Type));
    addField.BindInt(4, fields[i].Size);
    addField.BindInt(5, fields[i].Required ? 1 : 0);
    addField.Run();
  }
  TSqlStatement addIndex(db, "INSERT INTO TabuloIndexes VALUES (?, ?, ?, ?)");
  for (std::size_t i = 0; i < indexes.size(); ++i) {
    const QByteArray name = indexes[i].Name.toUtf8();
    const QByteArray field = fields[static_cast<std::size_t>(indexFields[i])].Name.toUtf8();
    addIndex.BindInt(1, static_cast<qint64>(i));
    addIndex.BindText(2, name);
    addIndex.BindText(3, field);
    addIndex.BindInt(4, indexes[i].Options);
    addIndex.Run();
  }
  ExecSql(db, "COMMIT");
}

TStoreSchema TStoreSchema::Load(sqlite3* db, const QString& file) {
  TStoreSchema schema;
  std::vector<int> types;
  {
    TSqlStatement fieldsQuery(db,
                              "SELECT Name, Type, Required FROM TabuloFields ORDER BY Position");
    while (fieldsQuery.Step()) {
      const QString name = QString::fromUtf8(fieldsQuery.Text(0));
      // The number is taken before the name is appended, so ByName maps each name to its index in
      // Names.
      schema.ByName.insert(name.toLower(), static_cast<int>(schema.Names.size()));
      schema.Names << name;
      types.push_back(static_cast<int>(fieldsQuery.Int(1)));
      schema.RequiredFlags.push_back(fieldsQuery.Int(2) != 0);
    }
  }
  // Names is tested first, so types[0] is read only when at least one row exists.
  if (schema.Names.isEmpty() || types[0] != static_cast<int>(TFieldType::ftAutoInc))
    throw DbeErrors::NotATable(file);
  {
    TSqlStatement indexQuery(db,
                             "SELECT Name, Fields, Options FROM TabuloIndexes ORDER BY Position");
    while (indexQuery.Step()) {
      TStoredIndex index;
      index.Name = QString::fromUtf8(indexQuery.Text(0));
      // The index is tied to its field by name; a name with no field makes the file count as no
      // table.
      index.Field = schema.FieldNumber(QString::fromUtf8(indexQuery.Text(1)));
      index.Options = static_cast<int>(indexQuery.Int(2));
      if (index.Field < 0) throw DbeErrors::NotATable(file);
      schema.Indexes.push_back(index);
    }
  }
  {
    TSqlStatement nextQuery(db, "SELECT Value FROM TabuloTable WHERE Key = 'NextId'");
    if (!nextQuery.Step()) throw DbeErrors::NotATable(file);
    schema.NextId = static_cast<int>(nextQuery.Int(0));
  }
  {
    TSqlStatement partQuery(db, "SELECT Value FROM TabuloTable WHERE Key = 'FieldsPerPart'");
    // A value below 1 is refused because PartOf and SlotOf divide by it.
    if (!partQuery.Step() || partQuery.Int(0) < 1) throw DbeErrors::NotATable(file);
    schema.PerPart = static_cast<int>(partQuery.Int(0));
  }
  // The part count is not stored; it follows from the number of string fields and the stored
  // FieldsPerPart.
  schema.Parts = PartsFor(schema.FieldCount() - 1, schema.PerPart);
  // Every part table must be there with its columns.
  for (int p = 0; p < schema.Parts; ++p)
    TSqlStatement probe(db, QStringLiteral("SELECT ID, Data FROM %1 LIMIT 0").arg(PartTable(p)));
  return schema;
}
