#include "table/TLineSplitter.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {
// Stands for an empty field in the widened copy of a line; no byte equals it.
constexpr char16_t Marker = 0x100;

// Eight bytes of a line xor the delimiter repeated: the high bit of each
// byte that is zero there, i.e. of each delimiter, and no other bit.
inline std::uint64_t DelimiterBytes(std::uint64_t x) {
  constexpr std::uint64_t Low7 = 0x7F7F7F7F7F7F7F7FULL;
  return ~(((x & Low7) + Low7) | x | Low7);
}
}  // namespace

TLineSplitter::TLineSplitter(const QByteArray& delimiter, const QByteArray& quoteSetting)
    : DelimiterText(delimiter) {
  for (char c : delimiter) DelimiterSet.set(static_cast<unsigned char>(c));
  // Only a one-character setting can ever equal a single character.
  if (quoteSetting != "keiner" && quoteSetting.size() == 1) {
    HasQuote = true;
    QuoteChar = quoteSetting[0];
  }
  if (!delimiter.isEmpty()) {
    for (int twice = 0; twice < 2; ++twice)
      for (char c : delimiter) DoubledDelimiter.push_back(static_cast<unsigned char>(c));
  }
}

std::span<const QByteArrayView> TLineSplitter::Split(QByteArrayView line) {
  Count = 0;
  if (DelimiterText.size() == 1)
    SplitSingle(line);
  else
    SplitMulti(line);
  return {Values.data(), Count};
}

int TLineSplitter::UsedFieldCount(QByteArrayView line) {
  const std::span<const QByteArrayView> values = Split(line);
  for (auto i = values.size(); i > 0; --i)
    if (!values[i - 1].isEmpty()) return static_cast<int>(i);
  return 0;
}

qsizetype TLineSplitter::FieldLimit(QByteArrayView line) const {
  if (DelimiterText.size() != 1) return std::numeric_limits<qsizetype>::max();
  if (line.isEmpty()) return 0;
  const char delimiter = DelimiterText[0];
  const char* scan = line.data();
  const char* const end = scan + line.size();
  qsizetype delimiters = 0;
  if constexpr (std::endian::native == std::endian::little) {
    const std::uint64_t pattern = 0x0101010101010101ULL * static_cast<unsigned char>(delimiter);
    for (; end - scan >= 8; scan += 8) {
      std::uint64_t word;
      std::memcpy(&word, scan, 8);
      // One bit per delimiter byte, summed by a multiply (no popcount
      // instruction is assumed).
      delimiters += static_cast<qsizetype>(
          ((DelimiterBytes(word ^ pattern) >> 7) * 0x0101010101010101ULL) >> 56);
    }
  }
  for (; scan < end; ++scan) delimiters += *scan == delimiter;
  return delimiters + 1;
}

// Out of line: the common case, room left, stays a compare and a store.
[[gnu::noinline]] void TLineSplitter::Grow(std::size_t capacity) {
  Values.resize(std::max(capacity, 2 * Values.size()));
}

inline void TLineSplitter::AddValue(const char* start, const char* end) {
  if (HasQuote && start != end) {
    const char* trimmed = start;
    while (trimmed < end && static_cast<unsigned char>(*trimmed) <= 32) ++trimmed;
    if (trimmed < end && *trimmed == QuoteChar) {
      // The quote is no blank, so the trailing trim stops at it.
      while (static_cast<unsigned char>(end[-1]) <= 32) --end;
      start = trimmed + 1;
    }
    if (end > start && end[-1] == QuoteChar) --end;
  }
  Push(QByteArrayView(start, end - start));
}

// One delimiter character: the fields are the pieces between delimiters,
// without an empty piece before the first or after the last delimiter.
//
// Fields are short, so instead of a search call per field the line is
// scanned eight bytes at a time: a word compare yields the positions of all
// delimiters in the eight bytes at once.
void TLineSplitter::SplitSingle(QByteArrayView line) {
  if (line.isEmpty()) return;
  const char delimiter = DelimiterText[0];
  const char* const end = line.data() + line.size();
  const char* piece = line.data();
  // A leading delimiter separates nothing.
  if (*piece == delimiter) ++piece;
  const char* scan = piece;
  if constexpr (std::endian::native == std::endian::little) {
    const std::uint64_t pattern = 0x0101010101010101ULL * static_cast<unsigned char>(delimiter);
    for (; end - scan >= 8; scan += 8) {
      std::uint64_t word;
      std::memcpy(&word, scan, 8);
      std::uint64_t hits = DelimiterBytes(word ^ pattern);
      while (hits) {
        const char* at = scan + (std::countr_zero(hits) >> 3);
        AddValue(piece, at);
        piece = at + 1;
        hits &= hits - 1;
      }
    }
  }
  for (; scan < end; ++scan) {
    if (*scan == delimiter) {
      AddValue(piece, scan);
      piece = scan + 1;
    }
  }
  // A trailing delimiter separates nothing.
  if (piece != end) AddValue(piece, end);
}

// Several (or no) delimiter characters: field k is word k after k marking
// passes. Once a pass changes nothing, the remaining words are final and are
// taken in one walk.
void TLineSplitter::SplitMulti(QByteArrayView line) {
  Marked.resize(line.size());
  for (qsizetype i = 0; i < line.size(); ++i) Marked[i] = static_cast<unsigned char>(line[i]);
  bool converged = DoubledDelimiter.empty();
  for (int k = 1;; ++k) {
    if (!converged && !MarkPass()) converged = true;
    // Walk the words of the marked copy. Markers are words of their own, so
    // a position in the copy maps back to the line by the markers before it.
    const qsizetype length = static_cast<qsizetype>(Marked.size());
    qsizetype i = 0;
    qsizetype markers = 0;
    int count = 0;
    bool found = false;
    while (i < length) {
      while (i < length && IsDelimiter(Marked[i])) ++i;
      if (i >= length) break;
      ++count;
      const qsizetype start = i;
      while (i < length && !IsDelimiter(Marked[i])) ++i;
      const bool isMarker = Marked[start] == Marker;
      if (count >= k) {
        found = true;
        if (isMarker)
          Push(QByteArrayView(line.data() + (start - markers), 0));
        else
          AddValue(line.data() + (start - markers), line.data() + (i - markers));
        if (!converged) break;
      }
      if (isMarker) ++markers;
    }
    if (converged) return;
    if (!found) Push(QByteArrayView());
  }
}

// Replaces every Delimiter + Delimiter by Delimiter + marker + Delimiter,
// left to right, without overlaps and without scanning replaced text again.
bool TLineSplitter::MarkPass() {
  const std::size_t patternLength = DoubledDelimiter.size();
  const std::size_t half = patternLength / 2;
  const std::size_t length = Marked.size();
  Scratch.clear();
  bool changed = false;
  std::size_t i = 0;
  while (i < length) {
    if (length - i >= patternLength &&
        std::equal(DoubledDelimiter.begin(), DoubledDelimiter.end(), Marked.begin() + i)) {
      Scratch.append(DoubledDelimiter, 0, half);
      Scratch.push_back(Marker);
      Scratch.append(DoubledDelimiter, half, half);
      i += patternLength;
      changed = true;
    } else {
      Scratch.push_back(Marked[i]);
      ++i;
    }
  }
  if (changed) Marked.swap(Scratch);
  return changed;
}
