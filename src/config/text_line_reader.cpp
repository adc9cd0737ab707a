#include "config/text_line_reader.h"

#include "numbers/digit_string.h"
#include "numbers/number_text.h"
#include "platform/control_bytes.h"
#include "platform/run_failure.h"

namespace podium {

namespace {
constexpr int kBlank = ' ';
constexpr int kComma = ',';

[[noreturn]] void FailLongLine(std::uint64_t length, std::size_t longest,
                               std::string_view lineName = {}) {
  throw RunFailure(kPathFileAccess,
                   (lineName.empty() ? std::string("the line") : std::string(lineName)) + " is " +
                       GroupedWhole(length) + " bytes long; a line is read up to " +
                       GroupedWhole(longest) + " bytes");
}
}  // namespace

TextLineReader::TextLineReader(ReadFile& file, LineEnds ends) : bytes_(file), ends_(ends) {}

bool TextLineReader::AtEnd() {
  const int next = bytes_.Peek();
  return next == ByteReader::kPhysicalEnd || next == kCtrlZ;
}

std::string TextLineReader::ReadTextLine(std::size_t longest, std::string_view lineName) {
  if (AtEnd()) {
    throw RunFailure(kInputPastEnd, "text line read past the end of the file");
  }
  std::string line;
  const std::uint64_t length = TakeLine(&line, longest);
  if (length > longest) {
    FailLongLine(length, longest, lineName);
  }
  return line;
}

void TextLineReader::SkipTextLine() {
  if (AtEnd()) {
    throw RunFailure(kInputPastEnd, "text line read past the end of the file");
  }
  TakeLine(nullptr, 0);
}

std::uint64_t TextLineReader::TakeLine(std::string* line, std::size_t longest) {
  std::uint64_t length = 0;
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
      return length;
    }
    if (c == kLineFeed && ends_ == LineEnds::kAny) {
      return length;
    }
    if (line != nullptr && length < longest) {
      *line += static_cast<char>(c);
    }
    ++length;
    afterLoneLineFeed = c == kLineFeed;
  }
  return length;
}

double TextLineReader::ReadNumberItem() {
  SkipBlanks();
  if (AtEnd()) {
    throw RunFailure(kInputPastEnd, "number item read past the end of the file");
  }
  std::string item;
  int endedBy = 0;
  if (const std::uint64_t length = TakeItem(item, kLongestUsedLine, endedBy);
      length > kLongestUsedLine) {
    FailLongLine(length, kLongestUsedLine);
  }
  return TextToSingle(item);
}

TextLineReader::NumberLine TextLineReader::ReadNumberLine(std::size_t longest) {
  std::uint64_t length = SkipBlanks();
  if (AtEnd()) {
    throw RunFailure(kInputPastEnd, "number item read past the end of the file");
  }
  NumberLine line;
  int endedBy = 0;
  length += TakeItem(line.item, longest, endedBy);
  if (endedBy == kBlank || endedBy == kComma) {
    line.rest.push_back(static_cast<char>(endedBy));
    length += 1 + TakeLine(&line.rest, longest);
  }
  if (length > longest) {
    FailLongLine(length, longest);
  }
  line.value = TextToSingle(line.item);
  return line;
}

std::uint64_t TextLineReader::SkipBlanks() {
  std::uint64_t skipped = 0;
  while (!AtEnd() && (bytes_.Peek() == kBlank || bytes_.Peek() == kNul)) {
    skipped += bytes_.Get() == kBlank ? 1 : 0;
  }
  return skipped;
}

std::uint64_t TextLineReader::TakeItem(std::string& item, std::size_t longest, int& endedBy) {
  std::uint64_t length = 0;
  bool afterLineFeed = false;
  endedBy = ByteReader::kPhysicalEnd;
  while (!AtEnd()) {
    const int c = bytes_.Get();
    if (c == kNul) {
      continue;
    }
    if (c == kLineFeed && ends_ == LineEnds::kAny) {
      endedBy = c;
      break;
    }
    if (c == kLineFeed || (c == kCarriageReturn && afterLineFeed)) {
      afterLineFeed = c == kLineFeed;
      continue;
    }
    if (c == kCarriageReturn) {
      if (bytes_.Peek() == kLineFeed) {
        bytes_.Get();
      }
      endedBy = c;
      break;
    }
    if (c == kBlank || c == kComma) {
      endedBy = c;
      break;
    }
    if (length < longest) {
      item += static_cast<char>(c);
    }
    ++length;
    afterLineFeed = false;
  }
  return length;
}

}  // namespace podium
