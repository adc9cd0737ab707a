#include "bulletin/bulletin_file.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/run_failure.h"
#include "bulletin/publish_test_support.h"
#include "platform/testing/doubles.h"

namespace podium {
namespace {

using testing::Publish;

// Counts the writes that reach each replacement file.
class CountingFileSystem : public testing::MemoryFileSystem {
 public:
  std::unique_ptr<ReplacementFile> BeginReplace(const std::string& path,
                                                std::string_view label = {}) override {
    class Counted : public ReplacementFile {
     public:
      Counted(std::unique_ptr<ReplacementFile> inner, std::vector<std::size_t>& sizes)
          : inner_(std::move(inner)), sizes_(sizes) {}
      void Write(std::string_view bytes) override {
        sizes_.push_back(bytes.size());
        inner_->Write(bytes);
      }
      std::string Seal() override { return inner_->Seal(); }
      void KeepOld() override { inner_->KeepOld(); }
      void Install() override { inner_->Install(); }
      void SyncDirectory() override { inner_->SyncDirectory(); }
      void PutBack() override { inner_->PutBack(); }
      void DropOld() override { inner_->DropOld(); }
      const std::string& path() const override { return inner_->path(); }

     private:
      std::unique_ptr<ReplacementFile> inner_;
      std::vector<std::size_t>& sizes_;
    };
    return std::make_unique<Counted>(MemoryFileSystem::BeginReplace(path, label), writeSizes);
  }

  std::vector<std::size_t> writeSizes;
};

TEST(BulletinFileTest, SmallPiecesReachTheFileInFewLargeWrites) {
  CountingFileSystem files;
  std::string expected;
  {
    BulletinFile file(files, "BULL");
    for (int i = 0; i < 2000; ++i) {
      file.Write("( 1)");
      file.WriteLine("row");
      expected += "( 1)row\r\n";
    }
    Publish(file);
  }
  EXPECT_EQ(files.files.at("BULL"), expected);
  ASSERT_FALSE(files.writeSizes.empty());
  EXPECT_LE(files.writeSizes.size(), expected.size() / 4096 + 1);
  for (std::size_t i = 0; i + 1 < files.writeSizes.size(); ++i) {
    EXPECT_GE(files.writeSizes[i], 4096u);
  }
}

TEST(BulletinFileTest, UncommittedFileLeavesTheTargetAsItWas) {
  testing::MemoryFileSystem files;
  files.files["BULL"] = "old";
  {
    BulletinFile file(files, "BULL");
    file.WriteLine(std::string(20000, 'x'));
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
  file.Write(std::string(200, 'x'));  // still in the buffer
  try {
    file.Flush();
    FAIL() << "no failure";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.code(), kDiskFull);
  }
}

}  // namespace
}  // namespace podium
