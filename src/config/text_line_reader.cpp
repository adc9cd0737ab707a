#include "config/text_line_reader.h"

#include "platform/run_failure.h"

namespace podium {

namespace {
constexpr int kNul = 0;
constexpr int kLineFeed = 10;
constexpr int kCarriageReturn = 13;
constexpr int kCtrlZ = 26;
constexpr int kPhysicalEnd = -1;
}  // namespace

TextLineReader::TextLineReader(ReadFile& file) : bytes_(file) {}

bool TextLineReader::AtEnd() {
  const int next = bytes_.Peek();
  return next == kPhysicalEnd || next == kCtrlZ;
}

std::string TextLineReader::ReadTextLine() {
  if (AtEnd()) {
    throw RunFailure(kInputPastEnd, "text line read past the end of the file");
  }
  std::string line;
  bool afterLoneLineFeed = false;
  // The Ctrl-Z is never taken, so AtEnd stays true after it.
  while (!AtEnd()) {
    const int c = bytes_.Get();
    if (c == kNul) {
      continue;
    }
    if (c == kCarriageReturn && !afterLoneLineFeed) {
      if (bytes_.Peek() == kLineFeed) {
        bytes_.Get();
      }
      return line;
    }
    line += static_cast<char>(c);
    afterLoneLineFeed = c == kLineFeed;
  }
  return line;
}

}  // namespace podium
