#include "platform/windows/file_system.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <winioctl.h>

#include <filesystem>
#include <string>

#include "platform/windows/testing/test_support.h"

namespace podium {
namespace {

using testing::FailureCodeOf;
using testing::OpenAs;

class WindowsFileSystemTest : public ::testing::Test {
 protected:
  testing::ScratchDirectory dir;
  WindowsFileSystem files;
};

TEST_F(WindowsFileSystemTest, OpenFailuresCarryTheirCodes) {
  dir.Write("USERS", "x");
  std::filesystem::create_directory(dir / "MAIN");
  struct Case {
    std::string path;
    int code;
  };
  const Case cases[] = {
      {"", kBadFileName},
      {dir / "MISSING", kFileNotFound},
      {dir / "NODIR\\USERS", kPathNotFound},
      {dir / "MAIN", kPathFileAccess},  // a directory where the file should be
      {"NUL", kPathFileAccess},         // a device, not a disk file
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FailureCodeOf([&] { files.OpenRead(c.path); }), c.code) << "OpenRead " << c.path;
    EXPECT_EQ(FailureCodeOf([&] { files.TestNoWriters(c.path); }), c.code)
        << "TestNoWriters " << c.path;
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "MISSING"));
}

TEST_F(WindowsFileSystemTest, UsersFileHeldOpenForWritingIsSeenAsARunningNode) {
  const std::string users = dir.Write("USERS", std::string(800, 'u'));
  {
    // A node keeps the users file open for writing and lets others read and
    // write it too: the deny-write open still cannot be granted.
    const UniqueHandle node =
        OpenAs(users, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(node.valid());
    EXPECT_EQ(FailureCodeOf([&] { files.TestNoWriters(users); }), kPermissionDenied);
    // The plain open for reading does not disturb the node.
    EXPECT_EQ(files.OpenRead(users)->Length(), 800u);
  }
  {
    const UniqueHandle node = OpenAs(users, GENERIC_WRITE, FILE_SHARE_READ);
    ASSERT_TRUE(node.valid());
    EXPECT_EQ(FailureCodeOf([&] { files.TestNoWriters(users); }), kPermissionDenied);
  }
  {
    // Another reader is no node.
    const UniqueHandle reader = OpenAs(users, GENERIC_READ, FILE_SHARE_READ);
    ASSERT_TRUE(reader.valid());
    EXPECT_EQ(FailureCodeOf([&] { files.TestNoWriters(users); }), 0);
  }
  // With every node down the test passes, and it lets the file go at once: a
  // node may open it for writing right after.
  EXPECT_EQ(FailureCodeOf([&] { files.TestNoWriters(users); }), 0);
  EXPECT_TRUE(OpenAs(users, GENERIC_WRITE, 0).valid());
}

TEST_F(WindowsFileSystemTest, ReadingLeavesTheFileOpenToNodes) {
  const std::string users = dir.Write("USERS", "abc");
  const auto file = files.OpenRead(users);
  EXPECT_TRUE(
      OpenAs(users, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE).valid());
}

TEST_F(WindowsFileSystemTest, PathsAreUsedAsGiven) {
  dir.Write("USERS", "backslash");
  std::string forward = dir / "USERS";
  for (char& c : forward) {
    if (c == '\\') {
      c = '/';
    }
  }
  ASSERT_EQ(forward[1], ':') << "a path with a drive letter";
  for (const std::string& path : {dir / "USERS", forward}) {
    std::uint8_t bytes[9];
    EXPECT_EQ(files.OpenRead(path)->ReadAt(0, bytes), 9u) << path;
    EXPECT_EQ(std::string(bytes, bytes + 9), "backslash") << path;
  }
}

TEST_F(WindowsFileSystemTest, ReadsAtAnyOffsetOfALargeFile) {
  // Past 4 GiB, where a 32-bit offset would wrap.
  constexpr std::uint64_t kLength = (std::uint64_t{5} << 30) + 3;
  const std::string path = dir / "BIG";
  {
    const UniqueHandle big = OpenAs(path, GENERIC_WRITE, 0, CREATE_NEW);
    ASSERT_TRUE(big.valid());
    // Sparse, so the system need not write gigabytes of zeros (where it cannot
    // make one, as on some file systems, the file is just written).
    DWORD returned = 0;
    ::DeviceIoControl(big.get(), FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(kLength - 3);
    ASSERT_TRUE(::SetFilePointerEx(big.get(), at, nullptr, FILE_BEGIN));
    DWORD written = 0;
    ASSERT_TRUE(::WriteFile(big.get(), "end", 3, &written, nullptr));
  }
  const auto file = files.OpenRead(path);
  EXPECT_EQ(file->Length(), kLength);
  std::uint8_t tail[5] = {9, 9, 9, 9, 9};
  EXPECT_EQ(file->ReadAt(kLength - 3, tail), 3u);
  EXPECT_EQ(std::string(tail, tail + 5), std::string("end\0\0", 5));  // zeros past the end
  EXPECT_EQ(file->ReadAt(std::uint64_t{1} << 40, tail), 0u);
  EXPECT_EQ(tail[0], 0);
  EXPECT_EQ(file->ReadAt(UINT64_MAX - 1, tail), 0u);
}

}  // namespace
}  // namespace podium
