#pragma once
// One case for fuzzing the import's line handling: a delimiter, a quote
// setting and the bytes of a file, read and split by the fast code
// (TCsvText, TLineSplitter) and by the literal reference, which must agree
// on every line, every value and the field count. Shared by the bounded
// random run under ctest and by the libFuzzer target.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <string>

struct TSplitterCase {
  QByteArray Delimiter;
  QByteArray Quote;
  QByteArray Bytes;
};

// Empty when the fast code and the reference agree; otherwise a short
// description of the first difference, with the case in hex.
std::string CheckSplitterCase(const TSplitterCase& c);

// Every delimiter of the settings list as the document state holds it
// ("Tab" and "Space" translated), and the quote list.
extern const QByteArray SettingsDelimiters[18];
extern const QByteArray SettingsQuotes[9];

// A case from raw fuzzer bytes. The first byte picks the delimiter (a list
// entry, or a typed text of one to three following bytes), the next one
// the quote setting likewise; the rest is the file.
TSplitterCase DecodeSplitterCase(const std::uint8_t* data, std::size_t size);
