#include "platform/windows/replacement_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/run_failure.h"
#include "platform/windows/file_system.h"
#include "platform/windows/testing/test_support.h"

namespace podium {
namespace {

using testing::FailureCodeOf;
using testing::OpenAs;
using testing::ReadWholeFile;

// Every step of publishing one file, as the publish sequence runs them.
void Commit(ReplacementFile& file, bool sealed = false) {
  if (!sealed) {
    static_cast<void>(file.Seal());
  }
  // Outside the try block, because a KeepOld that throws has kept nothing and there is nothing to
  // put back.
  file.KeepOld();
  try {
    file.Install();
  } catch (...) {
    // The old file may have been moved aside, so it is restored before the error goes on to the
    // test.
    file.PutBack();
    throw;
  }
  file.SyncDirectory();
  file.DropOld();
}

class WindowsReplacementFileTest : public ::testing::Test {
 protected:
  testing::ScratchDirectory dir;
  WindowsFileSystem files;
};

TEST_F(WindowsReplacementFileTest, CommitReplacesAnExistingBulletin) {
  const std::string bulletin = dir.Write("PODIUM.BLT", "old bulletin, longer than the new one");
  auto file = files.BeginReplace(bulletin);
  file->Write("new ");
  file->Write(std::string(100'000, 'x'));  // more than one buffer
  // Read both before and after Seal: neither writing nor sealing may touch the target, only
  // Install.
  EXPECT_EQ(ReadWholeFile(bulletin), "old bulletin, longer than the new one");
  static_cast<void>(file->Seal());
  EXPECT_EQ(ReadWholeFile(bulletin), "old bulletin, longer than the new one");
  // Passes true because a second Seal would throw.
  Commit(*file, true);
  EXPECT_EQ(ReadWholeFile(bulletin), "new " + std::string(100'000, 'x'));
  file.reset();
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"PODIUM.BLT"});
}

TEST_F(WindowsReplacementFileTest, MissingBulletinIsCreated) {
  auto file = files.BeginReplace(dir / "podium.0");
  file->Write("table\r\n");
  Commit(*file);
  EXPECT_EQ(ReadWholeFile(dir / "podium.0"), "table\r\n");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"podium.0"});
}

// Covers both ways to give up: the first file is sealed and so already closed, the second is still
// open when its destructor deletes it.
TEST_F(WindowsReplacementFileTest, UncommittedFileLeavesTheBulletinAsItWas) {
  const std::string bulletin = dir.Write("podium.1", "earlier run");
  {
    auto file = files.BeginReplace(bulletin);
    file->Write("half a bulletin");
    static_cast<void>(file->Seal());
  }
  {
    auto file = files.BeginReplace(dir / "podium.2");
    file->Write("never committed");
  }
  EXPECT_EQ(ReadWholeFile(bulletin), "earlier run");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"podium.1"});
}

TEST_F(WindowsReplacementFileTest, FailuresCarryTheirCodes) {
  std::filesystem::create_directory(dir / "BLT");
  EXPECT_EQ(FailureCodeOf([&] { files.BeginReplace(dir / "BLT"); }), kPathFileAccess);
  EXPECT_EQ(FailureCodeOf([&] { files.BeginReplace(dir / "NODIR\\PODIUM.BLT"); }), kPathNotFound);
  EXPECT_EQ(FailureCodeOf([&] { files.BeginReplace(""); }), kBadFileName);

  auto file = files.BeginReplace(dir / "podium.3");
  Commit(*file);
  // The file is sealed and installed by now, so Write is refused by the first flag and Install by
  // the second.
  EXPECT_EQ(FailureCodeOf([&] { file->Write("late"); }), kInternalError);
  EXPECT_EQ(FailureCodeOf([&] { file->Install(); }), kInternalError);
}

TEST_F(WindowsReplacementFileTest, BulletinHeldOpenByANodeIsNotReplaced) {
  const std::string bulletin = dir.Write("PODIUM.BLT", "being read by a caller");
  auto file = files.BeginReplace(bulletin);
  file->Write("new");
  {
    // The handle shares reading and writing but not deleting, so the file cannot be renamed over.
    // The refusal must come out as permission denied, not as a path access error.
    const UniqueHandle node = OpenAs(bulletin, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(node.valid());
    EXPECT_EQ(FailureCodeOf([&] { Commit(*file); }), kPermissionDenied);
  }
  EXPECT_EQ(ReadWholeFile(bulletin), "being read by a caller");
  // Runs after the node's handle has closed. A hard link that could not be deleted while the node
  // held the file is removed by this destructor.
  file.reset();
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"PODIUM.BLT"});
}

