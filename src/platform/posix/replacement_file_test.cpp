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
#include "platform/posix/testing/test_support.h"
#include "platform/replacement_names.h"
#include "platform/run_failure.h"

namespace podium {
namespace {

namespace fs = std::filesystem;

using testing::FailureCodeOf;

// The names in `dir`, so a test can see that no temporary file was left.
std::vector<std::string> NamesIn(const std::string& dir) {
  // The iterator leaves out "." and ".." but not other names with a leading dot, so temporary and
  // kept files do show up here. It promises no order, hence the sort before comparing.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Every step of publishing one file, as the publish sequence runs them.
void Commit(ReplacementFile& file) {
  // The order matters: KeepOld and Install throw on an unsealed file, and DropOld comes last
  // because it gives up the copy that PutBack would need. The text Seal returns, about an owner
  // that could not be kept, is ignored here.
  static_cast<void>(file.Seal());
  file.KeepOld();
  file.Install();
  file.SyncDirectory();
  file.DropOld();
}

mode_t ModeOf(const std::string& path) {
  // Stays zeroed if stat fails, so a missing file gives mode 0 and fails the comparison.
  struct stat status {};
  ::stat(path.c_str(), &status);
  return status.st_mode & 07777;
}

// Gives each test its own scratch directory, which outlives the replacement files the test body
// creates in it.
class ReplacementTest : public ::testing::Test {
 protected:
  testing::ScratchDirectory dir;
  PosixFileSystem files;
};

TEST_F(ReplacementTest, SealedFileStaysOutOfSightUntilItsCommit) {
  const std::string target = dir.Write("podium.1", "old\r\n");
  auto bulletin = files.BeginReplace(target);
  bulletin->Write("new\r\n");
  static_cast<void>(bulletin->Seal());
  EXPECT_EQ(testing::ReadWholeFile(target), "old\r\n");
  // Seal has already synced the bytes, so a later Write must throw rather than buffer data that
  // would never reach the file.
  EXPECT_EQ(FailureCodeOf([&] { bulletin->Write("more"); }), kInternalError);
  bulletin->KeepOld();
  bulletin->Install();
  bulletin->DropOld();
  EXPECT_EQ(testing::ReadWholeFile(target), "new\r\n");
  // DropOld has removed the second name that KeepOld gave the old file, and Install has renamed
  // the temporary away, so one name is left.
  EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"podium.1"});
}

// Nothing was kept or installed when the object dies, so its destructor has only the temporary to
// unlink.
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
  Commit(*bulletin);
  EXPECT_EQ(testing::ReadWholeFile(target), "new " + std::string(100000, 'x') + "\r\n");
  // Runs the destructor before the listing: once installed, it must leave the target alone.
  bulletin.reset();
  EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"podium.0"});
}

TEST_F(ReplacementTest, TemporaryFileLiesBesideTheTarget) {
  const std::string target = dir / "podium.1";
  // Begun through the class itself, because the test needs the concrete type's temporaryName().
  // The file exists before any Write, as Begin creates it exclusively to claim the name.
  const auto bulletin = PosixReplacementFile::Begin(target);
  EXPECT_TRUE(fs::exists(dir / bulletin->temporaryName()));
  EXPECT_TRUE(bulletin->temporaryName().starts_with(".podium.1.podium-new-"));
  EXPECT_FALSE(fs::exists(target));
}

// Here the object dies unsealed, after more data than in the commit test above.
TEST_F(ReplacementTest, UncommittedLeavesTheOldFileAndRemovesTheTemporary) {
  const std::string target = dir.Write("podium.0", "old");
  {
    auto bulletin = files.BeginReplace(target);
    bulletin->Write(std::string(200000, 'y'));
  }
  EXPECT_EQ(testing::ReadWholeFile(target), "old");
  EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"podium.0"});
}

// With no old file, KeepOld returns without keeping anything and DropOld has nothing to remove.
TEST_F(ReplacementTest, MissingTargetIsCreated) {
  const std::string target = dir / "podium.2";
  auto bulletin = files.BeginReplace(target);
  bulletin->Write("first");
  Commit(*bulletin);
  EXPECT_EQ(testing::ReadWholeFile(target), "first");
}

// 0604 is a telling choice: 0644 less a umask of 022, 027 or 077 gives 0644, 0640 or 0600, so only
// copying the old bits can pass.
TEST_F(ReplacementTest, ReplacedFileKeepsItsPermissionBits) {
  const std::string target = dir.Write("podium.0", "old");
  ::chmod(target.c_str(), 0604);
  auto bulletin = files.BeginReplace(target);
  bulletin->Write("new");
  Commit(*bulletin);
  EXPECT_EQ(ModeOf(target), 0604u);
}

