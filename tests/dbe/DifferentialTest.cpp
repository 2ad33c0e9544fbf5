// The SQLite dataset against a plain in-memory model of the same operations:
// long random sequences of append, edit, field writes, post, cancel, delete,
// moves, index switches, loads and re-opening, comparing state, cursor, the
// current record and every row after each step.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "DbeTestSupport.h"

using namespace DbeTest;

namespace {

// The exact texts the model returns where the table is expected to throw; each step compares them
// with what ErrorOf yields, and None equals ErrorOf's result when nothing is thrown.
const QString NotEditing = QStringLiteral("Datenmenge weder im Editier- noch im Einfügemodus");
const QString EmptyDataSet = QStringLiteral("Operation bei leerer Datenmenge nicht ausführbar");
const QString None = QStringLiteral("<none>");

// Keeps only the bytes before the first NUL. The model applies it to every stored value, so the
// table must store text the same way: the pool value "n\0ul" becomes "n", and a value without NUL
// is returned unchanged.
QByteArray CutAtNul(const QByteArray& value) {
  const qsizetype nul = value.indexOf('\0');
  return nul >= 0 ? value.left(nul) : value;
}

// The text order of a field index, written from its rules for the
// characters the random values use (ASCII and the German letters): compare
// the base letters first (an umlaut is its plain letter, "ß" is "ss"), then
// the accents (plain before umlaut), then the case (lower before upper, a
// plain "s" before the "s" of a "ß"), and last the bytes, so only identical
// values are equal and ties stay in ID order. Blanks come before
// punctuation, punctuation before digits, digits before letters.
class TModelOrder {
 public:
  // Compares level by level. It builds the Base weights of both texts and compares those vectors
  // lexicographically, then Accent, then Case, and uses the raw bytes only if all three match.
  // Example: "Strasse" and "Straße" tie on Base and Accent; at Case the fifth unit is Lower (0)
  // against FromSharpS (2), so "Strasse" sorts first.
  static bool Less(const QByteArray& a, const QByteArray& b) {
    const std::vector<TUnit> x = Units(a), y = Units(b);
    // Pointers to members let one loop walk the three levels in order. A vector that is a prefix
    // of the other compares less, so "" sorts before "a".
    for (auto level : {&TUnit::Base, &TUnit::Accent, &TUnit::Case}) {
      std::vector<int> wx, wy;
      for (const TUnit& u : x) wx.push_back(u.*level);
      for (const TUnit& u : y) wy.push_back(u.*level);
      if (wx != wy) return wx < wy;
    }
    // Reached only when all three weight vectors match. Comparing bytes then makes only identical
    // texts equal, so the stable_sort in Order leaves just byte-equal values in ID order.
    return a < b;
  }

