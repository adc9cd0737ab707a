#include "config/text_line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/run_failure.h"
#include "platform/testing/doubles.h"

namespace podium {
namespace {

using namespace std::string_literals;

// Reads every line of `bytes` and checks that one more read fails with 62.
std::vector<std::string> AllLines(const std::string& bytes,
                                  LineEnds ends = LineEnds::kCarriageReturn) {
  testing::MemoryFileSystem files;
  files.files["text.txt"] = bytes;
  // The reader keeps a reference to the file, so the pointer has to stay alive until the last
  // read.
  auto file = files.OpenRead("text.txt");
  TextLineReader reader(*file, ends);
  std::vector<std::string> lines;
  // This ends for every input, since a read that starts before the end takes at least one byte.
  while (!reader.AtEnd()) {
    lines.push_back(reader.ReadTextLine());
  }
  try {
    // ADD_FAILURE records the problem without throwing a RunFailure, so the handler below does not
    // swallow it.
    reader.ReadTextLine();
    ADD_FAILURE() << "a read at the end did not fail";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.code(), kInputPastEnd);
  }
  return lines;
}

struct LineCase {
  const char* rule;
  std::string bytes;
  std::vector<std::string> lines;
};

struct ItemCase {
  const char* rule;
  std::string bytes;
  double value;
  std::string restOfFile;  // what a line read after the item gives
};

TEST(TextLineReader, SplitsLinesByTheBbsLineRules) {
  // Rows with a NUL use the s suffix, without which the string would end at that NUL. Ctrl-Z
  // before a letter is written in octal as \032, which stops after three digits; \x1a followed by
  // b would be read as one longer hexadecimal number.
  const std::vector<LineCase> cases = {
      {"empty file has no line", "", {}},
      {"last line needs no ending", "abc", {"abc"}},
      {"CR LF ends a line", "a\r\nb\r\n", {"a", "b"}},
      {"CR alone ends a line", "a\rb", {"a", "b"}},
      {"only one LF after CR is taken", "a\r\n\nb", {"a", "\nb"}},
      {"CR after CR starts an empty line", "a\r\r\n", {"a", ""}},
      {"empty lines", "\r\n\r\n", {"", ""}},
      {"lone LFs stay in the line", "a\nb\nc\r\n", {"a\nb\nc"}},
      {"LF-only file is one line", "one\ntwo\nthree\n", {"one\ntwo\nthree\n"}},
      {"CR after a lone LF stays in the line", "a\n\rb\r\nc", {"a\n\rb", "c"}},
      {"CR after LFs stays, the next CR ends", "a\n\n\r\rb", {"a\n\n\r", "b"}},
      {"NUL is dropped", "a\0b\r\n"s, {"ab"}},
      {"NUL between LF and CR counts as absent", "a\n\0\rb"s, {"a\n\rb"}},
      {"NULs alone make an empty line", "\0\0"s, {""}},
      {"Ctrl-Z ends the file inside a line", "a\032b\r\nc\r\n", {"a"}},
      {"Ctrl-Z after the last line changes nothing", "a\r\n\x1a", {"a"}},
      {"Ctrl-Z right after CR", "a\r\x1a\n", {"a"}},
      {"blanks and tabs are kept", "  x  \t\r\n", {"  x  \t"}},
      {"code page 437 bytes are kept", "\xc9\xcd\xbb\r\n", {"\xc9\xcd\xbb"}},
  };
  for (const LineCase& c : cases) {
    EXPECT_EQ(AllLines(c.bytes), c.lines) << c.rule;
  }
}

TEST(TextLineReader, AnyLineEndSplitsAtLfCrLfAndCr) {
  // LF CR differs most between the modes: here the LF ends "a" and the CR ends an empty line,
  // while the default mode keeps both bytes inside the line.
  const std::vector<LineCase> cases = {
      {"LF-only file", "one\ntwo\nthree\n", {"one", "two", "three"}},
      {"CR LF is one line end", "a\r\nb\r\n", {"a", "b"}},
      {"CR alone", "a\rb", {"a", "b"}},
      {"LF CR is two line ends", "a\n\rb", {"a", "", "b"}},
      {"CR LF LF is an empty line", "a\r\n\nb", {"a", "", "b"}},
      {"mixed endings", "a\nb\r\nc\rd", {"a", "b", "c", "d"}},
      {"NUL is dropped", "a\0b\n"s, {"ab"}},
      {"Ctrl-Z still ends the file", "a\nb\032c\nd\n", {"a", "b"}},
      {"last line needs no ending", "a\nb", {"a", "b"}},
  };
  for (const LineCase& c : cases) {
    EXPECT_EQ(AllLines(c.bytes, LineEnds::kAny), c.lines) << c.rule;
  }
  // A file with CR LF line ends reads exactly as under the BBS's own rule.
  const std::string crLf = "x\r\n  y \r\n\r\n\xc9z\r\n";
  // The text has no line feed outside a CR LF pair, which is the condition for both modes to
  // agree.
  EXPECT_EQ(AllLines(crLf, LineEnds::kAny), AllLines(crLf));
}

TEST(TextLineReader, AnyLineEndEndsANumberItemAtALineFeed) {
  // In the last row blanks are skipped but a line feed is not, so the item is empty, gives 0 and
  // uses up the LF, leaving "5" as the next line.
  const std::vector<ItemCase> cases = {
      {"LF ends the item", "25\nnext", 25, "next"},
      {"CR LF ends it as before", "12\r\nx", 12, "x"},
      {"LF before the item is no blank: the item is empty", "\n5", 0, "5"},
  };
  for (const ItemCase& c : cases) {
    testing::MemoryFileSystem files;
    files.files["cfg"] = c.bytes;
    auto file = files.OpenRead("cfg");
    TextLineReader reader(*file, LineEnds::kAny);
    EXPECT_EQ(reader.ReadNumberItem(), c.value) << c.rule;
    // The end is tested first because reading a line there would throw. An empty restOfFile
    // therefore means either nothing left or an empty line.
    EXPECT_EQ(reader.AtEnd() ? std::string() : reader.ReadTextLine(), c.restOfFile) << c.rule;
  }
}

int LongLineFailure(TextLineReader& reader, std::string& detail) {
  try {
    reader.ReadTextLine();
  } catch (const RunFailure& failure) {
    detail = failure.what();
    return failure.code();
  }
  return 0;
}

TEST(TextLineReader, AUsedLineIsHeldUpToItsLimitAndOneLongerFailsWithItsLength) {
  constexpr std::size_t kLongest = TextLineReader::kLongestUsedLine;
  // Longer than the read buffer, so the line spans two of its fills.
  const std::string longest(kLongest, 'x');
  EXPECT_EQ(AllLines(longest + "\r\n" + "y"), (std::vector<std::string>{longest, "y"}));
  // NULs are dropped before they count.
  EXPECT_EQ(AllLines(longest + "\0\0\r\n"s), (std::vector<std::string>{longest}));

  testing::MemoryFileSystem files;
  files.files["cfg"] = longest + "x\r\nnext\r\n";
  auto file = files.OpenRead("cfg");
  TextLineReader reader(*file);
  std::string detail;
  EXPECT_EQ(LongLineFailure(reader, detail), kPathFileAccess);
  EXPECT_EQ(detail, "the line is 65,537 bytes long; a line is read up to 65,536 bytes");
  // The long line was read past whole.
  EXPECT_EQ(reader.ReadTextLine(), "next");

  files.files["dat"] = std::string(1'000'000, 'y');
  file = files.OpenRead("dat");
  TextLineReader named(*file, LineEnds::kAny);
  try {
    named.ReadTextLine(kLongest, "PCBOARD.DAT: line 94 (the BBS name)");
    ADD_FAILURE() << "a line of a million bytes was read";
  } catch (const RunFailure& failure) {
    EXPECT_STREQ(failure.what(),
                 "PCBOARD.DAT: line 94 (the BBS name) is 1,000,000 bytes long; a "
                 "line is read up to 65,536 bytes");
  }
}

TEST(TextLineReader, ASkippedLineOfAnyLengthIsReadPastByTheSameRules) {
  const std::string huge(3 * 64 * 1024 + 17, 'x');
  const std::vector<std::pair<LineEnds, std::string>> cases = {
      {LineEnds::kAny, huge + "\nnext\n"},
      {LineEnds::kAny, huge + "\r\nnext"},
      {LineEnds::kCarriageReturn, huge + "\n" + huge + "\r\nnext"},
      {LineEnds::kCarriageReturn, "\0"s + huge + "\n\rstill\rnext"},
  };
  for (const auto& [ends, bytes] : cases) {
    testing::MemoryFileSystem files;
    files.files["text"] = bytes;
    auto file = files.OpenRead("text");
    TextLineReader reader(*file, ends);
    reader.SkipTextLine();
    EXPECT_EQ(reader.ReadTextLine(), "next") << bytes.substr(bytes.size() - 20);
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_THROW(reader.SkipTextLine(), RunFailure);
  }
}

TEST(TextLineReader, ANumberLineGivesItsItemAndWhatFollowsItOnItsLine) {
  struct Case {
    std::string bytes;
    double value;
    std::string item;
    std::string rest;
    std::string nextLine;
  };
  const std::vector<Case> cases = {
      {"  25\r\nnext", 25, "25", "", "next"},   {"25\nnext", 25, "25", "", "next"},
      {"1OO\r\nnext", 1, "1OO", "", "next"},    {"10 places\r\nnext", 10, "10", " places", "next"},
      {"10,20\nnext", 10, "10", ",20", "next"}, {"10   \r\nnext", 10, "10", "   ", "next"},
      {"\r\nnext", 0, "", "", "next"},          {"7 and\0 more"s, 7, "7", " and more", ""},
      {"12\x1a tail", 12, "12", "", ""},
  };
  for (const Case& c : cases) {
    testing::MemoryFileSystem files;
    files.files["cfg"] = c.bytes;
    auto file = files.OpenRead("cfg");
    TextLineReader reader(*file, LineEnds::kAny);
    const TextLineReader::NumberLine line = reader.ReadNumberLine();
    EXPECT_EQ(line.value, c.value) << c.bytes;
    EXPECT_EQ(line.item, c.item) << c.bytes;
    EXPECT_EQ(line.rest, c.rest) << c.bytes;
    EXPECT_EQ(reader.AtEnd() ? std::string() : reader.ReadTextLine(), c.nextLine) << c.bytes;
  }

  // The whole line counts towards the limit: blanks, item and what follows.
  testing::MemoryFileSystem files;
  files.files["cfg"] = "  10 " + std::string(TextLineReader::kLongestUsedLine, 'x') + "\r\n";
  auto file = files.OpenRead("cfg");
  TextLineReader reader(*file, LineEnds::kAny);
  try {
    reader.ReadNumberLine();
    ADD_FAILURE() << "an overlong line 24 was read";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.code(), kPathFileAccess);
    EXPECT_STREQ(failure.what(),
                 "the line is 65,541 bytes long; a line is read up to 65,536 bytes");
  }
}

