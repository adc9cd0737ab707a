#include "platform/posix/replacement_file.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "platform/posix/errors.h"
#include "platform/posix/file_system.h"
#include "platform/posix/test_support.h"
#include "platform/run_failure.h"

namespace podium {
namespace {

namespace fs = std::filesystem;

using testing::FailureCodeOf;

// The names in `dir`, so a test can see that no temporary file was left.
std::vector<std::string> NamesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

mode_t ModeOf(const std::string& path) {
  struct stat status {};
  ::stat(path.c_str(), &status);
  return status.st_mode & 07777;
}

class ReplacementTest : public ::testing::Test {
 protected:
  testing::ScratchDirectory dir;
  PosixFileSystem files;
};

TEST_F(ReplacementTest, SealedFileStaysOutOfSightUntilItsCommit) {
  const std::string target = dir.Write("podium.1", "old\r\n");
  auto bulletin = files.BeginReplace(target);
  bulletin->Write("new\r\n");
  bulletin->Seal();
  EXPECT_EQ(testing::ReadWholeFile(target), "old\r\n");
  EXPECT_EQ(FailureCodeOf([&] { bulletin->Write("more"); }), kInternalError);
  bulletin->Commit();
  EXPECT_EQ(testing::ReadWholeFile(target), "new\r\n");
  EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"podium.1"});
}

TEST_F(ReplacementTest, SealedButUncommittedFileLeavesTheOldBulletinAndNoTemporary) {
  const std::string target = dir.Write("podium.2", "old\r\n");
  {
    auto bulletin = files.BeginReplace(target);
    bulletin->Write("new\r\n");
    bulletin->Seal();
  }
  EXPECT_EQ(testing::ReadWholeFile(target), "old\r\n");
  EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"podium.2"});
}

TEST_F(ReplacementTest, CommitPutsTheNewBytesInPlaceAndLeavesNothingElse) {
  const std::string target = dir.Write("podium.0", "old bulletin\r\n");
  auto bulletin = files.BeginReplace(target);
  bulletin->Write("new ");
  bulletin->Write(std::string(100000, 'x'));  // past the buffer
  bulletin->Write("\r\n");
  EXPECT_EQ(testing::ReadWholeFile(target), "old bulletin\r\n");  // not yet
  bulletin->Commit();
  EXPECT_EQ(testing::ReadWholeFile(target), "new " + std::string(100000, 'x') + "\r\n");
  bulletin.reset();
  EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"podium.0"});
}

TEST_F(ReplacementTest, TemporaryFileLiesBesideTheTarget) {
  const std::string target = dir / "podium.1";
  const auto bulletin = PosixReplacementFile::Begin(target);
  EXPECT_EQ(DirectoryOf(bulletin->temporaryPath()), dir.path());
  EXPECT_TRUE(fs::exists(bulletin->temporaryPath()));
  EXPECT_FALSE(fs::exists(target));
}

TEST_F(ReplacementTest, UncommittedLeavesTheOldFileAndRemovesTheTemporary) {
  const std::string target = dir.Write("podium.0", "old");
  {
    auto bulletin = files.BeginReplace(target);
    bulletin->Write(std::string(200000, 'y'));
  }
  EXPECT_EQ(testing::ReadWholeFile(target), "old");
  EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"podium.0"});
}

TEST_F(ReplacementTest, MissingTargetIsCreated) {
  const std::string target = dir / "podium.2";
  auto bulletin = files.BeginReplace(target);
  bulletin->Write("first");
  bulletin->Commit();
  EXPECT_EQ(testing::ReadWholeFile(target), "first");
}

TEST_F(ReplacementTest, ReplacedFileKeepsItsPermissionBits) {
  const std::string target = dir.Write("podium.0", "old");
  ::chmod(target.c_str(), 0604);
  auto bulletin = files.BeginReplace(target);
  bulletin->Write("new");
  bulletin->Commit();
  EXPECT_EQ(ModeOf(target), 0604u);
}

TEST_F(ReplacementTest, NewFileGetsReadableBitsLessTheUmask) {
  const mode_t previous = ::umask(027);
  auto bulletin = files.BeginReplace(dir / "podium.3");
  bulletin->Write("new");
  bulletin->Commit();
  ::umask(previous);
  EXPECT_EQ(ModeOf(dir / "podium.3"), 0640u);
}

