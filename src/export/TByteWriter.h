#pragma once
// Collects an export's text in a buffer. The exports append tens of
// millions of short pieces; copying each straight into the buffer, without
// a library call per piece, keeps that cost near a plain memcpy.
//
// Given a device, the writer passes the text on in chunks, so an export of
// any size needs only a few MiB. Where the device takes whole chunks to the
// disk directly (the atomic writer's file, see TakesDirectWrites), a full
// chunk goes to a thread of the writer's own while the caller fills the
// next one; ChunkCount chunks of ChunkSize take turns. Elsewhere the
// caller writes about CallerChunkSize at a time itself: there the system
// copies the text into its cache, which on a second thread measured
// slower, not faster. Without a device the writer collects the whole text
// for Take().
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

class QIODevice;

class TByteWriter {
 public:
  static constexpr qsizetype ChunkSize = 4 << 20;
  // The chunk being filled and those waiting for or in the write.
  static constexpr int ChunkCount = 3;
  static constexpr qsizetype CallerChunkSize = 1 << 20;

  // Where full chunks are written to the device.
  enum class TWriteThread { Caller, Own };

  TByteWriter();
  // On a thread of its own where the device takes direct writes.
  explicit TByteWriter(QIODevice& sink);
  TByteWriter(QIODevice& sink, TWriteThread thread);
  // Without Flush (an exception on its way out) the chunks not yet written
  // are dropped; the writing thread is stopped and waited for.
  ~TByteWriter();
  TByteWriter(const TByteWriter&) = delete;
  TByteWriter& operator=(const TByteWriter&) = delete;

  // With a device, ETabuloError when an earlier chunk could not be written
  // (as Flush says); the text from there on is not taken.
  void Append(const char* data, qsizetype size) {
    // An empty value may come as a null pointer, which memcpy must not see
    // even for a length of 0.
    if (size <= 0) return;
    if (End - Next < size) return AppendSlowly(data, size);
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
    if (Next == End) return AppendSlowly(&c, 1);
    *Next++ = c;
  }

  // Returns once every byte appended so far is written to the device, or
  // throws ETabuloError naming the device's file. The device is not touched
  // by the writer again until the next chunk is full.
  void Flush();

  // Without a device: the text written so far; the writer is empty afterwards.
  QByteArray Take() {
    Buffer.truncate(Next - Begin);
    Begin = Next = End = nullptr;
    return std::move(Buffer);
  }

 private:
  struct TBackground;

  void AppendSlowly(const char* data, qsizetype size);
  // Passes the chunk on to the writing thread (started on first use).
  void HandOver();
  // Passes the full chunk on and takes an empty one.
  void NextChunk();
  void Use(QByteArray chunk);
  // Throws what stopped the writing thread.
  [[noreturn]] void Failed();

  QIODevice* Sink = nullptr;
  QString SinkName;
  bool OwnThread = false;
  QByteArray Buffer;
  char* Begin = nullptr;
  char* Next = nullptr;
  char* End = nullptr;
  // Started with the first full chunk; a text that fits one chunk is
  // written by Flush alone.
  std::unique_ptr<TBackground> Background;
  std::vector<QByteArray> Spare;  // written chunks back in the caller's hands
  int Made = 0;                   // chunks allocated so far
};
