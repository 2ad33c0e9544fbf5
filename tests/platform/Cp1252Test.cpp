/*
 * Checks the single-byte Windows-1252 mapping. Every byte decodes to one character and encodes
 * back to itself. Unassigned bytes pass through as C1 controls, and characters outside the set
 * cannot be encoded.
 */
#include <gtest/gtest.h>

#include "platform/core/Cp1252.h"

TEST(Cp1252, EveryByteRoundTrips) {
  QByteArray all;
  // All 256 byte values in order, so a decoded size of 256 proves one character per byte.
  for (int b = 0; b < 256; ++b) all.append(char(b));
  const QString text = Cp1252::ToUnicode(all);
  ASSERT_EQ(text.size(), 256);
  const auto back = Cp1252::FromUnicode(text);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, all);
}

TEST(Cp1252, KnownCharacters) {
  EXPECT_EQ(Cp1252::ByteToChar(0x80), QChar(0x20AC));  // euro sign
  EXPECT_EQ(Cp1252::ByteToChar(0xA7), QChar(0x00A7));  // section sign
  EXPECT_EQ(Cp1252::ByteToChar(0xFC), QChar(0x00FC));  // u umlaut
  EXPECT_EQ(Cp1252::ByteToChar(0x81), QChar(0x0081));  // unassigned -> C1
  // A CJK character has no byte here, and one such character makes a whole string unencodable.
  EXPECT_FALSE(Cp1252::CharToByte(QChar(0x4E2D)).has_value());
  EXPECT_FALSE(Cp1252::CanEncode(QString::fromUtf8("a\xe4\xb8\xad")));
}
