// The writer with a device: chunks are written on a thread of their own
// while the caller goes on, in order and byte-exact; a failed write comes
// back to the caller soon, with the bytes before it written. Through the
// atomic writer both ways of writing, to the disk directly or not.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <optional>

#include "common/FileSizeLimit.h"
#include "export/TByteWriter.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/SystemErrors.h"
#include "platform/core/TabuloError.h"

namespace {

constexpr qsizetype Chunk = TByteWriter::ChunkSize;
using TWriteThread = TByteWriter::TWriteThread;
const TWriteThread Threads[] = {TWriteThread::Own, TWriteThread::Caller};

// `size` bytes that differ from chunk to chunk and within one, so that a
// chunk lost, doubled or swapped shows.
QByteArray Pattern(qsizetype size) {
  QByteArray text(size, Qt::Uninitialized);
  for (qsizetype i = 0; i < size; ++i) text[i] = char('a' + (i / 7 + i / 1013) % 26);
  return text;
}

// Keeps what it is given; fails its `FailOn`-th write (counted from 1).
class TRecordingDevice : public QIODevice {
 public:
  explicit TRecordingDevice(int failOn = 0) : FailOn(failOn) { open(WriteOnly | Unbuffered); }
  QByteArray Written;
  int Writes = 0;

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override {
    if (++Writes == FailOn) return -1;
    Written.append(data, size);
    return size;
  }

 private:
  int FailOn;
};

// Appends `text` in pieces of the sizes given in turn (short pieces, single
// characters, and pieces longer than a chunk); returns how much was taken
// when Append threw, or nothing.
std::optional<qsizetype> AppendInPieces(TByteWriter& writer, const QByteArray& text) {
  const qsizetype sizes[] = {1, 13, 0, 200, 1, Chunk - 5, 3 * Chunk + 17, 64 * 1024, 5};
  qsizetype done = 0;
  try {
    for (int i = 0; done < text.size(); ++i) {
      const qsizetype n = std::min(sizes[i % std::size(sizes)], text.size() - done);
      if (n == 1)
        writer.Append(text[done]);
      else
        writer.Append(text.constData() + done, n);
      done += n;
    }
  } catch (const ETabuloError&) {
    return done;
  }
  return std::nullopt;
}

TEST(ByteWriter, EveryChunkReachesTheDeviceInOrder) {
  // Text ending inside a chunk, on a chunk boundary, and within the first
  // chunk (written by Flush alone); a Flush in between must have written
  // everything before it.
  for (const qsizetype size :
       {qsizetype(7 * Chunk + 12345), qsizetype(6 * Chunk), qsizetype(1000)}) {
    const QByteArray text = Pattern(size);
    TRecordingDevice device;
    TByteWriter writer(device, TByteWriter::TWriteThread::Own);
    const qsizetype half = size / 2;
    ASSERT_EQ(AppendInPieces(writer, text.left(half)), std::nullopt);
    writer.Flush();
    ASSERT_TRUE(device.Written == text.left(half)) << size << ": first half";
    ASSERT_EQ(AppendInPieces(writer, text.mid(half)), std::nullopt);
    writer.Flush();
    EXPECT_EQ(device.Written.size(), size);
    EXPECT_TRUE(device.Written == text) << size;
  }
}

TEST(ByteWriter, AFailedWriteStopsTheExportWithTheBytesBeforeIt) {
  const QByteArray text = Pattern(16 * Chunk);
  for (const int failOn : {1, 2, 5}) {
    SCOPED_TRACE(failOn);
    TRecordingDevice device(failOn);
    TByteWriter writer(device, TByteWriter::TWriteThread::Own);
    const std::optional<qsizetype> taken = AppendInPieces(writer, text);
    if (!taken) {
      EXPECT_THROW(writer.Flush(), ETabuloError);
    }
    // Every chunk is a full one: the writes before the failed one hold the
    // text's beginning exactly.
    EXPECT_TRUE(device.Written == text.left((failOn - 1) * Chunk));
    EXPECT_EQ(device.Writes, failOn) << "written on after the failure";
    // The caller is never more than the chunks in turn ahead of the
    // writes, so it learns of the failure long before the end.
    ASSERT_TRUE(taken.has_value()) << "the whole text was taken";
    EXPECT_LE(*taken, (failOn + TByteWriter::ChunkCount + 1) * Chunk);
  }
}

TEST(ByteWriter, DroppedWithoutFlushTheWriterLetsGoOfTheDevice) {
  const QByteArray text = Pattern(6 * Chunk + 99);
  TRecordingDevice device;
  {
    TByteWriter writer(device, TByteWriter::TWriteThread::Own);
    ASSERT_EQ(AppendInPieces(writer, text), std::nullopt);
  }
  // What was written is the text's beginning, and nothing comes after the
  // writer is gone: what the caller writes now follows directly.
  const QByteArray before = device.Written;
  EXPECT_TRUE(before == text.left(before.size()));
  WriteAllBytes(device, "tail", QString());
  EXPECT_TRUE(device.Written == before + "tail");
}

// Through the atomic writer: whole chunks go to the disk directly, the
// rest the usual way; the file holds every byte in order.
TEST(ByteWriter, AFileOfManyChunksHoldsEveryByte) {
  QTemporaryDir dir;
  const QString target = dir.filePath("out.csv");
  for (const TWriteThread thread : Threads) {
    for (const qsizetype size : {qsizetype(5 * Chunk + 4097), qsizetype(4 * Chunk)}) {
      const QByteArray text = Pattern(size);
      WriteFileAtomically(target, [&](QIODevice& device) {
        TByteWriter writer(device, thread);
        ASSERT_EQ(AppendInPieces(writer, text), std::nullopt);
        writer.Flush();
      });
      QFile file(target);
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      EXPECT_TRUE(file.readAll() == text) << size;
    }
  }
}

// A disk that fills up in the middle of a chunk, on a block boundary and
// off one: the message names the file and the system's reason, and the
// export stops soon after.
TEST(ByteWriter, AFullDiskReportsTheReason) {
  QTemporaryDir dir;
  const QString target = dir.filePath("out.html");
  const QByteArray text = Pattern(16 * Chunk);
  for (const auto& [threadKind, room] : {std::pair{TWriteThread::Own, qsizetype(0)},
                                         {TWriteThread::Own, Chunk + 4096},
                                         {TWriteThread::Own, 2 * Chunk + 100},
                                         {TWriteThread::Caller, 2 * Chunk + 100}}) {
    const TWriteThread thread = threadKind;  // a lambda may not capture a binding
    SCOPED_TRACE(room);
    std::optional<qsizetype> taken;
    QString message;
    {
      TestSupport::TFileSizeLimit limit(static_cast<rlim_t>(room));
      ASSERT_TRUE(limit.Active);
      try {
        WriteFileAtomically(target, [&](QIODevice& device) {
          TByteWriter writer(device, thread);
          taken = AppendInPieces(writer, text);
          writer.Flush();
        });
      } catch (const ETabuloError& e) {
        message = e.message();
      }
    }
    EXPECT_EQ(message.toStdString(),
              CannotWriteFileMessage(target, SystemErrorText(EFBIG)).toStdString());
    ASSERT_TRUE(taken.has_value()) << "the whole text was taken";
    EXPECT_LE(*taken, (room / Chunk + 1 + TByteWriter::ChunkCount + 1) * Chunk);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
  }
}

}  // namespace
