/*
 * Splits a byte stream into lines or one number item, looking one byte ahead so that the end of
 * the file is seen before anything is taken. Both reading loops drop NULs first, then decide
 * whether a line feed or carriage return ends the text, and share the stream position, so a line
 * can be read after an item.
 */
#include "config/text_line_reader.h"

#include "numbers/number_text.h"
#include "platform/control_bytes.h"
#include "platform/run_failure.h"

namespace podium {

namespace {
constexpr int kBlank = ' ';
constexpr int kComma = ',';
}  // namespace

TextLineReader::TextLineReader(ReadFile& file, LineEnds ends) : bytes_(file), ends_(ends) {}

bool TextLineReader::AtEnd() {
  const int next = bytes_.Peek();
  return next == ByteReader::kPhysicalEnd || next == kCtrlZ;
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
    // The flag lets a CR after a kept line feed stay in the line. Storing that CR clears the flag:
    // in LF CR CR the second CR ends the line. NULs leave it unchanged.
    if (c == kCarriageReturn && !afterLoneLineFeed) {
      if (bytes_.Peek() == kLineFeed) {
        bytes_.Get();
      }
      return line;
    }
    if (c == kLineFeed && ends_ == LineEnds::kAny) {
      return line;
    }
    line += static_cast<char>(c);
    afterLoneLineFeed = c == kLineFeed;
  }
  return line;
}

double TextLineReader::ReadNumberItem() {
  SkipBlanks();
  if (AtEnd()) {
    throw RunFailure(kInputPastEnd, "number item read past the end of the file");
  }
  return TextToSingle(ReadItemText());
}

void TextLineReader::SkipBlanks() {
  while (!AtEnd() && (bytes_.Peek() == kBlank || bytes_.Peek() == kNul)) {
    bytes_.Get();
  }
}

std::string TextLineReader::ReadItemText() {
  std::string item;
  bool afterLineFeed = false;
  while (!AtEnd()) {
    const int c = bytes_.Get();
    if (c == kNul) {
      continue;
    }
    if (c == kLineFeed && ends_ == LineEnds::kAny) {
      break;
    }
    // Reached by a line feed only under kCarriageReturn. "2", LF, CR, "5" thus gives the item
    // "25".
    if (c == kLineFeed || (c == kCarriageReturn && afterLineFeed)) {
      afterLineFeed = c == kLineFeed;
      continue;
    }
    if (c == kCarriageReturn) {
      if (bytes_.Peek() == kLineFeed) {
        bytes_.Get();
      }
      break;
    }
    if (c == kBlank || c == kComma) {
      break;
    }
    item += static_cast<char>(c);
    afterLineFeed = false;
  }
  return item;
}

}  // namespace podium
