// The line reader every text file of the BBS goes through (podium.cfg, the BBS
// data file, headers and footers), against a plain model of its rules. Inputs
// whose first byte has its six low bits set are moved near the end of the
// reader's 64 KiB buffer by a long first line, so lines also straddle a refill;
// only those, as reading 64 KiB makes an input a hundred times slower.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "config/text_line_reader.h"
#include "fuzz_support.h"
#include "platform/testing/doubles.h"

namespace {

constexpr std::size_t kReaderBuffer = 64 * 1024;

// The rules written out as simply as they can be: the file ends at its first
// Ctrl-Z; a carriage return ends a line unless it comes right after a line feed
// that did not end one; a line feed right after the ending carriage return goes
// with it; NUL bytes are skipped and leave the state as it was.
std::vector<std::string> ModelLines(const std::string& file) {
  const std::string text = file.substr(0, file.find('\x1a'));
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::string line;
    bool afterLoneLineFeed = false;
    while (at < text.size()) {
      const char c = text[at++];
      if (c == '\0') {
        continue;
      }
      if (c == '\r' && !afterLoneLineFeed) {
        if (at < text.size() && text[at] == '\n') {
          ++at;
        }
        break;
      }
      line += c;
      afterLoneLineFeed = c == '\n';
    }
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace podium;
  std::string file = fuzz::Bytes(data, size);
  std::vector<std::string> expected;
  if (size >= 2 && (data[0] & 0x3F) == 0x3F) {
    // A first line that ends data[1] bytes before the buffer's end, so what
    // follows crosses it. Its carriage return and line feed leave the rules in
    // their starting state, so the model need only read what follows.
    const std::size_t padding = kReaderBuffer - 2 - data[1];
    expected.push_back(std::string(padding, 'x'));
    file = expected.front() + "\r\n" + file.substr(2);
    for (std::string& line : ModelLines(fuzz::Bytes(data + 2, size - 2))) {
      expected.push_back(std::move(line));
    }
  } else {
    expected = ModelLines(file);
  }

  testing::MemoryFileSystem files;
  files.files["TEXT"] = file;
  auto opened = files.OpenRead("TEXT");
  TextLineReader reader(*opened);
  std::size_t count = 0;
  while (!reader.AtEnd()) {
    const std::string line = reader.ReadTextLine();
    fuzz::Require(count < expected.size(), "more lines than the rules give");
    fuzz::Require(line == expected[count], "a line differs from the rules");
    ++count;
  }
  fuzz::Require(count == expected.size(), "fewer lines than the rules give");
  const int code = fuzz::FailureCodeWithin({kInputPastEnd}, [&] { reader.ReadTextLine(); });
  fuzz::Require(code == kInputPastEnd, "a line read at the end did not fail with 62");
  return 0;
}
