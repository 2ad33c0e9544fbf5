#pragma once
// The text order of the work table's field indexes: German dictionary order
// over Windows-1252 bytes, or over the characters of UTF-8 text. Letters compare by their base
// letter first (umlauts and other accented letters sit beside it, "ß" counts as "ss", "æ" as "ae"),
// then by accent, then by case (lower before upper), and only byte-identical values compare equal,
// so ties are left to the record ID. Blanks and punctuation come before digits, digits before
// letters.
//
// Compare is the comparison the field indexes sort with; PrimaryPrefix gives
// the first base letters of a value as two integers, so a sort decides most
// comparisons without looking at the text. SortKey builds a byte string whose
// plain byte order is the same order, which the tests use as an independent
// second implementation.
#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

#include "platform/core/TextEncoding.h"

namespace TGermanCollation {

// Negative, zero or positive like memcmp.
int Compare(const char* a, qsizetype lengthA, const char* b, qsizetype lengthB);
inline int Compare(QByteArrayView a, QByteArrayView b) {
  return Compare(a.data(), a.size(), b.data(), b.size());
}

QByteArray SortKey(QByteArrayView text);

// The primary weights of the first 16 collation units of a value as 8-bit
// ranks, packed big-endian into two words and padded with 0. When the
// prefixes of two values differ, they order the values as Compare does;
// when they are equal, only Compare can tell.
struct TPrimaryPrefix {
  quint64 High = 0;
  quint64 Low = 0;
  friend bool operator==(const TPrimaryPrefix&, const TPrimaryPrefix&) = default;
  friend auto operator<=>(const TPrimaryPrefix&, const TPrimaryPrefix&) = default;
};
TPrimaryPrefix PrimaryPrefix(const char* text, qsizetype length);

// The same order over the characters of UTF-8 text (see the .cpp for the
// characters beyond Windows-1252).
int CompareUtf8(const char* a, qsizetype lengthA, const char* b, qsizetype lengthB);
QByteArray SortKeyUtf8(QByteArrayView text);
TPrimaryPrefix PrimaryPrefixUtf8(const char* text, qsizetype length);

// The order for text of `encoding`.
inline int Compare(TTextEncoding encoding, QByteArrayView a, QByteArrayView b) {
  return encoding == TTextEncoding::Utf8 ? CompareUtf8(a.data(), a.size(), b.data(), b.size())
                                         : Compare(a, b);
}
inline TPrimaryPrefix PrimaryPrefix(TTextEncoding encoding, const char* text, qsizetype length) {
  return encoding == TTextEncoding::Utf8 ? PrimaryPrefixUtf8(text, length)
                                         : PrimaryPrefix(text, length);
}

}  // namespace TGermanCollation
