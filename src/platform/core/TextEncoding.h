#pragma once
// The encoding of a document's text. The work table and the files hold
// bytes; the encoding says how those bytes are characters, for showing and
// editing them, for their sort order and for what Save writes around them.
//
// A file that starts with the UTF-8 byte-order mark, or whose bytes are
// valid UTF-8 with at least one multi-byte sequence, is a UTF-8 document.
// Every other file (plain ASCII included) is Windows-1252, and nothing about
// it differs from a program that knows no other encoding.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

enum class TTextEncoding { Windows1252, Utf8 };

// What a document's file was read as; Save writes it back the same way.
struct TDocumentEncoding {
  TTextEncoding Encoding = TTextEncoding::Windows1252;
  bool ByteOrderMark = false;  // the file began with EF BB BF (UTF-8 only)
  friend bool operator==(const TDocumentEncoding&, const TDocumentEncoding&) = default;
};

namespace TextEncoding {

inline constexpr QByteArrayView Utf8ByteOrderMark("\xEF\xBB\xBF", 3);

// The encoding of a file's bytes (the whole file, byte-order mark included).
TDocumentEncoding Detect(QByteArrayView bytes);
// Offset of the first byte >= 0x80, or the size when there is none.
qsizetype FirstNonAscii(QByteArrayView bytes);

// The characters of stored bytes. Windows-1252 maps every byte to one
// character and back; UTF-8 shows an invalid sequence as U+FFFD.
QString Decode(TTextEncoding encoding, QByteArrayView bytes);
// The bytes of typed text, or nothing when the encoding cannot hold it
// (a character beyond Windows-1252; an unpaired surrogate in UTF-8).
std::optional<QByteArray> Encode(TTextEncoding encoding, const QString& text);
bool CanEncode(TTextEncoding encoding, const QString& text);

// A setting kept as Windows-1252 bytes (delimiter, quote character), as the
// bytes that stand for the same characters in a document of `encoding`.
QByteArray FromWindows1252(TTextEncoding encoding, const QByteArray& bytes);

// The character starting at `p` (before `end`) and its length in bytes. A
// byte that starts no valid sequence is a unit of its own, InvalidByte plus
// the byte, which is no character.
inline constexpr char32_t InvalidByte = 0x110000;
inline char32_t DecodeUtf8(const unsigned char* p, const unsigned char* end, int& length) {
  const unsigned char lead = *p;
  length = 1;
  if (lead < 0x80) return lead;
  int extra;
  char32_t code;
  char32_t least;
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1, code = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2, code = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3, code = lead & 0x07, least = 0x10000;
  } else {
    return InvalidByte + lead;
  }
  if (end - p <= extra) return InvalidByte + lead;
  for (int i = 1; i <= extra; ++i) {
    if ((p[i] & 0xC0) != 0x80) return InvalidByte + lead;
    code = (code << 6) | (p[i] & 0x3F);
  }
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
    return InvalidByte + lead;
  length = extra + 1;
  return code;
}

// The name a user reads, e.g. in the status bar.
QString Name(TTextEncoding encoding);

}  // namespace TextEncoding
