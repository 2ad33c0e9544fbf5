#pragma once
// Matching a search text against the values of the work table as the grid
// shows them. Without "Groß-/Kleinschreibung beachten" both sides are
// compared case-folded the way the table's German order levels case:
// "Ä" matches "ä", and "ß" matches "ss" and "SS" (its capital form), while
// an umlaut never matches its base letter ("ä" is not "a").
//
// The values are stored bytes; TDisplayText says how they show. Where each
// byte shows as characters of its own (Windows-1252 documents), the matcher
// works on the bytes through a 256-entry table built from that same display
// function, so a million values are matched without building a string for
// each; otherwise every value is decoded and folded.
#include <QByteArrayView>
#include <QString>
#include <array>
#include <functional>
#include <string>

// What to look for.
struct TSearchText {
  QString Text;
  bool WholeCell = false;  // "Nur ganze Zelle": the whole value, not a part of it
  bool MatchCase = false;  // "Groß-/Kleinschreibung beachten"
};

// How a stored value shows in the grid.
struct TDisplayText {
  std::function<QString(QByteArrayView value)> Decode;
  // Every byte shows on its own, independent of its neighbours, so a
  // value's text is the texts of its bytes one after the other.
  bool PerByte = false;
};

// The text with case levelled as described above.
QString FoldCase(const QString& text);

class TTextMatcher {
 public:
  TTextMatcher(const TSearchText& search, TDisplayText display);

  // True when the shown text of `value` contains (or, for WholeCell, is)
  // the search text. An empty search text matches nothing.
  bool Matches(QByteArrayView value) const;

 private:
  bool MatchesPerByte(QByteArrayView value) const;
  bool MatchesDecoded(QByteArrayView value) const;
  bool Compare(std::u16string_view text) const;

  TSearchText Search;
  TDisplayText Display;
  std::u16string Needle;  // folded unless MatchCase
  // Per byte: its shown text (folded unless MatchCase), and whether that
  // text holds the needle's first character.
  std::array<std::u16string, 256> Units;
  std::array<bool, 256> CanStart{};
  mutable std::u16string Scratch;
};
