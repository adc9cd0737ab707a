#include "bulletin_layout.h"

#include "colour_code.h"

namespace bullview {
namespace {

constexpr char kEndOfFile = 26;
constexpr std::uint8_t kBlinkBit = 0x80;
constexpr std::uint8_t kRestoreCode = 0x00;

class Layout {
 public:
  void Put(char character) {
    if (column_ == kScreenColumns) {
      rows_.push_back(std::move(row_));
      row_.clear();
      column_ = 0;
    }
    // A row begun below a lone line feed starts where the line above ended:
    // the columns before it are blank.
    while (row_.size() < column_) {
      row_.push_back(Cell{' ', kDefaultColour});
    }
    row_.push_back(Cell{static_cast<std::uint8_t>(character), colour_});
    ++column_;
    lineStarted_ = true;
  }

  void Tab() {
    const std::size_t blanks = kTabWidth - column_ % kTabWidth;
    for (std::size_t i = 0; i < blanks; ++i) Put(' ');
  }

  void SetColour(std::uint8_t code) {
    // The restore code is compared before the blink bit is cleared: 0x9F becomes 0x1F, and 0x80
    // becomes 0x00 without restoring the default.
    colour_ = code == kRestoreCode ? kDefaultColour : static_cast<std::uint8_t>(code & ~kBlinkBit);
    lineStarted_ = true;
  }

  // CR LF: the next row, from column 1.
  void EndLine() {
    LineFeed();
    column_ = 0;
  }

  // A lone LF: the next row, in the same column.
  void LineFeed() {
    rows_.push_back(std::move(row_));
    row_.clear();
    lineStarted_ = false;
  }

  std::vector<Row> Finish() {
    // Keeps a last line that lacks a line end, while bytes ending in a newline add no extra row.
    if (lineStarted_) EndLine();
    return std::move(rows_);
  }

 private:
  std::vector<Row> rows_;
  Row row_;
  std::size_t column_ = 0;  // where the next character goes
  std::uint8_t colour_ = kDefaultColour;
  bool lineStarted_ = false;  // the current line has consumed a byte
};

}  // namespace

std::vector<Row> LayOutBulletin(std::string_view bytes) {
  Layout layout;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char byte = bytes[i];
    if (byte == kEndOfFile) break;
    if (byte == '\r') {
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') {
        layout.EndLine();
        ++i;
      }
    } else if (byte == '\n') {
      layout.LineFeed();
    } else if (byte == '\t') {
      layout.Tab();
    } else if (const auto code = ColourCodeAt(bytes, i)) {
      layout.SetColour(*code);
      i += kColourCodeLength - 1;
    } else {
      layout.Put(byte);
    }
  }
  return layout.Finish();
}

std::size_t LoneLineFeeds(std::string_view bytes) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < bytes.size() && bytes[i] != kEndOfFile; ++i) {
    count += bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r') ? 1 : 0;
  }
  return count;
}

}  // namespace bullview
