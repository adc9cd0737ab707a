#include "bulletin/bulletin_file.h"

#include <gtest/gtest.h>

#include "bulletin/testing/publish_test_support.h"
#include "platform/run_failure.h"
#include "platform/testing/doubles.h"

namespace podium {
namespace {

using testing::Publish;

TEST(BulletinFileTest, PiecesReachTheFileInOrder) {
  testing::MemoryFileSystem files;
  {
    BulletinFile file(files, "BULL");
    file.Write("( 1)");
    file.Write("row");
    file.Write(kLineEnd);
    file.Write(kLineEnd);
    Publish(file);
  }
  EXPECT_EQ(files.files.at("BULL"), "( 1)row\r\n\r\n");
}

TEST(BulletinFileTest, UncommittedFileLeavesTheTargetAsItWas) {
  testing::MemoryFileSystem files;
  files.files["BULL"] = "old";
  {
    BulletinFile file(files, "BULL");
    file.Write(std::string(20000, 'x'));
    EXPECT_EQ(files.pendingReplacements, 1);
  }
  EXPECT_EQ(files.files.at("BULL"), "old");
  EXPECT_TRUE(files.commits.empty());
  EXPECT_EQ(files.pendingReplacements, 0);
}

TEST(BulletinFileTest, FullDiskFailsAtTheWriteThatMeetsIt) {
  testing::MemoryFileSystem files;
  files.LimitWrites(100);
  BulletinFile file(files, "BULL");
  // These 50 bytes fit the limit of 100; the next 51 would make 101.
  file.Write(std::string(50, 'x'));
  try {
    file.Write(std::string(51, 'x'));
    FAIL() << "no failure";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.code(), kDiskFull);
  }
}

}  // namespace
}  // namespace podium