 private:
  // One weight triple per sorted character; a single byte can yield two units.
  struct TUnit {
    int Base;
    int Accent;
    int Case;
  };
  // Maps each byte to units. The listed high bytes become a plain letter with the Umlaut accent
  // and a case, and one byte becomes two s units marked FromSharpS. ASCII letters map to Letter()
  // with their case, digits to 1000..1009, the blank to 1 and other printable ASCII to 100 plus
  // its code (133..226). Any other byte fails the test and adds no unit.
  static std::vector<TUnit> Units(const QByteArray& text) {
    // Case weights: Lower 0 before Upper 1 before FromSharpS 2, so a plain s precedes an s that
    // comes from the expansion.
    enum { Lower, Upper, FromSharpS };
    const int Umlaut = 1;
    std::vector<TUnit> units;
    for (const char c : text) {
      const auto b = static_cast<unsigned char>(c);
      switch (b) {
        case 0xE4:
          units.push_back({Letter('a'), Umlaut, Lower});
          continue;
        case 0xF6:
          units.push_back({Letter('o'), Umlaut, Lower});
          continue;
        case 0xFC:
          units.push_back({Letter('u'), Umlaut, Lower});
          continue;
        case 0xC4:
          units.push_back({Letter('a'), Umlaut, Upper});
          continue;
        case 0xD6:
          units.push_back({Letter('o'), Umlaut, Upper});
          continue;
        case 0xDC:
          units.push_back({Letter('u'), Umlaut, Upper});
          continue;
        // Two units give the same Base vector as "ss", so the word ties with "Strasse" until the
        // Case level.
        case 0xDF:
          units.push_back({Letter('s'), 0, FromSharpS});
          units.push_back({Letter('s'), 0, FromSharpS});
          continue;
      }
      // These weights keep the blank (1) before punctuation (133..226), before digits
      // (1000..1009), before letters (2000..2025). Digits compare one by one, so "10" sorts before
      // "9".
      if (b >= 'a' && b <= 'z')
        units.push_back({Letter(static_cast<char>(b)), 0, Lower});
      else if (b >= 'A' && b <= 'Z')
        units.push_back({Letter(static_cast<char>(b - 'A' + 'a')), 0, Upper});
      else if (b >= '0' && b <= '9')
        units.push_back({1000 + (b - '0'), 0, Lower});
      else if (b == ' ')
        units.push_back({1, 0, Lower});
      else if (b >= 0x21 && b <= 0x7E)
        units.push_back({100 + b, 0, Lower});  // punctuation by code
      else
        ADD_FAILURE() << "the model's order does not know the byte " << int(b);
    }
    return units;
  }
  // Letters start at 2000 so that each letter outranks every digit and punctuation weight; 'a' is
  // 2000 and 'z' is 2025.
  static int Letter(char c) { return 2000 + (c - 'a'); }
};

// The rules of the dataset written as plainly as possible: records in a
// vector, the order recomputed from sort keys whenever it is needed.
class TModel {
 public:
  // N is the number of text fields; every value vector handed out has N + 1 entries, the ID first.
  explicit TModel(int fields) : N(fields) {}

  // The observable state that each step compares with the table.
  TDataSetState State = TDataSetState::dsBrowse;
  int Pos = 0;
  bool Eof = true, Bof = true;
  bool Modified = false;

  int Count() const { return static_cast<int>(Records.size()); }
  // An insert shows one row more than the stored records, the pending one at the end: 3 records
  // while inserting give 4 rows.
  int RowCount() const { return Count() + (State == TDataSetState::dsInsert ? 1 : 0); }
  // While inserting, the record number is one past the last stored row; otherwise it is Pos + 1,
  // or 0 on an empty set.
  int RecNo() const {
    if (State == TDataSetState::dsInsert) return Count() + 1;
    return Count() == 0 ? 0 : Pos + 1;
  }
  bool Editing() const {
    return State == TDataSetState::dsEdit || State == TDataSetState::dsInsert;
  }

