#include "export/TByteWriter.h"

#include <QFileDevice>

#include "platform/core/AtomicFile.h"

TByteWriter::TByteWriter(QIODevice& sink) : Sink(&sink) {
  if (const auto* file = qobject_cast<QFileDevice*>(&sink)) SinkName = file->fileName();
}

void TByteWriter::Flush() {
  if (!Sink || Next == Begin) return;
  WriteAllBytes(*Sink, QByteArrayView(Begin, Next - Begin), SinkName);
  Next = Begin;
}

void TByteWriter::Grow(qsizetype needed) {
  if (Sink) {
    Flush();
    if (End - Next >= needed) return;
  }
  const qsizetype used = Next - Begin;
  const qsizetype floor = Sink ? ChunkSize : qsizetype(64 * 1024);
  Buffer.resize(std::max({used + needed, Buffer.size() * 2, floor}));
  Begin = Buffer.data();
  Next = Begin + used;
  End = Begin + Buffer.size();
}
