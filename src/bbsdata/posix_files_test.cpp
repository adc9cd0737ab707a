// The readers on the real file system: a missing BBS file is reported and
// never created, and the files are read as they lie on disk.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "bbsdata/info_file_reader.h"
#include "bbsdata/testing/reader_test_support.h"
#include "bbsdata/users_file_reader.h"
#include "platform/posix/file_system.h"

namespace podium {
namespace {

namespace fs = std::filesystem;
using testing::FailureCodeOf;

// Gives each test its own empty directory on disk, so that a file created by mistake can be
// detected with Empty().
class PosixFilesTest : public ::testing::Test {
 protected:
  PosixFilesTest() {
    std::random_device entropy;
    // Two random numbers in the name keep test processes running at the same time out of each
    // other's directory.
    dir_ = fs::temp_directory_path() /
           ("podium-bbsdata-" + std::to_string(entropy()) + std::to_string(entropy()));
    fs::create_directories(dir_);
  }
  ~PosixFilesTest() override {
    std::error_code ignored;
    // The overload with an error code does not throw on a failed removal, which in a destructor
    // would end the program.
    fs::remove_all(dir_, ignored);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  bool Empty() const { return fs::is_empty(dir_); }

  PosixFileSystem files;
  fs::path dir_;
};

TEST_F(PosixFilesTest, MissingFilesAreFileNotFoundAndNothingIsCreated) {
  EXPECT_EQ(FailureCodeOf([&] { UsersFileReader(files, Path("USERS")); }), kFileNotFound);
  bool opened = false;
  EXPECT_EQ(
      FailureCodeOf([&] { ReadInfoHeader(files, Path("USERS.INF"), [&] { opened = true; }); }),
      kFileNotFound);
  EXPECT_FALSE(opened);
  EXPECT_EQ(FailureCodeOf([&] {
              OpenInfoRecords(files, Path("USERS.INF"), {0, 100});
            }),
            kFileNotFound);
  EXPECT_TRUE(Empty());
  // Here the directory NO is missing too, which has a failure code of its own.
  EXPECT_EQ(FailureCodeOf([&] { UsersFileReader(files, Path("NO/USERS")); }), kPathNotFound);
  EXPECT_TRUE(Empty());
}

TEST_F(PosixFilesTest, ReadOnlyFilesReadAsTheyLieOnDisk) {
  std::string users(1000, ' ');
  // Records are 400 bytes long, so offset 400 is the start of record 2, and 1000 / 400 gives the
  // count of 2.5.
  users.replace(400, 6, "SECOND");
  // The temporary stream closes at the end of this statement, so the bytes are written out before
  // the reader opens the file.
  std::ofstream(Path("USERS"), std::ios::binary) << users;
  fs::permissions(Path("USERS"), fs::perms::owner_read | fs::perms::group_read);
  UsersFileReader reader(files, Path("USERS"));
  EXPECT_EQ(reader.recordCount(), 2.5);
  EXPECT_EQ(reader.Read(2).nameText().substr(0, 6), "SECOND");
  EXPECT_EQ(fs::file_size(Path("USERS")), 1000u);
}

}  // namespace
}  // namespace podium
