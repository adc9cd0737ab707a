#include "run/shortened_path.h"

#include <gtest/gtest.h>

namespace podium {
namespace {

TEST(ShortenedPath, FitsTheWidthKeepingTheFileName) {
  struct Case {
    const char* path;
    std::size_t width;
    const char* shown;
  };
  const Case cases[] = {
      {"USERS", 10, "USERS"},
      {"/bbs/main/USERS", 15, "/bbs/main/USERS"},  // exactly fits
      {"/bbs/main/USERS", 14, ".../main/USERS"},
      {"/bbs/main/USERS", 13, ".../USERS"},  // no directory name shown cut
      {"/bbs/main/USERS", 9, ".../USERS"},
      {"/bbs/main/USERS", 8, "...USERS"},  // the name, without its separator
      {"/bbs/main/USERS", 6, "...ERS"},    // the name's start goes too
      {"C:\\PCB\\MAIN\\USERS", 12, "...\\USERS"},
      {"C:\\PCB\\MAIN\\USERS", 14, "...\\MAIN\\USERS"},
      {"A_VERY_LONG_FILE_NAME", 10, "...LE_NAME"},
      {"/bbs/USERS", 3, "ERS"},
      {"/bbs/USERS", 0, ""},
  };
  for (const Case& c : cases) {
    const std::string shown = ShortenedPath(c.path, c.width);
    EXPECT_EQ(shown, c.shown) << c.path << " in " << c.width;
    EXPECT_LE(shown.size(), c.width) << c.path;
  }
}

}  // namespace
}  // namespace podium
