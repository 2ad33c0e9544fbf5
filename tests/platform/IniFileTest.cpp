/*
 * Tests the INI helpers at two levels. The pure functions parse an integer, find a value in raw
 * bytes, and set a value while keeping the rest of the text. TIniFile is bound to a path, reads
 * with defaults and writes through them. Table-driven cases pin down each rule, from the accepted
 * hexadecimal prefixes to which of two duplicate sections or keys wins. The file tests check that
 * a missing file reads as defaults and that writing creates it and leaves no stray file. They also
 * check that a failed write names the path and keeps the old bytes.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "common/TestSupport.h"
#include "platform/core/IniFile.h"
#include "platform/core/TabuloError.h"

using namespace TestSupport;

namespace {

// One text to parse; nullopt means the text must be refused.
struct TIntegerCase {
  const char* Text;
  std::optional<int> Expected;
};

TEST(IniFile, ParsesDecimalAndTheThreeHexPrefixesOnly) {
  // Accepted are an optional sign, blanks around the number, and decimal or hexadecimal after 0x,
  // 0X or $. Decimal past 2147483647 is refused. Eight hexadecimal digits are taken as a 32-bit
  // pattern, so $FFFFFFFF reads as -1, and nine digits are refused. A bare prefix, a trailing
  // letter or an inner blank refuses the whole text.
  const TIntegerCase cases[] = {
      {"4", 4},
      {" 4 ", 4},
      {"+7", 7},
      {"-1", -1},
      {"0", 0},
      {"0x2", 2},
      {"0X1f", 31},
      {"$10", 16},
      {"$ff", 255},
      {"-$10", -16},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"$FFFFFFFF", -1},  // a 32-bit hexadecimal constant wraps
      {"2147483648", std::nullopt},
      {"$100000000", std::nullopt},
      {"abc", std::nullopt},
      {"4a", std::nullopt},
      {"0x", std::nullopt},
      {"$", std::nullopt},
      {"0x1G", std::nullopt},
      {"x10", std::nullopt},
      {"1 2", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
  };
  // The streamed text names the failing case, which the two optionals alone would not.
  for (const auto& c : cases)
    EXPECT_EQ(ParseIniInteger(c.Text), c.Expected) << "text: \"" << c.Text << '"';
}

struct TLookupCase {
  const char* Name;
  const char* Text;
  const char* Section;
  const char* Key;
  // nullopt when no value may be found.
  std::optional<QByteArray> Expected;
};

TEST(IniFile, LooksUpSectionAndKeyWithoutRegardToCase) {
  // Names match without regard to case and with blanks trimmed. CR, LF and CRLF all end a line,
  // and one matching pair of outer quotes is stripped. When a section or key repeats, only the
  // first counts, so a key that appears only in the second same-named section is not found. A
  // value keeps any '=' after the first.
  const TLookupCase cases[] = {
      {"exact", "[Settings]\r\nDelimiter2=4\r\n", "Settings", "Delimiter2", "4"},
      {"case of names", "[SETTINGS]\r\ndelimiter2=4\r\n", "Settings", "Delimiter2", "4"},
      {"blanks around names and value", "  [ Settings ]  \n  Delimiter2  =  4  \n", "Settings",
       "Delimiter2", "4"},
      {"LF and CR line ends", "[A]\rk=1\r[Settings]\nDelimiter2=7", "Settings", "Delimiter2", "7"},
      {"double quotes removed", "[S]\nk=\"a b\"\n", "S", "k", "a b"},
      {"single quotes removed", "[S]\nk='x'\n", "S", "k", "x"},
      {"unpaired quote kept", "[S]\nk=\"x\n", "S", "k", "\"x"},
      {"empty value", "[S]\nk=\n", "S", "k", ""},
      {"key in another section", "[Other]\nDelimiter2=4\n[Settings]\nX=1\n", "Settings",
       "Delimiter2", std::nullopt},
      {"first of two keys wins", "[S]\nk=1\nK=2\n", "S", "k", "1"},
      {"first of two sections wins", "[S]\nk=1\n[S]\nk=2\n", "S", "k", "1"},
      {"only the first section is searched", "[S]\na=1\n[S]\nk=2\n", "S", "k", std::nullopt},
      {"comment line", "[S]\n;k=1\n", "S", "k", std::nullopt},
      {"value holding '='", "[S]\nk=a=b\n", "S", "k", "a=b"},
      {"missing section", "k=1\n", "S", "k", std::nullopt},
      {"empty text", "", "S", "k", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FindIniValue(c.Text, c.Section, c.Key), c.Expected) << c.Name;
}

// The whole file before and after SetIniValue; every case sets Settings/Delimiter2 to 4.
struct TSetCase {
  const char* Name;
  const char* Before;
  const char* After;
};

TEST(IniFile, SettingAValueKeepsEveryOtherByte) {
  // An existing key is rewritten in place with the given name and no blanks. A missing key goes
  // after the section's last entry, ahead of any blank line. A missing section goes at the end,
  // after a line end is added to an unterminated last line. A replaced line keeps its own line
  // end. Added lines take CRLF, except in the bare LF file, where they take LF.
  const TSetCase cases[] = {
      {"empty file", "", "[Settings]\r\nDelimiter2=4\r\n"},
      {"replace in place", "; mine\r\n[Settings]\r\nFelddelimiter=1\r\ndelimiter2 = 9 \r\nX=y\r\n",
       "; mine\r\n[Settings]\r\nFelddelimiter=1\r\nDelimiter2=4\r\nX=y\r\n"},
      {"other line ends kept", "[A]\na=1\r[Settings]\nDelimiter2=0\n[B]\rb=2",
       "[A]\na=1\r[Settings]\nDelimiter2=4\n[B]\rb=2"},
      {"added after the section's last entry",
       "[Settings]\r\nFelddelimiter=1\r\n\r\n[Other]\r\nDelimiter2=7\r\n",
       "[Settings]\r\nFelddelimiter=1\r\nDelimiter2=4\r\n\r\n[Other]\r\nDelimiter2=7\r\n"},
      {"added to an empty section", "[Settings]\r\n[Other]\r\n",
       "[Settings]\r\nDelimiter2=4\r\n[Other]\r\n"},
      {"section added at the end", "[Other]\r\nk=v",
       "[Other]\r\nk=v\r\n[Settings]\r\nDelimiter2=4\r\n"},
      {"section header without line end", "[Settings]", "[Settings]\r\nDelimiter2=4\r\n"},
      {"bare LF file", "[Other]\nk=v\n", "[Other]\nk=v\n[Settings]\nDelimiter2=4\n"},
      {"only the first of two sections changes", "[settings]\na=1\n[Settings]\nDelimiter2=1\n",
       "[settings]\na=1\nDelimiter2=4\n[Settings]\nDelimiter2=1\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SetIniValue(c.Before, "Settings", "Delimiter2", "4"), QByteArray(c.After)) << c.Name;
}

// The TIniFile is built before the file exists, and later reads still see the bytes written
// afterwards.
TEST(IniFile, ReadsIntegersFromTheFileWithDefaults) {
  QTemporaryDir dir;
  const QString path = dir.filePath("Tabulo.ini");
  TIniFile ini(path);
  EXPECT_EQ(ini.ReadInteger("Settings", "Delimiter2", 0), 0) << "missing file";

  WriteBytes(path, "[Settings]\r\nDelimiter2=0x2\r\nFelddelimiter=abc\r\nX=$A\r\n");
  EXPECT_EQ(ini.ReadInteger("Settings", "Delimiter2", 0), 2);
  // A value that does not parse yields the default, not an error.
  EXPECT_EQ(ini.ReadInteger("Settings", "Felddelimiter", 5), 5) << "not an integer";
  // $A parses as hexadecimal 10, found with section and key in another case.
  EXPECT_EQ(ini.ReadInteger("settings", "x", 0), 10);
  EXPECT_EQ(ini.ReadInteger("Settings", "Missing", -3), -3);
  // ReadString returns the raw text, not the parsed number.
  EXPECT_EQ(ini.ReadString("Settings", "X", "d"), QByteArray("$A"));
  EXPECT_EQ(ini.ReadString("Nope", "X", "d"), QByteArray("d"));
}

TEST(IniFile, WritesCreateTheFileAndKeepTheRest) {
  QTemporaryDir dir;
  const QString path = dir.filePath("Tabulo.ini");
  TIniFile ini(path);
  // Writing two keys into a missing file creates it with CRLF lines in the given order.
  ini.WriteIntegers("Settings", {{"Delimiter2", 4}, {"Felddelimiter", -1}});
  EXPECT_EQ(ReadBytes(path), QByteArray("[Settings]\r\nDelimiter2=4\r\nFelddelimiter=-1\r\n"));

  WriteBytes(path, "[Window]\nLeft=3\n[Settings]\nDelimiter2=1\n");
  // After the file is replaced with LF lines, changing an existing key keeps those LF ends.
  ini.WriteInteger("Settings", "Delimiter2", 13);
  EXPECT_EQ(ReadBytes(path), QByteArray("[Window]\nLeft=3\n[Settings]\nDelimiter2=13\n"));
  // A new key lands at the end of its section, ahead of the following section.
  ini.WriteString("Window", "Top", "x y");
  EXPECT_EQ(ReadBytes(path), QByteArray("[Window]\nLeft=3\nTop=x y\n[Settings]\nDelimiter2=13\n"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Tabulo.ini"})
      << "no temporary file left behind";
}

TEST(IniFile, FailedWriteNamesTheFileAndLeavesItAlone) {
  QTemporaryDir dir;
  const QString readOnly = dir.filePath("Tabulo.ini");
  const QByteArray before = "[Settings]\r\nDelimiter2=1\r\n";
  WriteBytes(readOnly, before);
  QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
  const QString noFolder = dir.filePath("missing/Tabulo.ini");

  // Two ways to fail are checked: a file without write permission and a path whose folder does not
  // exist. Each must throw ETabuloError whose message holds the path in native separators.
  for (const QString& path : {readOnly, noFolder}) {
    TIniFile ini(path);
    try {
      ini.WriteIntegers("Settings", {{"Delimiter2", 4}, {"Felddelimiter", 0}});
      ADD_FAILURE() << "no error for " << path.toStdString();
    } catch (const ETabuloError& e) {
      EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(path)))
          << e.message().toStdString();
    }
  }
  // The failed writes left the read-only file's bytes alone and created nothing in the missing
  // folder.
  EXPECT_EQ(ReadBytes(readOnly), before);
  EXPECT_FALSE(QFile::exists(noFolder));
  QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

}  // namespace
