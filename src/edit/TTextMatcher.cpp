/*
 * Tests stored byte values against one search text as the grid would show them. The constructor
 * folds the needle once. For a per-byte display, it also precomputes each byte's folded text and
 * whether that text holds the needle's first unit. Matches then either joins those per-byte texts
 * or decodes the whole value, and Compare makes the equality or substring test. Scratch is shared
 * mutable state, so one matcher must not run on two threads at once.
 */
#include "edit/TTextMatcher.h"

#include <algorithm>

QString FoldCase(const QString& text) {
  QString folded;
  // Only a lower bound, since "ß" folds to two characters and the result may be longer.
  folded.reserve(text.size());
  for (const QChar ch : text) {
    // "ß" and its rare capital fold to "ss", as their capital form "SS"
    // does; everything else by the simple Unicode folding.
    if (ch.unicode() == 0x00DF || ch.unicode() == 0x1E9E)
      folded += QStringLiteral("ss");
    else
      folded += ch.toCaseFolded();
  }
  return folded;
}

namespace {
std::u16string ToU16(const QString& text) {
  return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                        static_cast<std::size_t>(text.size()));
}
}  // namespace

TTextMatcher::TTextMatcher(const TSearchText& search, TDisplayText display)
    : Search(search), Display(std::move(display)) {
  Needle = ToU16(Search.MatchCase ? Search.Text : FoldCase(Search.Text));
  if (!Display.PerByte || !Display.Decode) return;
  // Runs Decode 256 times, once per matcher rather than once per value.
  for (int b = 0; b < 256; ++b) {
    const char byte = static_cast<char>(b);
    const QString shown = Display.Decode(QByteArrayView(&byte, 1));
    Units[static_cast<std::size_t>(b)] = ToU16(Search.MatchCase ? shown : FoldCase(shown));
    const std::u16string& units = Units[static_cast<std::size_t>(b)];
    // With an empty needle no byte can start a match, so every entry stays false.
    CanStart[static_cast<std::size_t>(b)] =
        !Needle.empty() && units.find(Needle.front()) != std::u16string::npos;
  }
}

bool TTextMatcher::Matches(QByteArrayView value) const {
  if (Needle.empty()) return false;
  if (Display.PerByte && Display.Decode) return MatchesPerByte(value);
  return MatchesDecoded(value);
}

bool TTextMatcher::Compare(std::u16string_view text) const {
  if (Search.WholeCell) return text == Needle;
  return text.find(Needle) != std::u16string_view::npos;
}

bool TTextMatcher::MatchesPerByte(QByteArrayView value) const {
  // Most values hold no byte that could start the text: one table lookup
  // per byte decides them.
  const auto* bytes = reinterpret_cast<const unsigned char*>(value.data());
  const auto size = static_cast<std::size_t>(value.size());
  std::size_t first = 0;
  while (first < size && !CanStart[bytes[first]]) ++first;
  if (first == size) return false;
  // A whole-cell match must begin at the value's first byte.
  if (Search.WholeCell && first != 0) return false;
  Scratch.clear();
  for (std::size_t i = first; i < size; ++i) Scratch += Units[bytes[i]];
  return Compare(Scratch);
}

bool TTextMatcher::MatchesDecoded(QByteArrayView value) const {
  // Without a Decode function, values are read as UTF-8.
  const QString shown = Display.Decode ? Display.Decode(value) : QString::fromUtf8(value);
  return Compare(ToU16(Search.MatchCase ? shown : FoldCase(shown)));
}
