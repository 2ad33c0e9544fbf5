#include "dbe/TGermanCollation.h"

#include <QChar>
#include <QString>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Cp1252.h"
#include "platform/core/TextEncoding.h"

namespace {

// Every byte yields one or two collation units (two for "ß", "æ", "œ"); each
// unit has a primary weight (the base character), and the byte's secondary
// (accent) and tertiary (case and variant) weights.
struct TWeights {
  std::array<uint16_t, 256> Primary1{};
  std::array<uint16_t, 256> Primary2{};  // 0 = no second unit
  std::array<uint8_t, 256> Secondary{};
  std::array<uint8_t, 256> Tertiary{};
  // Primary1 and Primary2 as dense ranks 1..255 (0 = no unit), for prefixes.
  std::array<uint8_t, 256> Rank1{};
  std::array<uint8_t, 256> Rank2{};
};

constexpr uint16_t DigitBase = 200;
constexpr uint16_t LetterBase = 300;  // + 0..25 for a..z, 26 for thorn, 27 for micro

enum Tertiary : uint8_t { Lower = 0, Upper = 1, ExpandedLower = 2, ExpandedUpper = 3, Raised = 4 };

// Accents in the order they follow the plain letter.
// clang-format off
uint8_t AccentWeight(char16_t mark) {
  switch (mark) {
    case 0: return 0;
    case 0x0301: return 1;   // acute
    case 0x0300: return 2;   // grave
    case 0x0306: return 3;   // breve
    case 0x0302: return 4;   // circumflex
    case 0x030C: return 5;   // caron
    case 0x030A: return 6;   // ring
    case 0x0308: return 7;   // diaeresis
    case 0x030B: return 8;   // double acute
    case 0x0303: return 9;   // tilde
    case 0x0307: return 10;  // dot
    case 0x0327: return 11;  // cedilla
    case 0x0328: return 12;  // ogonek
    default: return 16;
  }
}
// clang-format on
constexpr uint8_t StrokeAccent = 13;  // o with stroke
constexpr uint8_t EthAccent = 14;     // eth beside d
constexpr uint8_t HookAccent = 15;    // f with hook

uint16_t Letter(char base) { return static_cast<uint16_t>(LetterBase + (base - 'a')); }

// The weights of one character: its units' primaries (P2 = 0 when it has
// one unit), its accent and its case.
struct TCharWeights {
  uint16_t P1 = 0;
  uint16_t P2 = 0;
  uint8_t Secondary = 0;
  uint8_t Tertiary = 0;
};

// The weights of a letter or digit; nothing for everything else.
std::optional<TCharWeights> AlphaNumeric(char16_t u) {
  const QChar ch(u);
  auto set = [](uint16_t p1, uint16_t p2, uint8_t secondary, uint8_t tertiary) {
    return std::optional<TCharWeights>(TCharWeights{p1, p2, secondary, tertiary});
  };
  // clang-format off
  switch (u) {
    case 0x00DF: return set(Letter('s'), Letter('s'), 0, ExpandedLower);  // ß
    case 0x00E6: return set(Letter('a'), Letter('e'), 0, ExpandedLower);  // æ
    case 0x00C6: return set(Letter('a'), Letter('e'), 0, ExpandedUpper);  // Æ
    case 0x0153: return set(Letter('o'), Letter('e'), 0, ExpandedLower);  // œ
    case 0x0152: return set(Letter('o'), Letter('e'), 0, ExpandedUpper);  // Œ
    case 0x00F8: return set(Letter('o'), 0, StrokeAccent, Lower);         // ø
    case 0x00D8: return set(Letter('o'), 0, StrokeAccent, Upper);         // Ø
    case 0x00F0: return set(Letter('d'), 0, EthAccent, Lower);            // ð
    case 0x00D0: return set(Letter('d'), 0, EthAccent, Upper);            // Ð
    case 0x00FE: return set(LetterBase + 26, 0, 0, Lower);                // þ
    case 0x00DE: return set(LetterBase + 26, 0, 0, Upper);                // Þ
    case 0x00B5: return set(LetterBase + 27, 0, 0, Lower);                // µ
    case 0x0192: return set(Letter('f'), 0, HookAccent, Lower);           // ƒ
    case 0x00AA: return set(Letter('a'), 0, 0, Raised);                   // ª
    case 0x00BA: return set(Letter('o'), 0, 0, Raised);                   // º
    case 0x00B9: return set(DigitBase + 1, 0, 0, Raised);                 // ¹
    case 0x00B2: return set(DigitBase + 2, 0, 0, Raised);                 // ²
    case 0x00B3: return set(DigitBase + 3, 0, 0, Raised);                 // ³
    default: break;
  }
  // clang-format on
  if (u >= '0' && u <= '9') return set(static_cast<uint16_t>(DigitBase + (u - '0')), 0, 0, Lower);
  if (!ch.isLetter()) return std::nullopt;
  const QString decomposition = ch.decomposition();
  const QChar base = decomposition.isEmpty() ? ch : decomposition[0];
  const char16_t lower = base.toLower().unicode();
  if (lower < 'a' || lower > 'z') return std::nullopt;
  const char16_t mark = decomposition.size() > 1 ? decomposition[1].unicode() : 0;
  return set(Letter(static_cast<char>(lower)), 0, AccentWeight(mark), ch.isUpper() ? Upper : Lower);
}

TWeights BuildWeights() {
  TWeights w;
  // Everything that is neither letter nor digit: control characters, then
  // blanks, then punctuation and symbols, each group in code point order.
  struct TOther {
    int Group;
    char16_t Code;
    int Byte;
  };
  std::vector<TOther> others;
  for (int b = 0; b < 256; ++b) {
    const QChar ch = Cp1252::ByteToChar(static_cast<unsigned char>(b));
    if (const std::optional<TCharWeights> c = AlphaNumeric(ch.unicode())) {
      w.Primary1[b] = c->P1;
      w.Primary2[b] = c->P2;
      w.Secondary[b] = c->Secondary;
      w.Tertiary[b] = c->Tertiary;
      continue;
    }
    const int group = ch.category() == QChar::Other_Control ? 0 : ch.isSpace() ? 1 : 2;
    others.push_back({group, ch.unicode(), b});
  }
  std::sort(others.begin(), others.end(), [](const TOther& x, const TOther& y) {
    return x.Group != y.Group ? x.Group < y.Group : x.Code < y.Code;
  });
  uint16_t rank = 1;
  for (const TOther& o : others) w.Primary1[o.Byte] = rank++;

  std::vector<uint16_t> primaries;
  for (int b = 0; b < 256; ++b) {
    primaries.push_back(w.Primary1[b]);
    if (w.Primary2[b] != 0) primaries.push_back(w.Primary2[b]);
  }
  std::sort(primaries.begin(), primaries.end());
  primaries.erase(std::unique(primaries.begin(), primaries.end()), primaries.end());
  // Rank 255 stays free for the characters beyond Windows-1252 (below).
  Q_ASSERT(primaries.size() < 255);
  auto denseRank = [&](uint16_t p) -> uint8_t {
    if (p == 0) return 0;
    return static_cast<uint8_t>(
        1 + (std::lower_bound(primaries.begin(), primaries.end(), p) - primaries.begin()));
  };
  for (int b = 0; b < 256; ++b) {
    w.Rank1[b] = denseRank(w.Primary1[b]);
    w.Rank2[b] = denseRank(w.Primary2[b]);
  }
  return w;
}

const TWeights& Weights() {
  static const TWeights weights = BuildWeights();
  return weights;
}

int Sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

int CompareBytes(const unsigned char* a, qsizetype na, const unsigned char* b, qsizetype nb) {
  // An empty value may come as a null pointer, which memcmp must not see
  // even for a length of 0.
  const qsizetype common = std::min(na, nb);
  const int c = common > 0 ? std::memcmp(a, b, static_cast<size_t>(common)) : 0;
  if (c != 0) return Sign(c);
  return na < nb ? -1 : na > nb ? 1 : 0;
}

// --- UTF-8 -----------------------------------------------------------------
//
// A UTF-8 document sorts its characters in the same order: a character that
// Windows-1252 holds has that byte's weights; another letter whose base is
// a to z (ă, ł is not, ő is) sits beside its base letter with its accent;
// every other character (other scripts, symbols, emoji) comes after all of
// these, in code point order. Prefixes give such a character the rank 255
// and stop there, so they never decide between two of them.

constexpr uint8_t BeyondRank = 255;
constexpr uint32_t BeyondBase = 0x10000;  // above every Windows-1252 primary

struct TUnitWeights {
  uint32_t P1 = 0;
  uint32_t P2 = 0;
  uint8_t Secondary = 0;
  uint8_t Tertiary = 0;
  uint8_t Rank1 = 0;
  uint8_t Rank2 = 0;
};

TUnitWeights Beyond(char32_t code) { return {BeyondBase + code, 0, 0, 0, BeyondRank, 0}; }

std::unique_ptr<TUnitWeights[]> BuildBasicPlane() {
  const TWeights& w = Weights();
  auto table = std::make_unique<TUnitWeights[]>(0x10000);
  for (char32_t u = 0; u < 0x10000; ++u) {
    const QChar ch(static_cast<char16_t>(u));
    if (ch.isSurrogate()) {
      table[u] = Beyond(u);
    } else if (const std::optional<unsigned char> b = Cp1252::CharToByte(ch)) {
      table[u] = {w.Primary1[*b], w.Primary2[*b], w.Secondary[*b],
                  w.Tertiary[*b], w.Rank1[*b],    w.Rank2[*b]};
    } else if (const std::optional<TCharWeights> c = AlphaNumeric(static_cast<char16_t>(u));
               c && c->P1 >= Letter('a') && c->P1 <= Letter('z') && c->P2 == 0) {
      const auto base = static_cast<unsigned char>('a' + (c->P1 - LetterBase));
      table[u] = {c->P1, 0, c->Secondary, c->Tertiary, w.Rank1[base], 0};
    } else {
      table[u] = Beyond(u);
    }
  }
  return table;
}

TUnitWeights UnitWeights(char32_t code) {
  static const std::unique_ptr<TUnitWeights[]> plane = BuildBasicPlane();
  if (code < 0x10000) return plane[code];
  return Beyond(code);  // astral characters and bytes of invalid sequences
}

// Walks a value's characters.
class TUtf8Units {
 public:
  TUtf8Units(const char* text, qsizetype length)
      : P(reinterpret_cast<const unsigned char*>(text)), End(P + length) {}
  bool AtEnd() const { return P >= End; }
  const unsigned char* Position() const { return P; }
  char32_t Next() {
    int length;
    const char32_t code = TextEncoding::DecodeUtf8(P, End, length);
    P += length;
    return code;
  }