TEST_F(ReplacementTest, NewFileGetsReadableBitsLessTheUmask) {
  // The umask belongs to the whole process and acts when the temporary is created, so it is set
  // before BeginReplace and put back before the check. 0644 less 027 is 0640.
  const mode_t previous = ::umask(027);
  auto bulletin = files.BeginReplace(dir / "podium.3");
  bulletin->Write("new");
  Commit(*bulletin);
  ::umask(previous);
  EXPECT_EQ(ModeOf(dir / "podium.3"), 0640u);
}

// A run's files stay while it lives, through any later cleanup beside them
// (the next replacement's, or one of a whole other run): the temporary file and
// the kept old one are held by the run's own descriptors, at the moment between
// keeping the old file and installing the new one, where a cleanup that took
// them for a dead run's would leave the run with nothing to install.
TEST_F(ReplacementTest, ALiveReplacementsFilesOutliveEveryCleanupBesideThem) {
  const std::string target = dir.Write("podium.0", "old");
  auto live = PosixReplacementFile::Begin(target);
  live->Write("new");
  static_cast<void>(live->Seal());
  live->KeepOld();
  const std::vector<std::string> during = NamesIn(dir.path());
  ASSERT_EQ(during.size(), 3u);  // the target, the temporary and the kept old file

  files.TidyDeadRunCopies(target);
  auto next = PosixReplacementFile::Begin(target);
  next.reset();
  EXPECT_EQ(NamesIn(dir.path()), during);
  live->Install();
  live->SyncDirectory();
  live->DropOld();
  EXPECT_EQ(testing::ReadWholeFile(target), "new");
  live.reset();
  EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"podium.0"});
}

// A file just installed by a live run may be what another replacement keeps as
// its old file: both go on.
TEST_F(ReplacementTest, AFileJustInstalledByALiveReplacementCanBeKeptByAnother) {
  const std::string target = dir.Write("podium.1", "old");
  auto first = PosixReplacementFile::Begin(target);
  first->Write("first");
  Commit(*first);
  auto second = PosixReplacementFile::Begin(target);
  second->Write("second");
  Commit(*second);
  EXPECT_EQ(testing::ReadWholeFile(target), "second");
}

// Beside a bulletin and its topic files of long names (NAME, NAME.0 ...), the
// cleanup for NAME takes no dead file of NAME.0's for its own: a kept old
// NAME.0 is not put back as NAME, and NAME.0's temporary is not removed.
TEST_F(ReplacementTest, CleanupTakesOnlyTheFilesOfItsOwnTargetWhateverTheNamesLengths) {
  for (const std::size_t length : {190, 199, 200, 201, 230, 250}) {
    SCOPED_TRACE(length);
    testing::ScratchDirectory here;
    const std::string name(length, 'W');
    const std::string topic = name + ".0";
    const std::string deadKept = replacement_names::Prefix(topic) + "old-AbC123";
    const std::string deadNew = replacement_names::Prefix(topic) + "new-AbC123";
    here.Write(deadKept, "topic file");
    here.Write(deadNew, "half a topic file");
    files.TidyDeadRunCopies(here / name);
    auto bulletin = files.BeginReplace(here / name);
    EXPECT_FALSE(fs::exists(here / name));
    EXPECT_TRUE(fs::exists(here / deadKept));
    EXPECT_TRUE(fs::exists(here / deadNew));
    bulletin->Write("bulletin");
    Commit(*bulletin);
    bulletin.reset();
    EXPECT_EQ(testing::ReadWholeFile(here / name), "bulletin");
    // Their own target's cleanup takes them: the kept one back, the other away.
    files.TidyDeadRunCopies(here / topic);
    EXPECT_EQ(NamesIn(here.path()), (std::vector<std::string>{name, topic}));
    EXPECT_EQ(testing::ReadWholeFile(here / topic), "topic file");
  }
}

