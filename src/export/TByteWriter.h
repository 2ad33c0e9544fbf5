#pragma once
// Collects an export's text in one growing buffer. The exports append tens
// of millions of short pieces; copying each straight into the buffer,
// without a library call per piece, keeps that cost near a plain memcpy.
#include <QByteArray>
#include <algorithm>
#include <cstring>

class TByteWriter {
 public:
  void Append(const char* data, qsizetype size) {
    if (End - Next < size) Grow(size);
    std::memcpy(Next, data, static_cast<size_t>(size));
    Next += size;
  }
  void Append(const QByteArray& bytes) { Append(bytes.constData(), bytes.size()); }
  template <qsizetype N>
  void Append(const char (&literal)[N]) {
    Append(literal, N - 1);
  }
  void Append(char c) {
    if (Next == End) Grow(1);
    *Next++ = c;
  }

  // The text written so far; the writer is empty afterwards.
  QByteArray Take() {
    Buffer.truncate(Next - Begin);
    Begin = Next = End = nullptr;
    return std::move(Buffer);
  }

 private:
  void Grow(qsizetype needed) {
    const qsizetype used = Next - Begin;
    Buffer.resize(std::max({used + needed, Buffer.size() * 2, qsizetype(64 * 1024)}));
    Begin = Buffer.data();
    Next = Begin + used;
    End = Begin + Buffer.size();
  }

  QByteArray Buffer;
  char* Begin = nullptr;
  char* Next = nullptr;
  char* End = nullptr;
};
