#pragma once
// Find and filter over the work table: which records hold a search text in
// chosen fields, as the grid shows them.
//
// Looking through a million records costs one walk of the stored table. Its
// result (the set of matching IDs) is kept for as long as the stored
// records stay the same, whatever the order or filter, so pressing
// "Weitersuchen" again, or sorting and searching on, costs a step through
// the order only. A search first looks at the records right after the
// current one, so a match nearby is found without the walk.
#include <QtGlobal>
#include <functional>
#include <vector>

#include "edit/TTextMatcher.h"

class TTable;

// What to search for, and where: the field numbers (1..N) in the order the
// grid shows their columns.
struct TSearchRequest {
  TSearchText Search;
  std::vector<int> Fields;
};

struct TFindResult {
  enum TKind {
    NotFound,  // nothing moved
    Found,     // the match lies after the current cell
    Wrapped    // the search went on from the first record ("Suche am Anfang fortgesetzt")
  };
  TKind Kind = NotFound;
  int RecNo = 0;  // 1-based position of the record
  int Field = 0;  // field number of the matching cell
};

// Called between stretches of a long walk with the share done (0..1); it
// may let the window paint but must not change the table.
using TSearchPause = std::function<void(double done)>;

class TRecordSearch {
 public:
  explicit TRecordSearch(TDisplayText display) : Display(std::move(display)) {}

  void SetDisplay(TDisplayText display);
  // The same display, now per byte or not (a document of another encoding).
  void SetPerByte(bool perByte);

  // The next matching cell in the table's current order, after the current
  // cell, going on from the first record after the last: `startField` is
  // the index in request.Fields of the first field of the current record
  // that lies after the current cell (request.Fields.size() when none
  // does). A pending record is posted or cancelled first. The cursor is
  // left where it was; the caller moves it to the result.
  TFindResult FindNext(TTable& table, const TSearchRequest& request, std::size_t startField,
                       const TSearchPause& pause = {});

  // The stored records with a match, marked by ID (for TTable::SetFilter).
  const std::vector<bool>& Matches(TTable& table, const TSearchRequest& request,
                                   const TSearchPause& pause = {});

  // Whether any of the request's fields of the record at `recNo` matches,
  // from field index `from` on; returns the field number or 0.
  int MatchingField(const TTable& table, int recNo, const TSearchRequest& request,
                    std::size_t from = 0, std::size_t to = static_cast<std::size_t>(-1)) const;

 private:
  bool SameRequest(const TSearchRequest& request) const;

  TDisplayText Display;
  // The last full walk: its request, the table's stored version, the result.
  bool Known = false;
  TSearchRequest KnownRequest;
  quint64 KnownVersion = 0;
  const TTable* KnownTable = nullptr;
  std::vector<bool> KnownMatches;
};

// Shows only the records whose request fields match (see TTable::SetFilter);
// returns how many are shown.
int ApplyFilter(TTable& table, TRecordSearch& search, const TSearchRequest& request,
                const TSearchPause& pause = {});