TEST(TextLineReader, ReadsANumberItemByItsRules) {
  // These rows use the default mode, where "1", LF, "5", LF, CR, LF gives 15: each line feed is
  // skipped, and so is the CR, because it follows one. The NULs are written as \000 so that the
  // digits 3 and 4 after them stay separate characters. A tab is not a blank to the reader; it
  // enters the item, and the conversion reads past it.
  const std::vector<ItemCase> cases = {
      {"leading blanks are skipped", "   25\r\nnext", 25, "next"},
      {"a blank ends the item", "1 5\r\n", 1, "5"},
      {"a comma ends the item", "7,3\r\n", 7, "3"},
      {"CR ends it and takes one LF", "12\r\n\nx", 12, "\nx"},
      {"lone LFs neither end nor count", "1\n5\n\r\n", 15, ""},
      {"CR after a lone LF does not end it", "2\n\r5\rx", 25, "x"},
      {"NULs count as absent", " \000 \0003\0004 x"s, 34, "x"},
      {"Ctrl-Z ends it", "42\03299", 42, ""},
      {"the physical end ends it", "8", 8, ""},
      {"fractions are kept", "12.5", 12.5, ""},
      {"values are rounded to single", ".1", static_cast<double>(0.1f), ""},
      {"blanks then CR give 0", "   \r\nx", 0, "x"},
      {"letters give 0", "abc\r\n", 0, ""},
      {"tab before the number is read past", "\t9", 9, ""},
  };
  for (const ItemCase& c : cases) {
    testing::MemoryFileSystem files;
    files.files["cfg"] = c.bytes;
    auto file = files.OpenRead("cfg");
    TextLineReader reader(*file);
    EXPECT_EQ(reader.ReadNumberItem(), c.value) << c.rule;
    EXPECT_EQ(reader.AtEnd() ? std::string() : reader.ReadTextLine(), c.restOfFile) << c.rule;
  }
}

TEST(TextLineReader, NumberItemFailures) {
  struct FailureCase {
    std::string bytes;
    int code;
  };
  const std::vector<FailureCase> cases = {
      {"", kInputPastEnd},
      {"    ", kInputPastEnd},
      {" \0 "s, kInputPastEnd},
      {"  \x1a 5", kInputPastEnd},
      {"1E39", kOverflow},
      {"1.5%", kTypeMismatch},
      {std::string(TextLineReader::kLongestUsedLine + 1, '9'), kPathFileAccess},
  };
  for (const FailureCase& c : cases) {
    testing::MemoryFileSystem files;
    files.files["cfg"] = c.bytes;
    auto file = files.OpenRead("cfg");
    TextLineReader reader(*file);
    try {
      reader.ReadNumberItem();
      ADD_FAILURE() << "no failure for \"" << c.bytes.substr(0, 20) << "\"";
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.code(), c.code) << "\"" << c.bytes.substr(0, 20) << "\"";
    }
  }
}

}  // namespace
}  // namespace podium
