#pragma once
// Windows-1252 text. Files and table values are bytes; the user interface
// works with QString. Every one of the 256 bytes has a character (the five
// unassigned ones map to the C1 controls), so bytes -> text -> bytes is
// lossless.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace Cp1252 {
QString ToUnicode(QByteArrayView bytes);
QChar ByteToChar(unsigned char byte);
// The byte for a character, or nothing when Windows-1252 cannot hold it.
std::optional<unsigned char> CharToByte(QChar ch);
// Encodes text; nothing when any character has no Windows-1252 byte.
std::optional<QByteArray> FromUnicode(const QString& text);
bool CanEncode(const QString& text);
}  // namespace Cp1252
