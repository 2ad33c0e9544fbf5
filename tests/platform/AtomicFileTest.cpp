#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <stdexcept>

#include "common/TestSupport.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/TabuloError.h"

using namespace TestSupport;

namespace {

const QByteArray OldContent = "old content\r\n";

// The folder holds exactly the target with its old content: nothing
// truncated, no temporary file left.
void ExpectUntouched(const QTemporaryDir& dir, const QString& target) {
  EXPECT_EQ(ReadBytes(target), OldContent);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
            QStringList{QFileInfo(target).fileName()});
}

TEST(AtomicFile, ReplacesTheWholeContent) {
  QTemporaryDir dir;
  const QString target = dir.filePath("out.csv");
  WriteBytes(target, "a much longer old content than the new one\r\n");
  WriteFileAtomically(target, QByteArray("new\r\n"));
  EXPECT_EQ(ReadBytes(target), QByteArray("new\r\n"));
  WriteFileAtomically(target, QByteArray());
  EXPECT_EQ(ReadBytes(target), QByteArray());
}

TEST(AtomicFile, AnAbandonedWriteLeavesTheOldFile) {
  QTemporaryDir dir;
  const QString target = dir.filePath("out.csv");
  WriteBytes(target, OldContent);
  EXPECT_THROW(WriteFileAtomically(target,
                                   [](QIODevice& device) {
                                     device.write("half of it");
                                     throw std::runtime_error("walk failed");
                                   }),
               std::runtime_error);
  ExpectUntouched(dir, target);
}

TEST(AtomicFile, TargetsThatCannotBeWrittenAreRefusedByName) {
  QTemporaryDir dir;
  const QString readOnly = dir.filePath("readonly.csv");
  WriteBytes(readOnly, OldContent);
  QFile::setPermissions(readOnly, QFileDevice::ReadOwner);
  const QString folder = dir.filePath("folder.csv");
  QDir(dir.path()).mkdir("folder.csv");
  const QString noFolder = dir.filePath("missing/out.csv");

  for (const QString& target : {readOnly, folder, noFolder}) {
    try {
      WriteFileAtomically(target, QByteArray("new\r\n"));
      ADD_FAILURE() << "no error for " << target.toStdString();
    } catch (const ETabuloError& e) {
      EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(target)))
          << e.message().toStdString();
    }
  }
  EXPECT_EQ(ReadBytes(readOnly), OldContent);
  EXPECT_TRUE(QFileInfo(folder).isDir());
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
            QStringList{"readonly.csv"});
  QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// A full disk, made real for this process: a file size limit turns writes
// beyond it into EFBIG (with SIGXFSZ ignored), even for the super-user.
class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &Saved);
    PreviousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = Saved;
    limit.rlim_cur = bytes;
    Active = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~TFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &Saved);
    std::signal(SIGXFSZ, PreviousHandler);
  }
  bool Active = false;

 private:
  rlimit Saved{};
  void (*PreviousHandler)(int) = nullptr;
};

TEST(AtomicFile, AFullDiskLeavesTheOldFile) {
  QTemporaryDir dir;
  const QString target = dir.filePath("out.csv");
  WriteBytes(target, OldContent);
  const QByteArray big(256 * 1024, 'x');
  {
    TFileSizeLimit limit(4096);
    ASSERT_TRUE(limit.Active);
    EXPECT_THROW(WriteFileAtomically(target, big), ETabuloError);
  }
  ExpectUntouched(dir, target);
}

}  // namespace
