#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <stdexcept>

#include "common/FileSizeLimit.h"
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
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"readonly.csv"});
  QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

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