TEST_F(ReplacementTest, SymbolicLinksStayAndTheFileTheyNameIsReplaced) {
  fs::create_directory(dir / "real");
  const std::string realFile = dir.Write("real/BLT1", "old");
  fs::create_symlink(realFile, dir / "absolute");
  fs::create_directory(dir / "links");
  fs::create_symlink("../real/BLT1", dir / "links/relative");
  fs::create_symlink("relative", dir / "links/chain");
  fs::create_symlink("../real/NEW", dir / "links/dangling");

  for (const std::string link : {"absolute", "links/relative", "links/chain"}) {
    auto bulletin = files.BeginReplace(dir / link);
    bulletin->Write("via " + link);
    bulletin->Commit();
    EXPECT_TRUE(fs::is_symlink(dir / link)) << link;
    EXPECT_EQ(testing::ReadWholeFile(realFile), "via " + link);
  }
  auto bulletin = files.BeginReplace(dir / "links/dangling");
  bulletin->Write("made");
  bulletin->Commit();
  EXPECT_TRUE(fs::is_symlink(dir / "links/dangling"));
  EXPECT_EQ(testing::ReadWholeFile(dir / "real/NEW"), "made");
  EXPECT_EQ(NamesIn(dir / "real"), (std::vector<std::string>{"BLT1", "NEW"}));
  EXPECT_EQ(NamesIn(dir / "links"), (std::vector<std::string>{"chain", "dangling", "relative"}));
}

TEST_F(ReplacementTest, TargetsThatCannotBeReplacedFailWithTheirCodes) {
  fs::create_directory(dir / "BULL");
  fs::create_symlink("loop", dir / "loop");
  dir.Write("file", "x");
  struct Case {
    std::string path;
    int code;
  };
  const Case cases[] = {
      {"", kBadFileName},
      {dir / "BULL", kPathFileAccess},
      {dir / "missing/podium.0", kPathNotFound},
      {dir / "file/podium.0", kPathNotFound},
      {"/dev/null", kPathFileAccess},  // renaming over a device would destroy it
      {dir / "loop", kPathFileAccess},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FailureCodeOf([&] { files.BeginReplace(c.path); }), c.code) << c.path;
  }
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(ReplacementTest, WritingAfterCommitIsAnInternalError) {
  auto bulletin = files.BeginReplace(dir / "podium.0");
  bulletin->Commit();
  EXPECT_EQ(FailureCodeOf([&] { bulletin->Write("late"); }), kInternalError);
  EXPECT_EQ(FailureCodeOf([&] { bulletin->Commit(); }), kInternalError);
}

// A small file system mounted for the test (it takes root) and gone after it.
class ScratchMount {
 public:
  ScratchMount(const std::string& where, unsigned long flags) : where_(where) {
    fs::create_directory(where_);
    mounted_ = ::mount("tmpfs", where_.c_str(), "tmpfs", flags, "size=64k") == 0;
  }
  ~ScratchMount() {
    if (mounted_) {
      ::umount(where_.c_str());
    }
  }
  bool mounted() const { return mounted_; }

 private:
  std::string where_;
  bool mounted_ = false;
};

TEST_F(ReplacementTest, FullDiskIsDiskFullAndKeepsTheOldFile) {
  ScratchMount disk(dir / "small", 0);
  if (!disk.mounted()) {
    GTEST_SKIP() << "cannot mount a small tmpfs here (needs root): disk full not shown";
  }
  const std::string target = dir.Write("small/podium.0", "old");
  ASSERT_EQ(testing::ReadWholeFile(target), "old");
  const int code = FailureCodeOf([&] {
    auto bulletin = files.BeginReplace(target);
    for (int i = 0; i < 100; ++i) {
      bulletin->Write(std::string(4096, 'z'));
    }
    bulletin->Commit();
  });
  EXPECT_EQ(code, kDiskFull);
  EXPECT_EQ(testing::ReadWholeFile(target), "old");
  EXPECT_EQ(NamesIn(dir / "small"), std::vector<std::string>{"podium.0"});
}

TEST_F(ReplacementTest, ReadOnlyFileSystemIsRefused) {
  ScratchMount disk(dir / "readonly", MS_RDONLY);
  if (!disk.mounted()) {
    GTEST_SKIP() << "cannot mount a read-only tmpfs here (needs root): refusal not shown";
  }
  EXPECT_EQ(FailureCodeOf([&] { files.BeginReplace(dir / "readonly/podium.0"); }), kPathFileAccess);
}

}  // namespace
}  // namespace podium