  // Builds the rows in the current order, then overlays the unposted values: an edited record
  // replaces its row at Pos, and an inserted one is added at the end.
  std::vector<std::vector<QByteArray>> Grid() const {
    std::vector<std::vector<QByteArray>> rows;
    const std::vector<int>& order = Order();
    for (int i = 0; i < Count(); ++i)
      rows.push_back(Values(Records[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])]));
    if (State == TDataSetState::dsEdit) rows[static_cast<std::size_t>(Pos)] = Pending;
    if (State == TDataSetState::dsInsert) rows.push_back(Pending);
    return rows;
  }
  // While editing this returns the pending values. On an empty set it returns N + 1 empty values,
  // otherwise the record at Pos with its ID first.
  std::vector<QByteArray> Current() const {
    if (Editing()) return Pending;
    if (Count() == 0) return std::vector<QByteArray>(static_cast<std::size_t>(N + 1));
    return Values(At(Pos));
  }

  // Leaves edit or insert mode first, posting if anything was modified. It then puts the cursor on
  // the last row and starts an empty pending record; Eof and Bof are cleared even on an empty set.
  QString Append() {
    BrowseMode();
    Pos = std::max(0, Count() - 1);
    State = TDataSetState::dsInsert;
    Pending.assign(static_cast<std::size_t>(N + 1), QByteArray());
    Modified = false;
    Eof = Bof = false;
    return None;
  }
  // Edit on an empty set turns into Append. A second Edit while editing changes nothing and keeps
  // Modified.
  QString Edit() {
    if (Editing()) return None;
    if (Count() == 0) return Append();
    Pending = Values(At(Pos));
    State = TDataSetState::dsEdit;
    Modified = false;
    return None;
  }
  // Field 0 is the auto-increment ID and rejects writes with its own message. Pending is indexed
  // by field number because it holds the ID slot at index 0.
  QString SetField(int field, const QByteArray& value) {
    if (!Editing()) return NotEditing;
    if (field == 0) return QStringLiteral("Feld 'ID' kann nicht verändert werden");
    Pending[static_cast<std::size_t>(field)] = CutAtNul(value);
    Modified = true;
    return None;
  }
  // An insert takes the next ID and appends to Records, which therefore stays in ID order; an edit
  // writes back only if a field was set. Either way the order is rebuilt, and the cursor follows
  // the posted record: under a Feld1 index, a record edited from "a" to "z" moves to the last
  // position.
  QString Post() {
    if (!Editing()) return NotEditing;
    int id;
    if (State == TDataSetState::dsInsert) {
      id = NextId++;
      // Pending[0] is the empty ID slot, so only the field values after it are stored.
      Records.push_back({id, {Pending.begin() + 1, Pending.end()}});
      OrderValid = false;
    } else {
      id = At(Pos).Id;
      if (Modified) FindId(id).Values.assign(Pending.begin() + 1, Pending.end());
      OrderValid = false;
    }
    Pos = PositionOf(id);
    Browse();
    Eof = Bof = false;
    return None;
  }
  // A cancelled insert puts the cursor back on the last stored row, while a cancelled edit keeps
  // Pos. Ends() then sets both flags only if the set is empty.
  QString Cancel() {
    if (!Editing()) return None;
    if (State == TDataSetState::dsInsert) Pos = std::max(0, Count() - 1);
    Browse();
    Ends();
    return None;
  }
  // During an insert, Delete only drops the pending record. After erasing, a cursor past the end
  // moves to the new last row: deleting row 3 of 3 leaves Pos 1.
  QString Delete() {
    if (State == TDataSetState::dsInsert) return Cancel();
    if (Count() == 0) return EmptyDataSet;
    const int id = At(Pos).Id;
    Records.erase(
        std::find_if(Records.begin(), Records.end(), [&](const TRecord& r) { return r.Id == id; }));
    OrderValid = false;
    if (Pos >= Count()) Pos = std::max(0, Count() - 1);
    Browse();
    Ends();
    return None;
  }
  // Bof is set even on a non-empty set; Eof only when it is empty.
  QString First() {
    BrowseMode();
    Pos = 0;
    Bof = true;
    Eof = Count() == 0;
    return None;
  }
  QString Last() {
    BrowseMode();
    Pos = std::max(0, Count() - 1);
    Eof = true;
    Bof = Count() == 0;
    return None;
  }
  // Returns the distance actually moved. A move towards an end already reached does nothing, and a
  // target beyond either end is clamped and sets that end's flag. Example: Pos 1 of 3 records with
  // distance 5 gives target 6, which clamps to Pos 2, sets Eof and returns 1.
  int MoveBy(int distance) {
    BrowseMode();
    if (distance == 0 || (distance > 0 && Eof) || (distance < 0 && Bof)) return 0;
    Eof = Bof = false;
    const int start = Pos;
    const int target = Pos + distance;
    if (target >= Count()) {
      Pos = std::max(0, Count() - 1);
      Eof = true;
    } else if (target < 0) {
      Pos = 0;
      Bof = true;
    } else {
      Pos = target;
    }
    // On an empty set both flags stay set, whatever the direction.
    if (Count() == 0) Eof = Bof = true;
    return Pos - start;
  }
  // Out-of-range numbers are clamped into 1..Count, so -1 goes to the first row and Count + 1 to
  // the last. An empty set changes nothing beyond leaving edit mode.
  QString SetRecNo(int recNo) {
    BrowseMode();
    if (Count() == 0) return None;
    Pos = std::clamp(recNo, 1, Count()) - 1;
    Eof = Bof = false;
    return None;
  }
  // Choosing the current index is a no-op and does not even leave edit mode. Otherwise pending
  // changes are posted or dropped, and the cursor follows the same ID into the new order. Field 0
  // means ID order.
  QString SetIndex(int field) {
    if (field == SortField) return None;
    BrowseMode();
    const int id = Count() > 0 ? At(Pos).Id : -1;
    SortField = field;
    OrderValid = false;
    Pos = id >= 0 ? PositionOf(id) : 0;
    Ends();
    return None;
  }
  // Drops pending changes without posting and puts the cursor on the first row, the state the
  // table must match after Close and Open; the sort field is kept.
  void Reopen() {
    Browse();
    Pos = 0;
    Bof = true;
    Eof = Count() == 0;
  }
  // Each row gets the next ID. Missing fields stay empty and values past N are dropped, so a row
  // of 4 values with N = 3 keeps the first three.
  void Load(const std::vector<std::vector<QByteArray>>& rows) {
    BrowseMode();
    for (const auto& row : rows) {
      std::vector<QByteArray> values(static_cast<std::size_t>(N));
      for (std::size_t k = 0; k < values.size() && k < row.size(); ++k)
        values[k] = CutAtNul(row[k]);
      Records.push_back({NextId++, values});
    }
    OrderValid = false;
    Pos = 0;
    Bof = true;
    Eof = Count() == 0;
  }

 private:
  struct TRecord {
    int Id;
    std::vector<QByteArray> Values;  // Feld1..FeldN
  };

  // Indexes into Records in the current order, ties in ID order (Records
  // holds them by ID); recomputed after changes.
  const std::vector<int>& Order() const {
    // The cache is reused until a change clears OrderValid. Without a sort field, the identity
    // order is the ID order.
    if (OrderValid) return CachedOrder;
    std::vector<int> order(Records.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    // stable_sort keeps records with equal keys in Records order, which is ID order.
    if (SortField > 0) {
      const auto field = static_cast<std::size_t>(SortField - 1);
      std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return TModelOrder::Less(Records[static_cast<std::size_t>(a)].Values[field],
                                 Records[static_cast<std::size_t>(b)].Values[field]);
      });
    }
    CachedOrder = order;
    OrderValid = true;
    return CachedOrder;
  }
  // Maps a cursor position through the current order to a record; pos must be below Count.
  const TRecord& At(int pos) const {
    return Records[static_cast<std::size_t>(Order()[static_cast<std::size_t>(pos)])];
  }
  TRecord& FindId(int id) {
    return *std::find_if(Records.begin(), Records.end(),
                         [&](const TRecord& r) { return r.Id == id; });
  }
  // Linear search for the ID's position in the current order; returns 0 if the ID is absent.
  int PositionOf(int id) const {
    const std::vector<int>& order = Order();
    for (std::size_t i = 0; i < order.size(); ++i)
      if (Records[static_cast<std::size_t>(order[i])].Id == id) return static_cast<int>(i);
    return 0;
  }
  std::vector<QByteArray> Values(const TRecord& r) const {
    std::vector<QByteArray> values{QByteArray::number(r.Id)};
    values.insert(values.end(), r.Values.begin(), r.Values.end());
    return values;
  }
  // The implicit end of edit mode: modified values are posted and unmodified ones discarded, so an
  // Append with no field set leaves no record behind.
  void BrowseMode() {
    if (!Editing()) return;
    if (Modified)
      Post();
    else
      Cancel();
  }
  void Browse() {
    State = TDataSetState::dsBrowse;
    Pending.clear();
    Modified = false;
  }
  // Both flags are true exactly when the set is empty, and Pos then goes back to 0.
  void Ends() {
    Eof = Bof = Count() == 0;
    if (Count() == 0) Pos = 0;
  }

  int N;
  std::vector<TRecord> Records;
  int NextId = 1;
  int SortField = 0;
  // Values of the record being edited or inserted, with the ID slot at index 0; empty in browse
  // mode.
  std::vector<QByteArray> Pending;
  // mutable so that the const Order() can fill the cache.
  mutable std::vector<int> CachedOrder;
  mutable bool OrderValid = false;
};