TEST_F(ReplacementTest, SymbolicLinksStayAndTheFileTheyNameIsReplaced) {
  fs::create_directory(dir / "real");
  const std::string realFile = dir.Write("real/BLT1", "old");
  fs::create_symlink(realFile, dir / "absolute");
  fs::create_directory(dir / "links");
  fs::create_symlink("../real/BLT1", dir / "links/relative");
  fs::create_symlink("relative", dir / "links/chain");
  fs::create_symlink("real", dir / "realdir");

  // Covers an absolute link, a relative one, a link to a link, and a link in the directory part.
  // Relative targets count from the link's own directory: "links/relative" leads to
  // "links/../real/BLT1". Each pass writes its own link's name, so bytes from an earlier pass
  // cannot satisfy a later one.
  for (const std::string link : {"absolute", "links/relative", "links/chain", "realdir/BLT1"}) {
    auto bulletin = files.BeginReplace(dir / link);
    bulletin->Write("via " + link);
    Commit(*bulletin);
    EXPECT_EQ(testing::ReadWholeFile(realFile), "via " + link);
  }
  EXPECT_TRUE(fs::is_symlink(dir / "links/chain"));
  // Temporary and kept files are made beside the real file, not beside the link, so this is where
  // leftovers would lie.
  EXPECT_EQ(NamesIn(dir / "real"), (std::vector<std::string>{"BLT1"}));
}

TEST_F(ReplacementTest, LinkToNothingIsNeverFollowedToCreateAFile) {
  fs::create_directory(dir / "real");
  fs::create_symlink("real/NEW", dir / "dangling");
  fs::create_symlink("real/missing/NEW", dir / "danglingDirectory");
  EXPECT_EQ(FailureCodeOf([&] { files.BeginReplace(dir / "dangling"); }), kPathFileAccess);
  EXPECT_EQ(FailureCodeOf([&] { files.IdentifyOutput(dir / "dangling"); }), kPathFileAccess);
  // Only failure is required here, not a particular code, because the missing part is a directory
  // inside the link's target.
  EXPECT_NE(FailureCodeOf([&] { files.BeginReplace(dir / "danglingDirectory"); }), 0);
  EXPECT_EQ(NamesIn(dir / "real"), std::vector<std::string>{});
}

// A directory where anyone may plant links (sticky and world-writable, as /tmp):
// a link there is followed only when it is ours or the directory owner's.
TEST_F(ReplacementTest, LinksPlantedByOthersInAStickyWorldWritableDirectoryAreRefused) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "needs root to give links to other users: planted links not shown";
  }
  const std::string secret = dir.Write("secret", "root only");
  fs::create_directory(dir / "public");
  ::chmod((dir / "public").c_str(), 01777);
  fs::create_directory(dir / "public/sub");
  fs::create_symlink(secret, dir / "public/theirs");
  fs::create_symlink("sub", dir / "public/theirsDirectory");
  fs::create_symlink(secret, dir / "public/mine");
  constexpr uid_t kOther = 65534;
  // lchown changes the link itself; chown would follow it and give away the secret file instead.
  ASSERT_EQ(::lchown((dir / "public/theirs").c_str(), kOther, kOther), 0);
  ASSERT_EQ(::lchown((dir / "public/theirsDirectory").c_str(), kOther, kOther), 0);

  // Any link on the path counts, not only the last name.
  for (const std::string path : {"public/theirs", "public/theirsDirectory/podium.0"}) {
    EXPECT_EQ(FailureCodeOf([&] { files.BeginReplace(dir / path); }), kPathFileAccess) << path;
    EXPECT_EQ(FailureCodeOf([&] { files.IdentifyOutput(dir / path); }), kPathFileAccess) << path;
  }
  EXPECT_EQ(testing::ReadWholeFile(secret), "root only");
  // The detail names the setting, the path and the link that was refused.
  try {
    files.BeginReplace(dir / "public/theirs", "Bull (podium.cfg line 20)");
    ADD_FAILURE() << "followed";
  } catch (const RunFailure& failure) {
    const std::string detail = failure.what();
    // Searching backwards from position 0 can match only at the start, so this tests that the
    // detail begins with the label and path.
    EXPECT_EQ(detail.rfind("Bull (podium.cfg line 20): " + dir / "public/theirs" + ": ", 0), 0u)
        << detail;
    EXPECT_NE(detail.find("\"theirs\" (owner 65534)"), std::string::npos) << detail;
  }

  // Our own link is followed; so is another's once the directory is not sticky.
  auto mine = files.BeginReplace(dir / "public/mine");
  mine->Write("ours");
  Commit(*mine);
  // The secret file now holds the new bytes: the link belongs to the effective user, so it was
  // followed even in the sticky directory.
  EXPECT_EQ(testing::ReadWholeFile(secret), "ours");
  ::chmod((dir / "public").c_str(), 0777);
  auto theirs = files.BeginReplace(dir / "public/theirs");
  theirs->Write("not sticky");
  Commit(*theirs);
  EXPECT_EQ(testing::ReadWholeFile(secret), "not sticky");
}

