/*
 * Exercises WriteFileAtomically: full replacement, a writer callback that throws, targets refused
 * with their path in the message, writes cut short by a file size limit, keeping owner, group and
 * mode, and a write-protected folder. Each test works in its own QTemporaryDir. Where a failure is
 * provoked, ExpectUntouched checks that the old bytes survive and that the folder holds no other
 * file. The tests call POSIX functions directly and branch on whether they run as the super-user.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Known old bytes that every failed write must leave in place.
const QByteArray OldContent = "old content\r\n";

// The folder holds exactly the target with its old content: nothing
// truncated, no temporary file left.
void ExpectUntouched(const QTemporaryDir& dir, const QString& target) {
  EXPECT_EQ(ReadBytes(target), OldContent);
  // The listing includes hidden entries, so a leftover hidden file would also fail the check.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
            QStringList{QFileInfo(target).fileName()});
}

TEST(AtomicFile, ReplacesTheWholeContent) {
  QTemporaryDir dir;
  const QString target = dir.filePath("out.csv");
  // The old content is longer than the new, so a write that did not truncate would leave trailing
  // old bytes. The empty array must then yield an empty file.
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
  // The callback overload: part of the data is written before the throw. The runtime_error must
  // reach the caller unchanged.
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
  const QString pipe = dir.filePath("pipe.csv");
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);

  // Targets: a read-only file, a directory, a path in a missing folder and a FIFO. Each must throw
  // ETabuloError naming the native path.
  for (const QString& target : {readOnly, folder, noFolder, pipe}) {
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
  // Only readonly.csv is listed as a file. The directory and the FIFO are not files, and no new or
  // temporary file was created.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"readonly.csv"});
  EXPECT_FALSE(QFileInfo(pipe).isFile()) << "the pipe is still a pipe";
  // Gives the owner write permission back before the folder is removed.
  QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST(AtomicFile, AFullDiskLeavesTheOldFile) {
  QTemporaryDir dir;
  const QString target = dir.filePath("out.csv");
  WriteBytes(target, OldContent);
  const QByteArray big(256 * 1024, 'x');
  {
    // The limit covers only this block. Active asserts that it could be set.
    TFileSizeLimit limit(4096);
    ASSERT_TRUE(limit.Active);
    EXPECT_THROW(WriteFileAtomically(target, big), ETabuloError);
  }
  ExpectUntouched(dir, target);
}

// Small contents fail on the last buffer, after every write call returned
// success: the failure must still be seen, named and the old file kept.
TEST(AtomicFile, AFailedWriteOfAnySizeIsReportedAndLeavesTheOldFile) {
  // From 1 byte to 300000. With the limit one byte below the content size, only the final byte
  // exceeds it; for size 1 the limit is 0.
  for (const qsizetype size : {qsizetype(1), qsizetype(300), qsizetype(10000), qsizetype(300000)}) {
    QTemporaryDir dir;
    const QString target = dir.filePath("out.csv");
    WriteBytes(target, OldContent);
    QString message;
    {
      TFileSizeLimit limit(static_cast<rlim_t>(size - 1));
      ASSERT_TRUE(limit.Active);
      try {
        WriteFileAtomically(target, QByteArray(size, 'x'));
      } catch (const ETabuloError& e) {
        message = e.message();
      }
    }
    // The same exact text, with the path in native separators, is required for every size.
    EXPECT_EQ(message, "Die Datei " + QDir::toNativeSeparators(target) +
                           " kann nicht geschrieben werden. Die Datei wird zu groß für das "
                           "Dateisystem.")
        << size;
    ExpectUntouched(dir, target);
  }
}

TEST(AtomicFile, TheReplacedFileKeepsOwnerGroupAndPermissions) {
  QTemporaryDir dir;
  const QString target = dir.filePath("out.csv");
  WriteBytes(target, OldContent);
  const QByteArray name = QFile::encodeName(target);
  // As the super-user any owner and group can be given; otherwise the
  // user's own supplementary group is the one that may be set.
  uid_t owner = ::getuid();
  gid_t group = ::getgid();
  // As root, arbitrary IDs are used. Otherwise the last supplementary group that differs from the
  // primary group is chosen; if there is none, the primary group stays.
  if (::getuid() == 0) {
    owner = 4321;
    group = 4322;
  } else {
    gid_t groups[64];
    // getgroups returns -1 if the user has more than 64 groups. The loop then runs zero times and
    // the primary group is used.
    const int count = ::getgroups(64, groups);
    for (int i = 0; i < count; ++i)
      if (groups[i] != ::getgid()) group = groups[i];
  }
  ASSERT_EQ(::chown(name.constData(), owner, group), 0) << "cannot set up the owner";
  ASSERT_EQ(::chmod(name.constData(), 0640), 0);
  WriteFileAtomically(target, QByteArray("new\r\n"));
  struct stat after {};
  ASSERT_EQ(::stat(name.constData(), &after), 0);
  EXPECT_EQ(ReadBytes(target), QByteArray("new\r\n"));
  EXPECT_EQ(after.st_uid, owner);
  EXPECT_EQ(after.st_gid, group);
  // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file type bits.
  EXPECT_EQ(after.st_mode & 07777, 0640u);
}

// A file the user may write, in a folder the user may not change: the file
// cannot be replaced, and the message says that the folder is the reason.
TEST(AtomicFile, AWritableFileInAWriteProtectedFolderNamesTheFolder) {
  QTemporaryDir dir;
  const QString folder = dir.filePath("locked");
  ASSERT_TRUE(QDir(dir.path()).mkdir("locked"));
  const QString target = folder + "/out.csv";
  WriteBytes(target, OldContent);
  const QByteArray folderName = QFile::encodeName(folder);
  const QByteArray targetName = QFile::encodeName(target);
  const QString expected = "Die Datei " + QDir::toNativeSeparators(target) +
                           " kann nicht geschrieben werden. Der Ordner " +
                           QDir::toNativeSeparators(folder) + " ist schreibgeschützt.";
  // Mode 0555 removes the folder's write bit while the file stays writable. 0755 is restored
  // afterwards so the temporary folder can be removed.
  if (::getuid() != 0) {
    ASSERT_EQ(::chmod(folderName.constData(), 0555), 0);
    try {
      WriteFileAtomically(target, QByteArray("new\r\n"));
      ADD_FAILURE() << "no error";
    } catch (const ETabuloError& e) {
      EXPECT_EQ(e.message(), expected);
    }
    ::chmod(folderName.constData(), 0755);
  } else {
    // The super-user writes into any folder: the write runs as an ordinary
    // user in a child process, which sends the message back.
    const uid_t user = 65534;
    ASSERT_EQ(::chown(targetName.constData(), user, user), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(folderName.constData(), 0555), 0);
    int channel[2];
    ASSERT_EQ(::pipe(channel), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(channel[0]);
      // "(no error)" makes a write that wrongly succeeded show up as a mismatch in the parent's
      // EXPECT.
      QByteArray message = "(no error)";
      // setgid must come before setuid, because once the user ID is dropped the process can no
      // longer change its group.
      if (::setgid(user) != 0 || ::setuid(user) != 0) {
        message = "cannot become an ordinary user";
      } else {
        try {
          WriteFileAtomically(target, QByteArray("new\r\n"));
        } catch (const ETabuloError& e) {
          message = e.message().toUtf8();
        }
      }
      // The result is ignored because the parent compares whatever arrives. _exit skips atexit
      // handlers and stdio flushing in the forked copy of the test process.
      [[maybe_unused]] const ssize_t n = ::write(channel[1], message.constData(), message.size());
      ::_exit(0);
    }
    ::close(channel[1]);
    QByteArray received;
    char buffer[512];
    // Reads until end of file, which arrives only after the child exits. That requires the parent
    // to have closed its own write end first.
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
      received.append(buffer, n);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(QString::fromUtf8(received), expected);
  }
  // Both branches require the old content and out.csv alone in the folder.
  EXPECT_EQ(ReadBytes(target), OldContent);
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"out.csv"});
}

}  // namespace
