#include "platform/posix/errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "platform/posix/testing/test_support.h"
#include "platform/run_failure.h"

namespace podium {
namespace {

TEST(FailureCodeForErrno, EverySystemErrorHasTheCodeWhoseTextNamesIt) {
  testing::ScratchDirectory dir;
  // The file is never created: only its directory has to exist for ENOENT to mean a missing file.
  const std::string inExistingDirectory = dir / "USERS";
  const std::string inMissingDirectory = dir / "gone/USERS";
  struct Case {
    int error;
    std::string path;
    int code;
  };
  // The two empty paths carry different errors but share a code, which shows that the path is
  // tested before the errno. EXDEV and ELOOP stand for errors without a case of their own.
  const Case cases[] = {
      {ENOENT, "", kBadFileName},
      {EACCES, "", kBadFileName},
      {ENOENT, inExistingDirectory, kFileNotFound},
      {ENOENT, inMissingDirectory, kPathNotFound},
      {ENOENT, "USERS", kFileNotFound},  // a bare name lies in the working directory
      {ENOTDIR, inExistingDirectory, kPathNotFound},
      {EACCES, inExistingDirectory, kPathFileAccess},
      {EPERM, inExistingDirectory, kPathFileAccess},
      {EROFS, inExistingDirectory, kPathFileAccess},
      {EISDIR, inExistingDirectory, kPathFileAccess},
      {ETXTBSY, inExistingDirectory, kPermissionDenied},
      {EAGAIN, inExistingDirectory, kPermissionDenied},
      {EWOULDBLOCK, inExistingDirectory, kPermissionDenied},
      {ENOSPC, inExistingDirectory, kDiskFull},
      {EDQUOT, inExistingDirectory, kDiskFull},
      {EMFILE, inExistingDirectory, kTooManyFiles},
      {ENFILE, inExistingDirectory, kTooManyFiles},
      {EIO, inExistingDirectory, kDeviceIoError},
      {ENAMETOOLONG, inExistingDirectory, kFileNameTooLong},
      {EXDEV, inExistingDirectory, kPathFileAccess},
      {ELOOP, inExistingDirectory, kPathFileAccess},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FailureCodeForErrno(c.error, c.path), c.code)
        << "errno " << c.error << " on \"" << c.path << "\"";
  }
}

TEST(FailureCodeForErrno, ThrownFailureNamesOperationPathAndReason) {
  try {
    ThrowSystemFailure(ENOSPC, "/bbs/podium.0", "write");
    // Reached only if the call returns; an exception of another type would pass the catch and fail
    // the test as well.
    FAIL() << "no failure thrown";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.code(), kDiskFull);
    const std::string detail = failure.what();
    // rfind with start position 0 can match only at the beginning, so this tests the prefix; the
    // system's reason is looked for separately.
    EXPECT_EQ(detail.rfind("/bbs/podium.0: write: ", 0), 0u) << detail;
    EXPECT_NE(detail.find("No space left"), std::string::npos) << detail;
  }
}

TEST(FailureCodeForErrno, OpenFailureNamesPathAndReasonAndARelativePathsDirectory) {
  try {
    ThrowSystemFailure(ENOENT, "/bbs/main/USER", "open");
    FAIL() << "no failure thrown";
  } catch (const RunFailure& failure) {
    // The whole text is compared, so an "open: " between path and reason would fail here.
    EXPECT_STREQ(failure.what(), "/bbs/main/USER: No such file or directory");
  }
  // Taken at run time because the tests can be started from any directory.
  const std::string here = std::filesystem::current_path().string();
  EXPECT_EQ(ShownPath("podium.cfg"), "podium.cfg (in " + here + ")");
  EXPECT_EQ(ShownPath("/bbs/podium.cfg"), "/bbs/podium.cfg");
}

TEST(DirectoryOf, SplitsOffTheLastName) {
  // A bare name, a name in the root and longer paths each take a different return in DirectoryOf.
  EXPECT_EQ(DirectoryOf("USERS"), ".");
  EXPECT_EQ(DirectoryOf("/USERS"), "/");
  EXPECT_EQ(DirectoryOf("/bbs/main/USERS"), "/bbs/main");
  EXPECT_EQ(DirectoryOf("main/USERS"), "main");
}

}  // namespace
}  // namespace podium
