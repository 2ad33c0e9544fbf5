/*
 * Detects, decodes and encodes document text in Windows-1252 or UTF-8, handing the Windows-1252
 * work to Cp1252. Detect skips the leading ASCII quickly with FirstNonAscii and validates UTF-8
 * only from the first high byte on. Encode refuses text the target cannot hold instead of letting
 * Qt substitute characters.
 */
#include "platform/core/TextEncoding.h"

#include <cstring>

#include "platform/core/Cp1252.h"

namespace TextEncoding {

qsizetype FirstNonAscii(QByteArrayView bytes) {
  const char* const begin = bytes.data();
  const char* p = begin;
  const char* const end = p + bytes.size();
  // Tests eight bytes per step: a set top bit in any of them stops the word loop, and the byte
  // loop then finds the exact offset. memcpy avoids an unaligned load. E.g. 10 bytes with 0x80 at
  // offset 9: the first word is clean, and the tail loop returns 9.
  for (; end - p >= 8; p += 8) {
    quint64 word;
    std::memcpy(&word, p, 8);
    if (word & 0x8080808080808080ULL) break;
  }
  for (; p < end; ++p)
    if (static_cast<unsigned char>(*p) >= 0x80) return p - begin;
  return bytes.size();
}

TDocumentEncoding Detect(QByteArrayView bytes) {
  if (bytes.startsWith(Utf8ByteOrderMark)) return {TTextEncoding::Utf8, true};
  const qsizetype first = FirstNonAscii(bytes);
  // Plain ASCII reads the same either way and stays Windows-1252.
  if (first == bytes.size()) return {};
  // A byte >= 0x80 in valid UTF-8 always belongs to a multi-byte sequence.
  if (bytes.sliced(first).isValidUtf8()) return {TTextEncoding::Utf8, false};
  return {};
}

QString Decode(TTextEncoding encoding, QByteArrayView bytes) {
  if (encoding == TTextEncoding::Utf8) return QString::fromUtf8(bytes);
  return Cp1252::ToUnicode(bytes);
}

std::optional<QByteArray> Encode(TTextEncoding encoding, const QString& text) {
  if (encoding == TTextEncoding::Windows1252) return Cp1252::FromUnicode(text);
  // toUtf8 would turn an unpaired surrogate into "?" without a word.
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      ++i;
      continue;
    }
    if (c.isSurrogate()) return std::nullopt;
  }
  return text.toUtf8();
}

bool CanEncode(TTextEncoding encoding, const QString& text) {
  return Encode(encoding, text).has_value();
}

QByteArray FromWindows1252(TTextEncoding encoding, const QByteArray& bytes) {
  if (encoding == TTextEncoding::Windows1252) return bytes;
  return Cp1252::ToUnicode(bytes).toUtf8();
}

QString Name(TTextEncoding encoding) {
  return encoding == TTextEncoding::Utf8 ? QStringLiteral("UTF-8") : QStringLiteral("Windows-1252");
}

}  // namespace TextEncoding
