#include "table/TLineSplitter.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>

#include "table/WordUtils.h"

namespace {
// Stands for an empty field in the widened copy of a line; no byte or
// character equals it.
constexpr char32_t Marker = 0x200000;

// Eight bytes of a line xor the delimiter repeated: the high bit of each
// byte that is zero there, i.e. of each delimiter, and no other bit.
inline std::uint64_t DelimiterBytes(std::uint64_t x) {
  constexpr std::uint64_t Low7 = 0x7F7F7F7F7F7F7F7FULL;
  return ~(((x & Low7) + Low7) | x | Low7);
}
}  // namespace

TLineSplitter::TLineSplitter(const QByteArray& delimiter, const QByteArray& quoteSetting,
                             TTextEncoding encoding)
    : DelimiterText(delimiter) {
  const auto isAscii = [](const QByteArray& bytes) {
    for (char c : bytes)
      if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
  };
  const bool quoteOn = quoteSetting != "keiner" && quoteSetting.size() == 1;
  SettingsNonAscii = !isAscii(delimiter) || (quoteOn && !isAscii(quoteSetting));
  CharMode = encoding == TTextEncoding::Utf8 && SettingsNonAscii;
  // Only a one-character setting can ever equal a single character.
  if (quoteOn) {
    HasQuote = true;
    QuoteChar = quoteSetting[0];
    QuoteUnit = static_cast<unsigned char>(QuoteChar);
  }
  for (char c : delimiter) DelimiterSet.set(static_cast<unsigned char>(c));
  std::u32string units;
  if (CharMode) {
    // Typed settings may hold any Windows-1252 character.
    for (QChar ch : TextEncoding::Decode(TTextEncoding::Windows1252, delimiter))
      DelimiterChars.push_back(ch.unicode());
    if (HasQuote)
      QuoteUnit = TextEncoding::Decode(TTextEncoding::Windows1252, quoteSetting)[0].unicode();
    units = DelimiterChars;
  } else {
    for (char c : delimiter) units.push_back(static_cast<unsigned char>(c));
  }
  if (!units.empty()) DoubledDelimiter = units + units;
}

int TLineSplitter::CountWords(QByteArrayView line) {
  if (!CharMode)
    return ::CountWords(QByteArray::fromRawData(line.data(), line.size()), DelimiterText);
  FillUnits(line);
  int words = 0;
  bool inWord = false;
  for (char32_t u : LineUnits) {
    const bool delimiter = IsDelimiter(u);
    if (!delimiter && !inWord) ++words;
    inWord = !delimiter;
  }
  return words;
}

std::span<const QByteArrayView> TLineSplitter::Split(QByteArrayView line) {
  Count = 0;
  if (DelimiterText.size() == 1 && !CharMode)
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
  if (DelimiterText.size() != 1 || CharMode) return std::numeric_limits<qsizetype>::max();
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

void TLineSplitter::AddUnits(QByteArrayView line, qsizetype start, qsizetype end) {
  if (!CharMode) {
    AddValue(line.data() + start, line.data() + end);
    return;
  }
  if (HasQuote && start != end) {
    qsizetype trimmed = start;
    while (trimmed < end && LineUnits[trimmed] <= 32) ++trimmed;
    if (trimmed < end && LineUnits[trimmed] == QuoteUnit) {
      while (LineUnits[end - 1] <= 32) --end;
      start = trimmed + 1;
    }
    if (end > start && LineUnits[end - 1] == QuoteUnit) --end;
  }
  Push(QByteArrayView(line.data() + ByteOffset(start), ByteOffset(end) - ByteOffset(start)));
}

// The line as units: its bytes, or in character mode its characters with
// the byte offset of each.
void TLineSplitter::FillUnits(QByteArrayView line) {
  LineUnits.clear();
  if (!CharMode) {
    LineUnits.resize(static_cast<std::size_t>(line.size()));
    for (qsizetype i = 0; i < line.size(); ++i) LineUnits[i] = static_cast<unsigned char>(line[i]);
    return;
  }
  UnitOffsets.clear();
  const auto* const begin = reinterpret_cast<const unsigned char*>(line.data());
  const auto* const end = begin + line.size();
  for (const unsigned char* p = begin; p < end;) {
    int length;
    LineUnits.push_back(TextEncoding::DecodeUtf8(p, end, length));
    UnitOffsets.push_back(p - begin);
    p += length;
  }
  UnitOffsets.push_back(line.size());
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
  FillUnits(line);
  Marked = LineUnits;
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
          Push(QByteArrayView(line.data() + ByteOffset(start - markers), 0));
        else
          AddUnits(line, start - markers, i - markers);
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