 private:
  const unsigned char* P;
  const unsigned char* End;
};

}  // namespace

namespace TGermanCollation {

int CompareUtf8(const char* textA, qsizetype na, const char* textB, qsizetype nb) {
  TUtf8Units a(textA, na), b(textB, nb);
  const TUnitWeights* wa = nullptr;
  const TUnitWeights* wb = nullptr;
  TUnitWeights ownA, ownB;
  bool secondUnitA = false, secondUnitB = false;
  int secondaryDiff = 0, tertiaryDiff = 0;
  for (;;) {
    // Equal ASCII bytes contribute equal units at every level.
    if (!secondUnitA && !secondUnitB) {
      const unsigned char* pa = a.Position();
      const unsigned char* pb = b.Position();
      qsizetype skip = 0;
      const qsizetype room = std::min(textA + na - reinterpret_cast<const char*>(pa),
                                      textB + nb - reinterpret_cast<const char*>(pb));
      while (skip < room && pa[skip] == pb[skip] && pa[skip] < 0x80) ++skip;
      a = TUtf8Units(reinterpret_cast<const char*>(pa + skip),
                     textA + na - reinterpret_cast<const char*>(pa + skip));
      b = TUtf8Units(reinterpret_cast<const char*>(pb + skip),
                     textB + nb - reinterpret_cast<const char*>(pb + skip));
    }
    if (!secondUnitA) {
      if (a.AtEnd())
        wa = nullptr;
      else
        ownA = UnitWeights(a.Next()), wa = &ownA;
    }
    if (!secondUnitB) {
      if (b.AtEnd())
        wb = nullptr;
      else
        ownB = UnitWeights(b.Next()), wb = &ownB;
    }
    if (!wa || !wb) {
      if (!wa && !wb) break;
      return !wa ? -1 : 1;
    }
    const uint32_t pa = secondUnitA ? wa->P2 : wa->P1;
    const uint32_t pb = secondUnitB ? wb->P2 : wb->P1;
    if (pa != pb) return pa < pb ? -1 : 1;
    if (secondaryDiff == 0 && wa->Secondary != wb->Secondary)
      secondaryDiff = wa->Secondary < wb->Secondary ? -1 : 1;
    if (tertiaryDiff == 0 && wa->Tertiary != wb->Tertiary)
      tertiaryDiff = wa->Tertiary < wb->Tertiary ? -1 : 1;
    secondUnitA = !secondUnitA && wa->P2 != 0;
    secondUnitB = !secondUnitB && wb->P2 != 0;
  }
  if (secondaryDiff != 0) return secondaryDiff;
  if (tertiaryDiff != 0) return tertiaryDiff;
  return CompareBytes(reinterpret_cast<const unsigned char*>(textA), na,
                      reinterpret_cast<const unsigned char*>(textB), nb);
}

QByteArray SortKeyUtf8(QByteArrayView text) {
  QByteArray primary, secondary, tertiary;
  TUtf8Units units(text.data(), text.size());
  while (!units.AtEnd()) {
    const TUnitWeights w = UnitWeights(units.Next());
    for (const uint32_t p : {w.P1, w.P2}) {
      if (p == 0) continue;
      primary.append(static_cast<char>(p >> 16))
          .append(static_cast<char>((p >> 8) & 0xFF))
          .append(static_cast<char>(p & 0xFF));
      secondary.append(static_cast<char>(w.Secondary));
      tertiary.append(static_cast<char>(w.Tertiary));
    }
  }
  return primary + QByteArray(3, '\0') + secondary + tertiary + text.toByteArray();
}

TPrimaryPrefix PrimaryPrefixUtf8(const char* text, qsizetype length) {
  quint64 words[2] = {0, 0};
  int units = 0;
  auto push = [&](uint8_t rank) {
    words[units / 8] |= static_cast<quint64>(rank) << (8 * (7 - units % 8));
    ++units;
  };
  TUtf8Units chars(text, length);
  while (!chars.AtEnd() && units < 16) {
    const TUnitWeights w = UnitWeights(chars.Next());
    push(w.Rank1);
    if (w.Rank1 == BeyondRank) break;
    if (w.Rank2 != 0 && units < 16) push(w.Rank2);
  }
  return {words[0], words[1]};
}

int Compare(const char* textA, qsizetype na, const char* textB, qsizetype nb) {
  const TWeights& w = Weights();
  const auto* a = reinterpret_cast<const unsigned char*>(textA);
  const auto* b = reinterpret_cast<const unsigned char*>(textB);
  qsizetype i = 0, j = 0;
  bool secondUnitA = false, secondUnitB = false;
  int secondaryDiff = 0, tertiaryDiff = 0;
  for (;;) {
    // Equal bytes contribute equal units at every level.
    if (!secondUnitA && !secondUnitB)
      while (i < na && j < nb && a[i] == b[j]) ++i, ++j;
    const bool endA = i >= na, endB = j >= nb;
    if (endA || endB) {
      if (endA && endB) break;
      return endA ? -1 : 1;
    }
    const unsigned char ca = a[i], cb = b[j];
    const uint16_t pa = secondUnitA ? w.Primary2[ca] : w.Primary1[ca];
    const uint16_t pb = secondUnitB ? w.Primary2[cb] : w.Primary1[cb];
    if (pa != pb) return pa < pb ? -1 : 1;
    if (secondaryDiff == 0 && w.Secondary[ca] != w.Secondary[cb])
      secondaryDiff = w.Secondary[ca] < w.Secondary[cb] ? -1 : 1;
    if (tertiaryDiff == 0 && w.Tertiary[ca] != w.Tertiary[cb])
      tertiaryDiff = w.Tertiary[ca] < w.Tertiary[cb] ? -1 : 1;
    if (!secondUnitA && w.Primary2[ca] != 0) {
      secondUnitA = true;
    } else {
      secondUnitA = false;
      ++i;
    }
    if (!secondUnitB && w.Primary2[cb] != 0) {
      secondUnitB = true;
    } else {
      secondUnitB = false;
      ++j;
    }
  }
  if (secondaryDiff != 0) return secondaryDiff;
  if (tertiaryDiff != 0) return tertiaryDiff;
  return CompareBytes(a, na, b, nb);
}

QByteArray SortKey(QByteArrayView text) {
  const TWeights& w = Weights();
  QByteArray primary, secondary, tertiary;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    for (const uint16_t p : {w.Primary1[byte], w.Primary2[byte]}) {
      if (p == 0) continue;
      primary.append(static_cast<char>(p >> 8)).append(static_cast<char>(p & 0xFF));
      secondary.append(static_cast<char>(w.Secondary[byte]));
      tertiary.append(static_cast<char>(w.Tertiary[byte]));
    }
  }
  // Weights are never 0, so the terminating 0 0 sorts a shorter prefix first;
  // the later levels only decide between keys of equal primary length.
  return primary + QByteArray(2, '\0') + secondary + tertiary + text.toByteArray();
}

TPrimaryPrefix PrimaryPrefix(const char* text, qsizetype length) {
  const TWeights& w = Weights();
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  quint64 words[2] = {0, 0};
  int units = 0;
  auto push = [&](uint8_t rank) {
    words[units / 8] |= static_cast<quint64>(rank) << (8 * (7 - units % 8));
    ++units;
  };
  for (qsizetype i = 0; i < length && units < 16; ++i) {
    push(w.Rank1[bytes[i]]);
    if (w.Rank2[bytes[i]] != 0 && units < 16) push(w.Rank2[bytes[i]]);
  }
  return {words[0], words[1]};
}

}  // namespace TGermanCollation