// Turns UTF-8 source text into single-byte Latin-1, the encoding TModelOrder's byte cases read.
QByteArray W(const char* utf8) { return QString::fromUtf8(utf8).toLatin1(); }

// The engine's sizes come from the parameter as well: the defaults, and tiny
// ones under which the same sequences run through several parts per record,
// the bulk-load writer, two scan readers and chunked field orders.
class Differential : public TTableFixture,
                     public ::testing::WithParamInterface<std::tuple<unsigned, bool>> {
 protected:
  // The second parameter selects TinySizes. It has to reach the fixture's constructor, because
  // that is where the TTable is built with its sizes.
  Differential() : TTableFixture(std::get<1>(GetParam()) ? TinySizes() : TStoreSizes{}) {}
};

TEST_P(Differential, RandomSequencesMatchTheModel) {
  const int fields = 3;
  OpenFresh(fields);
  TModel model(fields);
  // The seed parameter makes each sequence repeatable, and the same draws drive both the model and
  // the table.
  std::mt19937 random(std::get<0>(GetParam()));
  // A value in 0..n-1 taken by modulo; n must be positive.
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  // The values cover the order's cases: case and umlaut variants, the sharp-s expansion, digits, a
  // leading blank and punctuation, a 300-byte value, and one with an embedded NUL that both sides
  // cut to "n".
  const std::vector<QByteArray> pool = {"",
                                        "a",
                                        "A",
                                        W("ä"),
                                        W("Ä"),
                                        "b",
                                        "apfel",
                                        "Apfel",
                                        W("Äpfel"),
                                        W("Straße"),
                                        "Strasse",
                                        "10",
                                        "9",
                                        " x",
                                        "-x",
                                        QByteArray(300, 'L'),
                                        QByteArray("n\0ul", 4),
                                        W("Müller"),
                                        "Muller",
                                        "z"};
  auto value = [&] { return pool[static_cast<std::size_t>(pick(static_cast<int>(pool.size())))]; };

  // Each step draws op in 0..99, and the ranges below set the weights: field writes, for example,
  // take 22 of every 100.
  for (int step = 0; step < 2500; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    const int op = pick(100);
    QString expected = None, actual = None;
    std::string name;
    if (op < 10) {
      name = "append";
      expected = model.Append();
      actual = ErrorOf([&] { Table.Append(); });
    } else if (op < 20) {
      name = "edit";
      expected = model.Edit();
      actual = ErrorOf([&] { Table.Edit(); });
    } else if (op < 42) {
      // About one write in ten targets the ID field, to check that it is rejected.
      const int field = pick(10) == 0 ? 0 : 1 + pick(fields);
      const QByteArray v = value();
      name = "set field " + std::to_string(field);
      expected = model.SetField(field, v);
      actual = ErrorOf([&] { Table.Fields(field).SetAsString(v); });
    } else if (op < 50) {
      name = "post";
      expected = model.Post();
      actual = ErrorOf([&] { Table.Post(); });
    } else if (op < 55) {
      name = "cancel";
      expected = model.Cancel();
      actual = ErrorOf([&] { Table.Cancel(); });
    } else if (op < 61) {
      name = "delete";
      expected = model.Delete();
      actual = ErrorOf([&] { Table.Delete(); });
    } else if (op < 64) {
      name = "first";
      expected = model.First();
      actual = ErrorOf([&] { Table.First(); });
    } else if (op < 67) {
      name = "last";
      expected = model.Last();
      actual = ErrorOf([&] { Table.Last(); });
    } else if (op < 73) {
      name = "next";
      model.MoveBy(1);
      Table.Next();
    } else if (op < 77) {
      name = "prior";
      model.MoveBy(-1);
      Table.Prior();
    } else if (op < 81) {
      const int distance = pick(11) - 5;
      name = "move by " + std::to_string(distance);
      EXPECT_EQ(Table.MoveBy(distance), model.MoveBy(distance));
    } else if (op < 85) {
      // recNo ranges from -1 to Count + 1, so both clamped ends are covered.
      const int recNo = pick(model.Count() + 3) - 1;
      name = "rec no " + std::to_string(recNo);
      expected = model.SetRecNo(recNo);
      actual = ErrorOf([&] { Table.SetRecNo(recNo); });
    } else if (op < 93) {
      // Field 0 selects ID order through an empty name. fields + 1 names an index that does not
      // exist, so the expected error text is built here rather than by the model.
      const int field = pick(fields + 2);  // fields + 1 is no index
      name = "index " + std::to_string(field);
      const QString index = field == 0 ? QString() : "Feld" + QString::number(field);
      if (field <= fields)
        expected = model.SetIndex(field);
      else
        expected = "Index nicht gefunden: " + index;
      actual = ErrorOf([&] { Table.SetIndexName(index); });
    } else if (op < 94) {
      name = "walk";
      std::vector<QByteArray> walkedModel, walkedTable;
      // Both sides collect Feld1 from the first row to Eof; the model's MoveBy(1) sets Eof after
      // the last row.
      for (model.First(); !model.Eof; model.MoveBy(1)) walkedModel.push_back(model.Current()[1]);
      for (Table.First(); !Table.Eof(); Table.Next()) walkedTable.push_back(Table.FieldValue(1));
      EXPECT_EQ(walkedTable, walkedModel);
    } else if (op < 95) {
      name = "scan";
      // Asks for Feld3, ID and Feld1 in that order, so the callback's values array holds three
      // entries in that order.
      const std::vector<int> chosen = {fields, 0, 1};
      TRows scannedModel, scannedTable;
      // The model gathers its rows with its own cursor, so after a scan it stands on the last row
      // with Eof set, and the checks below expect the table to be in the same state.
      expected = model.First();
      if (expected == None)
        for (; !model.Eof; model.MoveBy(1))
          scannedModel.push_back({model.Current()[3], model.Current()[0], model.Current()[1]});
      actual = ErrorOf([&] {
        Table.ScanRecords(chosen, [&](const QByteArrayView* values) {
          scannedTable.push_back(
              {values[0].toByteArray(), values[1].toByteArray(), values[2].toByteArray()});
        });
      });
      EXPECT_EQ(scannedTable, scannedModel);
    } else if (op < 97) {
      name = "reopen";
      model.Reopen();
      Table.Close();
      Table.Open();
    } else {
      // Between 0 and 8 rows, each with 0 to fields + 1 values, so both short and overlong rows
      // reach BulkAppend.
      TRows rows(static_cast<std::size_t>(pick(9)));
      for (auto& row : rows)
        for (int k = pick(fields + 2); k > 0; --k) row.push_back(value());
      name = "load " + std::to_string(rows.size());
      model.Load(rows);
      Table.BeginBulkAppend();
      for (const auto& row : rows) Table.BulkAppend(row);
      Table.EndBulkAppend();
    }
    // Names the operation so that a failure reports both the step number and what was done.
    SCOPED_TRACE(name);
    // ASSERT stops the sequence at the first difference, because later steps would build on a
    // diverged state.
    ASSERT_EQ(actual, expected);
    ASSERT_EQ(Table.State(), model.State);
    ASSERT_EQ(Table.RecordCount(), model.Count());
    ASSERT_EQ(Table.RowCount(), model.RowCount());
    ASSERT_EQ(Table.RecNo(), model.RecNo());
    ASSERT_EQ(Table.Eof(), model.Eof);
    ASSERT_EQ(Table.Bof(), model.Bof);
    ASSERT_EQ(Table.Modified(), model.Modified);
    std::vector<QByteArray> current;
    // Reads the current record by field numbers 0..fields, ID first, as Current() returns it.
    for (int f = 0; f <= fields; ++f) current.push_back(Table.FieldValue(f));
    ASSERT_EQ(current, model.Current());
    // Grid reads every row without moving the cursor, so this check leaves the state unchanged for
    // the next step.
    ASSERT_EQ(Grid(Table), model.Grid());
  }
}

// Four seeds times both size settings give eight runs, named like seed3TinySizes.
INSTANTIATE_TEST_SUITE_P(Seeds, Differential,
                         ::testing::Combine(::testing::Values(1u, 2u, 3u, 4u), ::testing::Bool()),
                         [](const auto& row) {
                           return "seed" + std::to_string(std::get<0>(row.param)) +
                                  (std::get<1>(row.param) ? "TinySizes" : "DefaultSizes");
                         });

}  // namespace
