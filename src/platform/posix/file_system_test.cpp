#include "platform/posix/file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "platform/posix/testing/test_support.h"
#include "platform/run_failure.h"

namespace podium {
namespace {

using testing::FailureCodeOf;

class PosixFileSystemTest : public ::testing::Test {
 protected:
  testing::ScratchDirectory dir;
  PosixFileSystem files;
};

TEST_F(PosixFileSystemTest, OpenFailuresCarryTheirCodes) {
  dir.Write("USERS", "x");
  std::filesystem::create_directory(dir / "MAIN");
  ::mkfifo((dir / "PIPE").c_str(), 0600);
  struct Case {
    std::string path;
    int code;
  };
  const Case cases[] = {
      {"", kBadFileName},
      {dir / "MISSING", kFileNotFound},
      {dir / "NODIR/USERS", kPathNotFound},
      {dir / "USERS/INSIDE", kPathNotFound},  // a file where a directory should be
      {dir / "MAIN", kPathFileAccess},
      {dir / "PIPE", kPathFileAccess},  // would block the run if opened
      {dir / (std::string(300, 'n')), kFileNameTooLong},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FailureCodeOf([&] { files.OpenRead(c.path); }), c.code) << "OpenRead " << c.path;
    EXPECT_EQ(FailureCodeOf([&] { files.TestNoWriters(c.path); }), c.code)
        << "TestNoWriters " << c.path;
  }
}

TEST_F(PosixFileSystemTest, OpenIfExistsGivesNothingOnlyForAMissingFileInADirectoryThatExists) {
  dir.Write("HIST", "abc");
  ::symlink((dir / "GONE").c_str(), (dir / "DANGLING").c_str());
  EXPECT_EQ(files.OpenReadIfExists(dir / "MISSING"), nullptr);
  EXPECT_FALSE(std::filesystem::exists(dir / "MISSING"));
  const auto found = files.OpenReadIfExists(dir / "HIST");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->Length(), 3u);
  EXPECT_EQ(FailureCodeOf([&] { files.OpenReadIfExists(dir / "NODIR/HIST"); }), kPathNotFound);
  EXPECT_EQ(FailureCodeOf([&] { files.OpenReadIfExists(dir / "HIST/INSIDE"); }), kPathNotFound);
  // A link whose file is gone is not a history not made yet.
  EXPECT_EQ(FailureCodeOf([&] { files.OpenReadIfExists(dir / "DANGLING"); }), kFileNotFound);
  EXPECT_EQ(FailureCodeOf([&] { files.OpenReadIfExists(""); }), kBadFileName);
}

TEST_F(PosixFileSystemTest, OpeningAMissingFileCreatesNothing) {
  EXPECT_EQ(FailureCodeOf([&] { files.OpenRead(dir / "USERS"); }), kFileNotFound);
  EXPECT_EQ(FailureCodeOf([&] { files.TestNoWriters(dir / "USERS"); }), kFileNotFound);
  EXPECT_FALSE(std::filesystem::exists(dir / "USERS"));
}

TEST_F(PosixFileSystemTest, UnreadableFileIsRefused) {
  if (::geteuid() == 0) {
    GTEST_SKIP() << "root reads any file; the refusal cannot be shown as root";
  }
  const std::string path = dir.Write("USERS", "x");
  ::chmod(path.c_str(), 0);
  EXPECT_EQ(FailureCodeOf([&] { files.OpenRead(path); }), kPathFileAccess);
}

TEST_F(PosixFileSystemTest, ReadsAtAnyOffsetAndZeroFillsPastTheEnd) {
  const auto file = files.OpenRead(dir.Write("USERS", "ABCDEFGH"));
  EXPECT_EQ(file->Length(), 8u);
  std::vector<std::uint8_t> out(5, 0xEE);

  EXPECT_EQ(file->ReadAt(2, out), 5u);
  EXPECT_EQ(out, (std::vector<std::uint8_t>{'C', 'D', 'E', 'F', 'G'}));

  EXPECT_EQ(file->ReadAt(6, out), 2u);
  EXPECT_EQ(out, (std::vector<std::uint8_t>{'G', 'H', 0, 0, 0}));

  std::fill(out.begin(), out.end(), 0xEE);
  EXPECT_EQ(file->ReadAt(100, out), 0u);
  EXPECT_EQ(out, std::vector<std::uint8_t>(5, 0));

  // Offsets no file can reach read as zero too, not as a failure.
  std::fill(out.begin(), out.end(), 0xEE);
  EXPECT_EQ(file->ReadAt(UINT64_MAX - 2, out), 0u);
  EXPECT_EQ(out, std::vector<std::uint8_t>(5, 0));
}

TEST_F(PosixFileSystemTest, OpenReadNeverAsksForWriteAccess) {
  const std::string path = dir.Write("USERS", "record");
  ::chmod(path.c_str(), 0444);
  const auto file = files.OpenRead(path);
  std::vector<std::uint8_t> out(6);
  file->ReadAt(0, out);
  EXPECT_EQ(std::string(out.begin(), out.end()), "record");
  // The file's times and bytes are untouched.
  EXPECT_EQ(testing::ReadWholeFile(path), "record");
}

