#pragma once
// Word and path routines on 8-bit text.
//
// A word is a maximal run of characters none of which is in the delimiter set
// D (every character of D is one delimiter; runs of delimiters separate like
// one, and delimiters at either end separate nothing). Positions and word
// numbers are 1-based, as the import's algorithm counts them.
//
// The word routines also exist for QString: the import's reference splitter
// in the tests works on 16-bit text so that its empty-field marker can never
// collide with a byte of the file. The path routines exist for QString
// because file names on this platform are Unicode.
//
// Paths: "\", ":" and NUL separate the directory part as on the original
// platform, and "/" does as well. The separator that WithTrailingBackslash
// appends is a parameter, by default this platform's "/".
#include <QByteArray>
#include <QString>

inline constexpr char PathSeparator = '/';

bool ContainsChar(const QByteArray& s, char c);
bool ContainsChar(const QString& s, QChar c);

int CountWords(const QByteArray& s, const QByteArray& delimiters);
int CountWords(const QString& s, const QString& delimiters);

// True when word `n` exists; `position` (1-based) is written only then.
bool FindWordStart(int n, const QByteArray& s, const QByteArray& delimiters, int& position);
bool FindWordStart(int n, const QString& s, const QString& delimiters, int& position);

// Word `n`, or the empty string when `s` has no such word.
QByteArray NthWord(int n, const QByteArray& s, const QByteArray& delimiters);
QString NthWord(int n, const QString& s, const QString& delimiters);

QByteArray DirectoryOfPath(const QByteArray& path);
QString DirectoryOfPath(const QString& path);

QByteArray WithTrailingBackslash(const QByteArray& dir, char separator = PathSeparator);
QString WithTrailingBackslash(const QString& dir, QChar separator = QChar(PathSeparator));
