/*
 * Finds the next cell whose shown value holds the search text, and marks every stored record that
 * matches. FindNext checks the rest of the current record and up to NearbyRecords records after it
 * directly. Only then does it ask Matches for the set of matching IDs, to step through the
 * remaining records in the current order and wrap round to the first. Matches keeps its set for
 * the same table object, stored version and request, until SetDisplay or SetPerByte clears it.
 * ApplyFilter hands the same set to the table as its filter.
 */
#include "edit/TRecordSearch.h"

#include <algorithm>

#include "dbe/TTable.h"

namespace {
// Records looked at one by one before the whole table is walked.
constexpr int NearbyRecords = 2048;

// Tests the indices from `from` up to `to` of request.Fields and returns the first matching field
// number. `to` is clamped to the field count, so the default of size_t(-1) means all fields. A
// result of 0 means no match, which relies on field numbers starting at 1.
int FieldMatch(const TTextMatcher& matcher, const TTable& table, int recNo,
               const TSearchRequest& request, std::size_t from, std::size_t to) {
  to = std::min(to, request.Fields.size());
  for (std::size_t k = from; k < to; ++k)
    if (matcher.Matches(table.ValueAt(recNo, request.Fields[k]))) return request.Fields[k];
  return 0;
}
}  // namespace

void TRecordSearch::SetDisplay(TDisplayText display) {
  Display = std::move(display);
  // The shown text changes with the display, so the cached set must be rebuilt.
  Known = false;
}

void TRecordSearch::SetPerByte(bool perByte) {
  // Returning early on an unchanged setting keeps the cached set valid.
  if (Display.PerByte == perByte) return;
  Display.PerByte = perByte;
  Known = false;
}

bool TRecordSearch::SameRequest(const TSearchRequest& request) const {
  const TSearchText& a = KnownRequest.Search;
  const TSearchText& b = request.Search;
  return a.Text == b.Text && a.WholeCell == b.WholeCell && a.MatchCase == b.MatchCase &&
         KnownRequest.Fields == request.Fields;
}

int TRecordSearch::MatchingField(const TTable& table, int recNo, const TSearchRequest& request,
                                 std::size_t from, std::size_t to) const {
  return FieldMatch(TTextMatcher(request.Search, Display), table, recNo, request, from, to);
}

const std::vector<bool>& TRecordSearch::Matches(TTable& table, const TSearchRequest& request,
                                                const TSearchPause& pause) {
  // The cache is reused only for the same table object, an unchanged stored version and the same
  // text, flags and field list.
  if (Known && KnownTable == &table && KnownVersion == table.StoredVersion() &&
      SameRequest(request))
    return KnownMatches;
  // Cleared before the walk, so a walk that ends by an exception leaves no stale set marked as
  // known.
  Known = false;
  const TTextMatcher matcher(request.Search, Display);
  std::vector<bool> matches;
  const std::size_t fields = request.Fields.size();
  table.ScanStored(
      request.Fields,
      [&](int id, const QByteArrayView* values) {
        for (std::size_t k = 0; k < fields; ++k) {
          if (!matcher.Matches(values[k])) continue;
          // The vector is indexed by ID and grows on demand, at least doubling. With size 0, ID 5
          // gives size max(6, 0) = 6; then ID 100 gives max(101, 12) = 101. IDs past the end count
          // as no match.
          if (static_cast<std::size_t>(id) >= matches.size())
            matches.resize(
                std::max<std::size_t>(static_cast<std::size_t>(id) + 1, matches.size() * 2));
          matches[static_cast<std::size_t>(id)] = true;
          // One matching field is enough to mark the record, so the remaining fields are skipped.
          return;
        }
      },
      pause);
  KnownMatches = std::move(matches);
  KnownRequest = request;
  KnownVersion = table.StoredVersion();
  KnownTable = &table;
  Known = true;
  return KnownMatches;
}

TFindResult TRecordSearch::FindNext(TTable& table, const TSearchRequest& request,
                                    std::size_t startField, const TSearchPause& pause) {
  TFindResult result;
  // An inactive table, an empty text or an empty field list gives NotFound without touching the
  // cursor.
  if (!table.Active() || request.Search.Text.isEmpty() || request.Fields.empty()) return result;
  table.CheckBrowseMode();
  const int count = table.RecordCount();
  if (count == 0) return result;
  // Clamped so the current position lies in 1..count even when RecNo reports outside that range.
  const int current = std::clamp(table.RecNo(), 1, count);
  const TTextMatcher matcher(request.Search, Display);
  const std::size_t all = request.Fields.size();
  auto found = [&](TFindResult::TKind kind, int recNo, int field) {
    result.Kind = kind;
    result.RecNo = recNo;
    result.Field = field;
    return result;
  };

  // The rest of the current record, then the records close after it.
  if (const int field = FieldMatch(matcher, table, current, request, startField, all))
    return found(TFindResult::Found, current, field);
  // With current 10 and count 100000, records 11..2058 are checked directly.
  const int nearbyEnd = std::min(count, current + NearbyRecords);
  for (int recNo = current + 1; recNo <= nearbyEnd; ++recNo)
    if (const int field = FieldMatch(matcher, table, recNo, request, 0, all))
      return found(TFindResult::Found, recNo, field);

  // Everything else through the set of matching records.
  const std::vector<bool>& matches = Matches(table, request, pause);
  // IDs of 0 or below, and IDs beyond the set, count as unmarked.
  auto marked = [&](int recNo) {
    const int id = table.IdAt(recNo);
    return id > 0 && static_cast<std::size_t>(id) < matches.size() &&
           matches[static_cast<std::size_t>(id)];
  };
  // Only marked records are checked again, to learn which field matched.
  for (int recNo = nearbyEnd + 1; recNo <= count; ++recNo)
    if (marked(recNo))
      if (const int field = FieldMatch(matcher, table, recNo, request, 0, all))
        return found(TFindResult::Found, recNo, field);
  // Wraps from record 1 through the current record. There only indices below startField are
  // checked, so with startField 2 the indices 0 and 1 are tried.
  for (int recNo = 1; recNo <= current; ++recNo) {
    if (!marked(recNo)) continue;
    const std::size_t to = recNo == current ? startField : request.Fields.size();
    if (const int field = FieldMatch(matcher, table, recNo, request, 0, to))
      return found(TFindResult::Wrapped, recNo, field);
  }
  return result;
}

// The pending record is settled before the filter is set. The return value is the record count
// once the filter is applied.
int ApplyFilter(TTable& table, TRecordSearch& search, const TSearchRequest& request,
                const TSearchPause& pause) {
  table.CheckBrowseMode();
  table.SetFilter(search.Matches(table, request, pause));
  return table.RecordCount();
}
