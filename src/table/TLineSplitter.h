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
//
// The settings are Windows-1252 characters. In a UTF-8 document they stand
// for the same characters, so a non-ASCII delimiter such as "§" is the
// two-byte sequence C2 A7 there: lines split at that character only, never
// at the byte A7 inside another character, and a quote character "´" is
// one character too. Such a document is split on its characters by the
// general path; with ASCII settings (every setting but "§" and "´") the
// byte paths give the same result, because in UTF-8 an ASCII byte is always
// a character of its own.
#include <QByteArray>
#include <QByteArrayView>
#include <bitset>
#include <span>
#include <string>
#include <vector>

#include "platform/core/TextEncoding.h"

class TLineSplitter {
 public:
  // `delimiter` and `quoteSetting` as the settings hold them (Windows-1252).
  TLineSplitter(const QByteArray& delimiter, const QByteArray& quoteSetting,
                TTextEncoding encoding = TTextEncoding::Windows1252);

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

  // The words of `line` before any marking: runs of delimiters separate
  // like one (the first line's count of fields).
  int CountWords(QByteArrayView line);

  bool QuotingOn() const { return HasQuote; }
  // Whether the settings split a UTF-8 document otherwise than a
  // Windows-1252 one (a non-ASCII delimiter or quote character).
  bool EncodingMatters() const { return SettingsNonAscii; }

 private:
  void SplitSingle(QByteArrayView line);
  void SplitMulti(QByteArrayView line);
  void FillUnits(QByteArrayView line);
  bool MarkPass();
  void AddValue(const char* start, const char* end);
  // The value between units `start` and `end` of the unmarked line.
  void AddUnits(QByteArrayView line, qsizetype start, qsizetype end);
  qsizetype ByteOffset(qsizetype unit) const {
    return CharMode ? UnitOffsets[static_cast<std::size_t>(unit)] : unit;
  }
  void Push(QByteArrayView value) {
    if (Count == Values.size()) Grow(Count + 1);
    Values[Count++] = value;
  }
  void Grow(std::size_t capacity);
  bool IsDelimiter(char32_t c) const {
    if (!CharMode) return c < 256 && DelimiterSet[c];
    for (char32_t d : DelimiterChars)
      if (c == d) return true;
    return false;
  }

  QByteArray DelimiterText;
  char QuoteChar = 0;
  bool HasQuote = false;
  // A UTF-8 document with a non-ASCII setting: the general path works on
  // the line's characters (code points; a byte of an invalid sequence is a
  // unit of its own that equals no setting).
  bool CharMode = false;
  bool SettingsNonAscii = false;
  std::u32string DelimiterChars;
  char32_t QuoteUnit = 0;
  std::u32string LineUnits;
  std::vector<qsizetype> UnitOffsets;  // byte offset of each unit, and the end
  std::bitset<256> DelimiterSet;
  // Values[0 .. Count) are the result; the vector only grows, so a split
  // allocates nothing once the longest line has been seen.
  std::vector<QByteArrayView> Values;
  std::size_t Count = 0;
  // General path only: the line's units widened with the empty-field
  // marker as a value no byte or character can have.
  std::u32string Marked;
  std::u32string Scratch;
  std::u32string DoubledDelimiter;
};
