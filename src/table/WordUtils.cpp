#include "table/WordUtils.h"

#include <cstring>

namespace {

// Character access shared by the QByteArray and QString versions, so both
// follow one implementation of each routine.
inline bool IsDelimiter(const QByteArray& delimiters, char c) {
  return ContainsChar(delimiters, c);
}
inline bool IsDelimiter(const QString& delimiters, QChar c) { return ContainsChar(delimiters, c); }

template <class Str>
int CountWordsImpl(const Str& s, const Str& delimiters) {
  const auto length = s.size();
  qsizetype i = 0;
  int count = 0;
  while (i < length) {
    while (i < length && IsDelimiter(delimiters, s[i])) ++i;
    if (i < length) ++count;
    while (i < length && !IsDelimiter(delimiters, s[i])) ++i;
  }
  return count;
}

template <class Str>
bool FindWordStartImpl(int n, const Str& s, const Str& delimiters, int& position) {
  const auto length = s.size();
  qsizetype i = 0;
  int count = 0;
  while (i < length && count != n) {
    while (i < length && IsDelimiter(delimiters, s[i])) ++i;
    if (i < length) ++count;
    if (count == n) {
      position = static_cast<int>(i) + 1;
      return true;
    }
    while (i < length && !IsDelimiter(delimiters, s[i])) ++i;
  }
  return false;
}

template <class Str>
Str NthWordImpl(int n, const Str& s, const Str& delimiters) {
  int position = 0;
  if (!FindWordStart(n, s, delimiters, position)) return Str();
  const qsizetype start = position - 1;
  qsizetype j = start;
  while (j < s.size() && !IsDelimiter(delimiters, s[j])) ++j;
  return s.mid(start, j - start);
}

inline bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }
inline bool IsPathSeparator(QChar c) { return c == u'\\' || c == u'/'; }

template <class Str>
Str DirectoryOfPathImpl(const Str& path) {
  if (path.isEmpty()) return Str();
  qsizetype i = path.size() - 1;  // 0-based here
  while (i >= 0 && !(path[i] == '\0' || path[i] == ':' || IsPathSeparator(path[i]))) --i;
  if (i < 0) return Str();
  if (i == 0) return path.left(1);
  if (IsPathSeparator(path[i])) {
    if (path[i - 1] == ':') return path.left(i + 1);  // root of a drive keeps its separator
    return path.left(i);
  }
  return path.left(i + 1);  // ":" or NUL
}

template <class Str, class Ch>
Str WithTrailingBackslashImpl(const Str& dir, Ch separator) {
  Str result = dir;
  const auto length = dir.size();
  if (length == 0) return result;
  if (length == 2 && dir[1] == ':') {
    result.append(separator);
  } else if (length <= 2) {
    // Short names stay as they are, except a directory right below this
    // platform's root ("/a"): without the separator every path built on it
    // would name a file beside it instead of one inside it.
    if (length == 2 && dir[0] == '/' && !IsPathSeparator(dir[1])) result.append(separator);
  } else if (!IsPathSeparator(dir[length - 1])) {
    result.append(separator);
  }
  return result;
}

}  // namespace

bool ContainsChar(const QByteArray& s, char c) {
  // Runs once per character of every imported line: no allocation, and with
  // the usual one-character set it is a single comparison.
  if (s.size() == 1) return s[0] == c;
  return !s.isEmpty() && std::memchr(s.constData(), c, static_cast<size_t>(s.size())) != nullptr;
}

bool ContainsChar(const QString& s, QChar c) {
  if (s.size() == 1) return s[0] == c;
  return s.contains(c);
}

int CountWords(const QByteArray& s, const QByteArray& delimiters) {
  return CountWordsImpl(s, delimiters);
}
int CountWords(const QString& s, const QString& delimiters) {
  return CountWordsImpl(s, delimiters);
}

bool FindWordStart(int n, const QByteArray& s, const QByteArray& delimiters, int& position) {
  return FindWordStartImpl(n, s, delimiters, position);
}
bool FindWordStart(int n, const QString& s, const QString& delimiters, int& position) {
  return FindWordStartImpl(n, s, delimiters, position);
}

QByteArray NthWord(int n, const QByteArray& s, const QByteArray& delimiters) {
  return NthWordImpl(n, s, delimiters);
}
QString NthWord(int n, const QString& s, const QString& delimiters) {
  return NthWordImpl(n, s, delimiters);
}

QByteArray DirectoryOfPath(const QByteArray& path) { return DirectoryOfPathImpl(path); }
QString DirectoryOfPath(const QString& path) { return DirectoryOfPathImpl(path); }

QByteArray WithTrailingBackslash(const QByteArray& dir, char separator) {
  return WithTrailingBackslashImpl(dir, separator);
}
QString WithTrailingBackslash(const QString& dir, QChar separator) {
  return WithTrailingBackslashImpl(dir, separator);
}