// A child process that holds `path` the way a running BBS node might, until the
// test ends.
class Holder {
 public:
  // `how`: open for writing only, or open for reading and writing and take a
  // write lock over the whole file.
  enum How { kOpenForWriting, kWriteLock };

  Holder(const std::string& path, How how) {
    int ready[2];
    int release[2];
    if (::pipe(ready) != 0 || ::pipe(release) != 0) {
      throw std::runtime_error("pipe");
    }
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      ::close(release[1]);
      const int fd = ::open(path.c_str(), how == kOpenForWriting ? O_WRONLY : O_RDWR);
      struct flock lock {};
      lock.l_type = F_WRLCK;
      lock.l_whence = SEEK_SET;
      const bool held = fd >= 0 && (how != kWriteLock || ::fcntl(fd, F_SETLK, &lock) == 0);
      const char answer = held ? 'y' : 'n';
      (void)!::write(ready[1], &answer, 1);
      char ignored;
      (void)!::read(release[0], &ignored, 1);  // until the parent closes its end
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    char answer = 'n';
    (void)!::read(ready[0], &answer, 1);
    ::close(ready[0]);
    held_ = answer == 'y';
  }
  ~Holder() {
    ::close(release_);
    ::waitpid(pid_, nullptr, 0);
  }
  bool held() const { return held_; }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool held_ = false;
};

TEST_F(PosixFileSystemTest, NoWritersPassesWhenNobodyHoldsTheFile) {
  const std::string path = dir.Write("USERS", std::string(400, ' '));
  // The lease could be taken: the whole test was made, nothing to warn about.
  EXPECT_EQ(files.TestNoWriters(path), "");
  // The lease was given back: a writer can open the file without waiting.
  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
  EXPECT_GE(fd, 0) << "open for writing after the test: errno " << errno;
  ::close(fd);
}

TEST_F(PosixFileSystemTest, NoWritersPassesWhileOthersOnlyRead) {
  const std::string path = dir.Write("USERS", std::string(400, ' '));
  const int reader = ::open(path.c_str(), O_RDONLY);
  EXPECT_NO_THROW(files.TestNoWriters(path));
  ::close(reader);
}

TEST_F(PosixFileSystemTest, ProcessWithFileOpenForWritingIsANodeUp) {
  const std::string path = dir.Write("USERS", std::string(400, ' '));
  Holder node(path, Holder::kOpenForWriting);
  ASSERT_TRUE(node.held());
  EXPECT_EQ(FailureCodeOf([&] { files.TestNoWriters(path); }), kPermissionDenied);
}

TEST_F(PosixFileSystemTest, ProcessHoldingAWriteLockIsANodeUp) {
  const std::string path = dir.Write("USERS", std::string(400, ' '));
  Holder node(path, Holder::kWriteLock);
  ASSERT_TRUE(node.held());
  EXPECT_EQ(FailureCodeOf([&] { files.TestNoWriters(path); }), kPermissionDenied);
}

// Runs TestNoWriters in a child that is neither root nor the file's owner, so the
// kernel grants it no lease, and gives the failure code it met (0 for none).
int NoWritersCodeWithoutLease(const std::string& path) {
  const pid_t child = ::fork();
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
      ::_exit(99);
    }
    PosixFileSystem files;
    ::_exit(FailureCodeOf([&] { files.TestNoWriters(path); }));
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(PosixFileSystemTest, WithoutALeaseTheWriteLockStillShowsANodeUp) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "needs root to run the test as a user who may take no lease";
  }
  const std::string path = dir.Write("USERS", std::string(400, ' '));
  ::chmod(dir.path().c_str(), 0755);
  ::chmod(path.c_str(), 0644);
  EXPECT_EQ(NoWritersCodeWithoutLease(path), 0);
  {
    // What the lease alone can see: a node with the file open but not locked.
    Holder node(path, Holder::kOpenForWriting);
    ASSERT_TRUE(node.held());
    EXPECT_EQ(NoWritersCodeWithoutLease(path), 0);
  }
  Holder node(path, Holder::kWriteLock);
  ASSERT_TRUE(node.held());
  EXPECT_EQ(NoWritersCodeWithoutLease(path), kPermissionDenied);
}

TEST_F(PosixFileSystemTest, TestWithoutALeaseSaysWhyItWasMadeOnlyInPart) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "needs root to run the test as a user who may take no lease";
  }
  const std::string path = dir.Write("USERS", std::string(400, ' '));
  ::chmod(dir.path().c_str(), 0755);
  ::chmod(path.c_str(), 0644);
  const pid_t child = ::fork();
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
      ::_exit(99);
    }
    PosixFileSystem nobodys;
    const std::string partial = nobodys.TestNoWriters(path);
    const bool says = partial.starts_with(path + ": no read lease can be taken by this user") &&
                      partial.find("only the lock test was made") != std::string::npos;
    ::_exit(says ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
}  // namespace podium
