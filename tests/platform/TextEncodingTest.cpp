// Typed text in a document's encoding: what each encoding can hold, and the
// settings' characters as a UTF-8 document writes them.
#include <gtest/gtest.h>

#include "platform/core/TextEncoding.h"

namespace {

TEST(TextEncoding, EncodeHoldsWhatTheEncodingCan) {
  using E = TTextEncoding;
  EXPECT_EQ(TextEncoding::Encode(E::Windows1252, "€ä"), QByteArray("\x80\xE4"));
  EXPECT_FALSE(TextEncoding::Encode(E::Windows1252, "日").has_value());
  EXPECT_EQ(TextEncoding::Encode(E::Utf8, "€日😀"), QByteArray("€日😀"));
  // An unpaired surrogate has no UTF-8 form; it is refused, not replaced.
  EXPECT_FALSE(TextEncoding::Encode(E::Utf8, QString(QChar(0xD83D))).has_value());
  EXPECT_FALSE(TextEncoding::Encode(E::Utf8, QString(QChar(0xDE00)) + "a").has_value());
  EXPECT_EQ(TextEncoding::Decode(E::Utf8, "a\xFF"), QString("a\uFFFD"));
  EXPECT_EQ(TextEncoding::Decode(E::Windows1252, "\x80\xA7"), QString("€§"));
}

TEST(TextEncoding, SettingsAsUtf8) {
  EXPECT_EQ(TextEncoding::FromWindows1252(TTextEncoding::Utf8, "\xA7"), QByteArray("\xC2\xA7"));
  EXPECT_EQ(TextEncoding::FromWindows1252(TTextEncoding::Utf8, "\t"), QByteArray("\t"));
  EXPECT_EQ(TextEncoding::FromWindows1252(TTextEncoding::Windows1252, "\xA7"), QByteArray("\xA7"));
}

}  // namespace
