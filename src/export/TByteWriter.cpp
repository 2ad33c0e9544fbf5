#include "export/TByteWriter.h"

#include <QFileDevice>

#include "dbe/TWorker.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/TabuloError.h"

// The writing thread: takes full chunks in order, writes each to the
// device and hands the emptied buffer back. The device belongs to it from
// the first chunk handed over until all chunks are back (Flush) or it has
// ended. On a failed write it ends with the error; both queues close, so
// the caller learns of it at its next hand-over or wait.
struct TByteWriter::TBackground {
  struct TChunk {
    QByteArray Bytes;
    const char* Data = nullptr;  // the text's start inside Bytes
    qsizetype Size = 0;
  };

  TBackground(QIODevice& sink, const QString& name)
      : Worker(
            [this, &sink, name](std::stop_token stop) {
              while (std::optional<TChunk> chunk = Full.Pop(stop)) {
                if (stop.stop_requested()) return;
                WriteAllBytes(sink, QByteArrayView(chunk->Data, chunk->Size), name);
                Empty.Push(std::move(chunk->Bytes));
              }
            },
            [this] {
              Full.Close();
              Empty.Close();
            }) {}

  // There are never more than ChunkCount chunks, so neither push waits.
  TBoundedQueue<TChunk> Full{ChunkCount};
  TBoundedQueue<QByteArray> Empty{ChunkCount};
  int Outstanding = 0;  // chunks handed over and not yet back
  TWorker Worker;       // last: its thread uses the queues
};

TByteWriter::TByteWriter() = default;

TByteWriter::TByteWriter(QIODevice& sink)
    : TByteWriter(sink, TakesDirectWrites(sink) ? TWriteThread::Own : TWriteThread::Caller) {}

TByteWriter::TByteWriter(QIODevice& sink, TWriteThread thread)
    : Sink(&sink), OwnThread(thread == TWriteThread::Own) {
  if (const auto* file = qobject_cast<QFileDevice*>(&sink)) SinkName = file->fileName();
}

TByteWriter::~TByteWriter() = default;

void TByteWriter::AppendSlowly(const char* data, qsizetype size) {
  if (OwnThread) {
    // Chunks are filled to the last byte, a long value spread over several.
    while (size > 0) {
      if (Next == End) NextChunk();
      const qsizetype n = std::min(size, qsizetype(End - Next));
      std::memcpy(Next, data, static_cast<size_t>(n));
      Next += n;
      data += n;
      size -= n;
    }
    return;
  }
  if (Sink) {
    Flush();
    if (End - Next >= size) {
      std::memcpy(Next, data, static_cast<size_t>(size));
      Next += size;
      return;
    }
  }
  // Room for the piece; a value longer than a chunk goes whole.
  const qsizetype used = Next - Begin;
  const qsizetype floor = Sink ? CallerChunkSize : qsizetype(64 * 1024);
  Buffer.resize(std::max({used + size, Buffer.size() * 2, floor}));
  Begin = Buffer.data();
  Next = Begin + used;
  End = Begin + Buffer.size();
  std::memcpy(Next, data, static_cast<size_t>(size));
  Next += size;
}

void TByteWriter::HandOver() {
  if (!Background) Background = std::make_unique<TBackground>(*Sink, SinkName);
  TBackground::TChunk chunk{std::move(Buffer), Begin, Next - Begin};
  Begin = Next = End = nullptr;
  if (!Background->Full.Push(std::move(chunk))) Failed();
  ++Background->Outstanding;
}

void TByteWriter::NextChunk() {
  if (Next != Begin) HandOver();
  if (!Spare.empty()) {
    Use(std::move(Spare.back()));
    Spare.pop_back();
  } else if (Made < ChunkCount) {
    ++Made;
    Use(QByteArray(ChunkSize + DirectWriteAlignment, Qt::Uninitialized));
  } else {
    std::optional<QByteArray> chunk = Background->Empty.Pop();
    if (!chunk) Failed();
    --Background->Outstanding;
    Use(std::move(*chunk));
  }
}

// The own thread's chunks start on the boundary of direct writes, so that
// the device may hand them to the disk without copying them.
void TByteWriter::Use(QByteArray chunk) {
  Buffer = std::move(chunk);
  char* data = Buffer.data();
  const auto offset = reinterpret_cast<quintptr>(data) % DirectWriteAlignment;
  Begin = Next = offset ? data + (DirectWriteAlignment - offset) : data;
  End = Begin + ChunkSize;
}

void TByteWriter::Failed() {
  Begin = Next = End = nullptr;
  Background->Worker.Join();
  // The thread only ends early on a failed write, which it throws.
  throw ETabuloError(CannotWriteFileMessage(SinkName));
}

void TByteWriter::Flush() {
  if (!Sink) return;
  if (!Background) {
    // Written by the caller, or all of it in the first chunk.
    if (Next == Begin) return;
    WriteAllBytes(*Sink, QByteArrayView(Begin, Next - Begin), SinkName);
    Next = Begin;
    return;
  }
  if (Next != Begin) HandOver();
  while (Background->Outstanding > 0) {
    std::optional<QByteArray> chunk = Background->Empty.Pop();
    if (!chunk) Failed();
    --Background->Outstanding;
    Spare.push_back(std::move(*chunk));
  }
}