// Takes both ways back after Install: the kept old file is renamed over the new one, while a
// target that had no earlier version is simply removed.
TEST_F(ReplacementTest, PutBackRestoresTheOldFileOrRemovesANewOne) {
  const std::string old = dir.Write("podium.0", "old");
  auto replaced = files.BeginReplace(old);
  auto created = files.BeginReplace(dir / "podium.1");
  for (ReplacementFile* file : {replaced.get(), created.get()}) {
    file->Write("new");
    static_cast<void>(file->Seal());
    file->KeepOld();
    file->Install();
  }
  EXPECT_EQ(testing::ReadWholeFile(old), "new");
  replaced->PutBack();
  created->PutBack();
  // Destroyed before the checks, so that a destructor undoing the put-back would be noticed.
  replaced.reset();
  created.reset();
  EXPECT_EQ(testing::ReadWholeFile(old), "old");
  EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"podium.0"});
}

TEST_F(ReplacementTest, AReplacedFileKeepsItsOwnerAndGroup) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "needs root to own files as another user: owner keeping not shown";
  }
  const std::string target = dir.Write("podium.0", "old");
  ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
  ::chmod(target.c_str(), 0640);
  auto bulletin = files.BeginReplace(target);
  bulletin->Write("new");
  // An empty result means owner and group were both handed over. Seal sets the owner before the
  // mode, so the 0640 checked below also shows that the mode survived the change of owner.
  EXPECT_EQ(bulletin->Seal(), "");
  bulletin->KeepOld();
  bulletin->Install();
  bulletin->DropOld();
  struct stat status {};
  ASSERT_EQ(::stat(target.c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, 65534u);
  EXPECT_EQ(status.st_gid, 65534u);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
}

TEST_F(ReplacementTest, TargetsThatCannotBeReplacedFailWithTheirCodes) {
  fs::create_directory(dir / "BULL");
  fs::create_symlink("loop", dir / "loop");
  dir.Write("file", "x");
  struct Case {
    std::string path;
    int code;
  };
  // A plain file used as a directory counts as a path not found, like a missing directory. The
  // link named "loop" points to itself, so resolving it must give up with a failure instead of
  // going round forever.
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

// After a commit the file is both sealed and installed; Write refuses because of the first,
// Install because of the second.
TEST_F(ReplacementTest, WritingAfterCommitIsAnInternalError) {
  auto bulletin = files.BeginReplace(dir / "podium.0");
  Commit(*bulletin);
  EXPECT_EQ(FailureCodeOf([&] { bulletin->Write("late"); }), kInternalError);
  EXPECT_EQ(FailureCodeOf([&] { bulletin->Install(); }), kInternalError);
}

// A small file system mounted for the test (it takes root) and gone after it.
class ScratchMount {
 public:
  ScratchMount(const std::string& where, unsigned long flags) : where_(where) {
    fs::create_directory(where_);
    // A failed mount is remembered rather than thrown, so the test can skip itself and the
    // destructor unmounts only what was mounted.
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
  // Declared in the test body, so it is unmounted before the fixture removes the scratch directory
  // around it.
  ScratchMount disk(dir / "small", 0);
  if (!disk.mounted()) {
    GTEST_SKIP() << "cannot mount a small tmpfs here (needs root): disk full not shown";
  }
  const std::string target = dir.Write("small/podium.0", "old");
  ASSERT_EQ(testing::ReadWholeFile(target), "old");
  const int code = FailureCodeOf([&] {
    // Lives inside the lambda, so unwinding closes and removes the temporary before the names are
    // listed and before the unmount, which an open file would block.
    auto bulletin = files.BeginReplace(target);
    // 100 writes of 4096 bytes make 409600, far beyond the 64k mounted. The failure may come from
    // a Write or from the flush in Seal; both report a full disk, and both come before the old
    // file is touched.
    for (int i = 0; i < 100; ++i) {
      bulletin->Write(std::string(4096, 'z'));
    }
    Commit(*bulletin);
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
  // The refusal must come from BeginReplace itself, before the caller has produced any bytes.
  EXPECT_EQ(FailureCodeOf([&] { files.BeginReplace(dir / "readonly/podium.0"); }), kPathFileAccess);
}

}  // namespace
}  // namespace podium
