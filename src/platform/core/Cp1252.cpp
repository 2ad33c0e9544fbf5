/*
 * Converts between Windows-1252 bytes and QString one character per byte. Bytes below 0x80 and
 * from 0xA0 up keep their value as the code point, and 0x80..0x9F go through HighTable. The
 * reverse direction checks those two ranges directly and looks up everything else in a map built
 * once from the same table.
 */
#include "platform/core/Cp1252.h"

#include <array>
#include <unordered_map>

namespace {
// 0x80..0x9F; the unassigned 0x81, 0x8D, 0x8F, 0x90 and 0x9D keep their C1 code.
constexpr std::array<char16_t, 32> HighTable = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Built on the first call by inverting HighTable, so entry i maps back to byte 0x80 + i.
const std::unordered_map<char16_t, unsigned char>& ReverseHigh() {
  static const auto map = [] {
    std::unordered_map<char16_t, unsigned char> m;
    for (int i = 0; i < 32; ++i) m[HighTable[i]] = static_cast<unsigned char>(0x80 + i);
    return m;
  }();
  return map;
}
}  // namespace

namespace Cp1252 {

QChar ByteToChar(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return QChar(HighTable[byte - 0x80]);
  return QChar(static_cast<char16_t>(byte));
}

QString ToUnicode(QByteArrayView bytes) {
  QString out(bytes.size(), Qt::Uninitialized);
  QChar* dst = out.data();
  for (qsizetype i = 0; i < bytes.size(); ++i)
    dst[i] = ByteToChar(static_cast<unsigned char>(bytes[i]));
  return out;
}

std::optional<unsigned char> CharToByte(QChar ch) {
  const char16_t u = ch.unicode();
  // A character in 0x80..0x9F passes only through the table, and only when HighTable keeps it,
  // such as U+0081.
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<unsigned char>(u);
  const auto& rev = ReverseHigh();
  auto it = rev.find(u);
  if (it != rev.end()) return it->second;
  return std::nullopt;
}

std::optional<QByteArray> FromUnicode(const QString& text) {
  QByteArray out(text.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < text.size(); ++i) {
    auto b = CharToByte(text[i]);
    // All or nothing: the first character without a byte discards the partly filled array.
    if (!b) return std::nullopt;
    out[i] = static_cast<char>(*b);
  }
  return out;
}

bool CanEncode(const QString& text) { return FromUnicode(text).has_value(); }

}  // namespace Cp1252
