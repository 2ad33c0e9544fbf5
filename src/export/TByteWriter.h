#pragma once
// Collects an export's text in a buffer. The exports append tens of
// millions of short pieces; copying each straight into the buffer, without
// a library call per piece, keeps that cost near a plain memcpy.
//
// Given a device, the writer passes the text on in chunks of about
// ChunkSize as it grows, so an export of any size needs only that much
// memory; otherwise it collects the whole text for Take().
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <algorithm>
#include <cstring>

class QIODevice;

class TByteWriter {
 public:
  static constexpr qsizetype ChunkSize = 1 << 20;

  TByteWriter() = default;
  explicit TByteWriter(QIODevice& sink);
  TByteWriter(const TByteWriter&) = delete;
  TByteWriter& operator=(const TByteWriter&) = delete;

  void Append(const char* data, qsizetype size) {
    // An empty value may come as a null pointer, which memcpy must not see
    // even for a length of 0.
    if (size <= 0) return;
    if (End - Next < size) Grow(size);
    std::memcpy(Next, data, static_cast<size_t>(size));
    Next += size;
  }
  void Append(QByteArrayView bytes) { Append(bytes.data(), bytes.size()); }
  void Append(const QByteArray& bytes) { Append(bytes.constData(), bytes.size()); }
  template <qsizetype N>
  void Append(const char (&literal)[N]) {
    Append(literal, N - 1);
  }
  void Append(char c) {
    if (Next == End) Grow(1);
    *Next++ = c;
  }

  // Writes what is collected to the device. Every byte is written or
  // ETabuloError names the device's file.
  void Flush();

  // Without a device: the text written so far; the writer is empty afterwards.
  QByteArray Take() {
    Buffer.truncate(Next - Begin);
    Begin = Next = End = nullptr;
    return std::move(Buffer);
  }

 private:
  void Grow(qsizetype needed);

  QIODevice* Sink = nullptr;
  QString SinkName;
  QByteArray Buffer;
  char* Begin = nullptr;
  char* Next = nullptr;
  char* End = nullptr;
};