// One target exists and the other does not, so the two objects take different branches of PutBack:
// the first moves its kept file back, the second has none and deletes what it installed.
TEST_F(WindowsReplacementFileTest, PutBackRestoresTheOldFileOrRemovesANewOne) {
  const std::string old = dir.Write("podium.0", "old");
  auto replaced = files.BeginReplace(old);
  auto created = files.BeginReplace(dir / "podium.1");
  for (ReplacementFile* file : {replaced.get(), created.get()}) {
    file->Write("new");
    static_cast<void>(file->Seal());
    file->KeepOld();
    file->Install();
  }
  EXPECT_EQ(ReadWholeFile(old), "new");
  replaced->PutBack();
  created->PutBack();
  // The destructors run before the directory is listed, so they too are shown to leave the
  // restored file alone.
  replaced.reset();
  created.reset();
  EXPECT_EQ(ReadWholeFile(old), "old");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"podium.0"});
}

TEST_F(WindowsReplacementFileTest, OutputsAreKnownByTheirFileAndTheirEntryWithoutCase) {
  const std::string bulletin = dir.Write("PODIUM.BLT", "x");
  const FileIdentity upper = files.IdentifyOutput(bulletin);
  const FileIdentity lower = files.IdentifyOutput(dir / "podium.blt");
  EXPECT_TRUE(upper.Meets(lower));
  const FileIdentity missing = files.IdentifyOutput(dir / "podium.0");
  EXPECT_FALSE(missing.exists);
  // Neither name exists, so there is no file to compare and the match has to come from the
  // directory entry, ignoring case.
  EXPECT_TRUE(missing.Meets(files.IdentifyOutput(dir / "PODIUM.0")));
  EXPECT_FALSE(missing.Meets(upper));
  const std::optional<FileIdentity> input = files.IdentifyInput(bulletin);
  ASSERT_TRUE(input.has_value());
  // An input and an output that name the same file must also be recognised as one.
  EXPECT_TRUE(upper.Meets(*input));
}

// A live replacement's files outlive every cleanup beside them, even one that
// takes any age for a dead run's (so the age rule alone cannot save them): the
// temporary file, written and sealed, and the kept old file once the new one is
// in place, where losing it leaves nothing to put back. A dead run's file beside
// them goes, and only once it is old enough.
TEST_F(WindowsReplacementFileTest, TheCleanupLeavesALiveRunsFilesAndRemovesADeadRunsOnly) {
  const std::string bulletin = dir.Write("podium.0", "old");
  const std::string dead = dir.Write(".podium.0.podium-new-dead01", "a killed run's");
  auto live = WindowsReplacementFile::Begin(bulletin);
  live->Write("new");
  static_cast<void>(live->Seal());
  const std::vector<std::string> sealed = dir.Names();
  ASSERT_EQ(sealed.size(), 3u) << "the bulletin, the dead file and the temporary";

  RemoveStaleTemporariesOf(bulletin);  // the dead file is new: it may be a live run's
  EXPECT_EQ(dir.Names(), sealed);
  RemoveStaleTemporariesOf(bulletin, 0);
  std::vector<std::string> expected = sealed;
  std::erase(expected, ".podium.0.podium-new-dead01");
  EXPECT_EQ(dir.Names(), expected);

  live->KeepOld();
  live->Install();
  const std::vector<std::string> installed = dir.Names();
  ASSERT_EQ(installed.size(), 2u) << "the new bulletin and the kept old one";
  RemoveStaleTemporariesOf(bulletin, 0);
  EXPECT_EQ(dir.Names(), installed);
  live->PutBack();
  EXPECT_EQ(ReadWholeFile(bulletin), "old");
  live.reset();
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"podium.0"});
}

// One run at a time holds the lock beside the combined bulletin; the empty lock
// file stays when it goes.
TEST_F(WindowsReplacementFileTest, TheRunLockHasOneHolderAtATime) {
  const std::string bulletin = dir.Write("PODIUM.BLT", "old");
  {
    const auto held = files.LockOutputs(bulletin, "Bull (podium.cfg line 20)");
    try {
      files.LockOutputs(bulletin, "Bull (podium.cfg line 20)");
      ADD_FAILURE() << "locked twice";
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.code(), kPathFileAccess);
      EXPECT_TRUE(
          std::string(failure.what()).ends_with(": another run is publishing these bulletins"))
          << failure.what();
    }
  }
  EXPECT_NO_THROW(files.LockOutputs(bulletin));
  EXPECT_EQ(ReadWholeFile(dir / ".PODIUM.BLT.podium-lock"), "");
  EXPECT_EQ(ReadWholeFile(bulletin), "old");
}

TEST(DirectoryPartOfTest, KeepsDriveAndSeparators) {
  EXPECT_EQ(DirectoryPartOf("C:\\PCB\\PODIUM.BLT"), "C:\\PCB\\");
  EXPECT_EQ(DirectoryPartOf("C:/PCB/PODIUM.BLT"), "C:/PCB/");
  // A path with a drive but no slash is cut after the colon; adding a slash would point to the
  // drive's root instead of its current directory.
  EXPECT_EQ(DirectoryPartOf("C:PODIUM.BLT"), "C:");
  EXPECT_EQ(DirectoryPartOf("PODIUM.BLT"), "");
}

}  // namespace
}  // namespace podium
