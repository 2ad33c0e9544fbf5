#pragma once
// Splits one line of a delimited file into the values the import stores.
//
// The rules: the delimiter set is every character of `Delimiter`; between
// two adjacent delimiters lies an empty field, while a delimiter at the very
// start or end of the line separates nothing (so a leading or trailing run
// of n delimiters yields n - 1 empty fields). Each non-empty field then loses
// its quote characters: when the field, trimmed of blanks and control
// characters (codes 0..32), starts with the quote character, the trimmed text
// without that character is kept; then one quote character at its end goes.
// A quote setting of "keiner" or of any length but one strips nothing.
//
// This is the outcome of marking empty fields between doubled delimiters
// and taking words with the word routines, done here in one pass over the
// line for a one-character delimiter (every choice of the settings list),
// with no allocation per line. A typed delimiter of several characters marks
// the doubled *string* while words break at any of its characters; that case
// runs the marking passes on a copy of the line until they change nothing.
//
// The file's own "§" characters are ordinary text here: the marker of an
// empty field is not a character of the line, so it never removes one and
// never acts as a delimiter.
#include <QByteArray>
#include <QByteArrayView>
#include <bitset>
#include <span>
#include <string>
#include <vector>

class TLineSplitter {
 public:
  TLineSplitter(const QByteArray& delimiter, const QByteArray& quoteSetting);

  // All values of `line` (without its line end), field 1 first, empty fields
  // included. The views point into `line`; they stay valid while it does and
  // until the next call.
  std::span<const QByteArrayView> Split(QByteArrayView line);

  // Number of the last field of `line` that holds a non-empty value, 0 when
  // there is none: the fewest fields a table needs to keep the whole line.
  int UsedFieldCount(QByteArrayView line);

  // At least the number of values Split gives for `line`, found without
  // splitting it (one more than its delimiters for a one-character
  // delimiter), so that a caller looking for long lines can pass over the
  // others cheaply.
  qsizetype FieldLimit(QByteArrayView line) const;

  const QByteArray& Delimiter() const { return DelimiterText; }
  bool QuotingOn() const { return HasQuote; }

 private:
  void SplitSingle(QByteArrayView line);
  void SplitMulti(QByteArrayView line);
  bool MarkPass();
  void AddValue(const char* start, const char* end);
  void Push(QByteArrayView value) {
    if (Count == Values.size()) Grow(Count + 1);
    Values[Count++] = value;
  }
  void Grow(std::size_t capacity);
  bool IsDelimiter(char16_t c) const { return c < 256 && DelimiterSet[c]; }

  QByteArray DelimiterText;
  char QuoteChar = 0;
  bool HasQuote = false;
  std::bitset<256> DelimiterSet;
  // Values[0 .. Count) are the result; the vector only grows, so a split
  // allocates nothing once the longest line has been seen.
  std::vector<QByteArrayView> Values;
  std::size_t Count = 0;
  // Multi-character delimiters only: the line widened to 16 bits with the
  // empty-field marker as a value no byte can have.
  std::u16string Marked;
  std::u16string Scratch;
  std::u16string DoubledDelimiter;
};
