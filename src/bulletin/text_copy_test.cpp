#include "bulletin/text_copy.h"

#include <gtest/gtest.h>

#include "bulletin/testing/publish_test_support.h"
#include "platform/run_failure.h"
#include "platform/testing/doubles.h"

namespace podium {
namespace {

using testing::Publish;

class TextCopyTest : public ::testing::Test {
 protected:
  // The bytes CopyTextFile appends for a header file holding `content`.
  std::string Copied(const std::string& content) {
    files.files["HEADER"] = content;
    BulletinFile bulletin(files, "BULL");
    // The marks on both sides show where the copy begins and ends: an empty header must give "<>",
    // and a stray byte at either edge would be seen.
    bulletin.Write("<");
    CopyTextFile(files, "HEADER", bulletin);
    bulletin.Write(">");
    Publish(bulletin);
    return files.files.at("BULL");
  }

  testing::MemoryFileSystem files;
};

TEST_F(TextCopyTest, EveryLineEndsWithCarriageReturnAndLineFeed) {
  // In the case with line feeds only, no carriage return ends the line, so all three line feeds
  // stay and a single line end is added after them.
  const struct {
    const char* name;
    std::string content;
    std::string copied;
  } cases[] = {
      {"dos lines", "one\r\ntwo\r\n", "<one\r\ntwo\r\n>"},
      {"missing last line end", "one\r\ntwo", "<one\r\ntwo\r\n>"},
      {"bare carriage returns", "one\rtwo\r", "<one\r\ntwo\r\n>"},
      {"empty lines", "\r\n\r\nx\r\n", "<\r\n\r\nx\r\n>"},
      {"empty file", "", "<>"},
      {"ctrl-z ends the file", "one\r\ntw\x1Ao\r\nthree\r\n", "<one\r\ntw\r\n>"},
      {"ctrl-z first", "\x1Aone\r\n", "<>"},
      {"ctrl-z after the last line end", "one\r\n\x1A", "<one\r\n>"},
      {"line feeds only", "one\ntwo\nthree\n", "<one\ntwo\nthree\n\r\n>"},
      {"nul bytes dropped", std::string("o\0ne\r\n", 6), "<one\r\n>"},
      {"blanks and tabs kept", "  \t x  \r\n", "<  \t x  \r\n>"},
      {"code page 437 untouched", "\xC9\xCD\xBB \x81\xFF\r\n", "<\xC9\xCD\xBB \x81\xFF\r\n>"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Copied(c.content), c.copied) << c.name;
  }
}

TEST_F(TextCopyTest, LongLineIsCopiedWhole) {
  // 100000 bytes are more than six pieces of 16 KiB (98304), so the line is spread over several
  // writes and none of them may add a line end.
  const std::string line(100000, 'x');
  EXPECT_EQ(Copied(line), "<" + line + "\r\n>");
}

TEST_F(TextCopyTest, MissingFileFailsWithoutWritingAnything) {
  BulletinFile bulletin(files, "BULL");
  try {
    CopyTextFile(files, "NOPE", bulletin);
    FAIL() << "no failure";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.code(), kFileNotFound);
  }
  Publish(bulletin);
  // The open failed before the first write, so the bulletin can still be published and is empty.
  EXPECT_EQ(files.files.at("BULL"), "");
}

}  // namespace
}  // namespace podium
