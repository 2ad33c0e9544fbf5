#pragma once
// An INI file read and written the way the profile functions do it.
//
// Lines are "[Section]" headers and "key=value" entries; section and key
// names match without regard to ASCII case, blanks around names and values
// are ignored, a value enclosed in a pair of matching quotes loses them, and
// lines starting with ";" are comments. The first matching section and key
// win. Text is Windows-1252 bytes.
//
// Every read looks at the file as it is now; a missing or unreadable file
// reads as the defaults. Every write rewrites the file with only the one
// entry changed (or added at the end of its section, or in a new section at
// the end of the file), keeping every other byte, and replaces the file
// atomically; a failed write throws ETabuloError naming the file and leaves
// it as it was.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

class TIniFile {
 public:
  explicit TIniFile(QString fileName) : Path(std::move(fileName)) {}

  const QString& FileName() const { return Path; }

  QByteArray ReadString(const QByteArray& section, const QByteArray& key,
                        const QByteArray& defaultValue) const;
  // Decimal, or hexadecimal with the prefix "0x", "0X" or "$"; anything
  // else, and a missing entry, give `defaultValue`.
  int ReadInteger(const QByteArray& section, const QByteArray& key, int defaultValue) const;

  void WriteString(const QByteArray& section, const QByteArray& key, const QByteArray& value);
  void WriteInteger(const QByteArray& section, const QByteArray& key, int value);
  // Sets several entries of one section in a single rewrite, so that the
  // file never holds some of them without the others.
  void WriteIntegers(const QByteArray& section, const QList<QPair<QByteArray, int>>& entries);

 private:
  QString Path;
};

// The integer an INI value stands for, or nothing when it is not one.
std::optional<int> ParseIniInteger(const QByteArray& text);

// The file text after setting `key` of `section` to `value` in `text`.
QByteArray SetIniValue(const QByteArray& text, const QByteArray& section, const QByteArray& key,
                       const QByteArray& value);

// The value of `key` in `section` of `text`, or nothing when there is none.
std::optional<QByteArray> FindIniValue(const QByteArray& text, const QByteArray& section,
                                       const QByteArray& key);
