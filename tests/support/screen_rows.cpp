/*
 * Builds framed rows and reduces screen rows to forms that tests can compare by column or by
 * layout.
 */
#include "support/screen_rows.h"

namespace podium::testing {

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

std::string Repeat(const std::string& glyph, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) {
    text += glyph;
  }
  return text;
}

const std::string kFrameTopRow = "╔" + Repeat("═", 77) + "╗";
const std::string kFrameBottomRow = "╚" + Repeat("═", 77) + "╝";

std::string SideRow(const std::string& inside) {
  // `inside` may hold at most 77 bytes; beyond that the unsigned subtraction wraps.
  return "║" + inside + std::string(77 - inside.size(), ' ') + "║";
}

std::string OneBytePerColumn(const std::string& row) {
  std::string columns;
  for (unsigned char c : row) {
    // UTF-8 continuation bytes, 0x80 to 0xBF, add nothing, so a two-byte "é" yields one '#'.
    if (c < 0x80) {
      columns += static_cast<char>(c);
    } else if (c >= 0xC0) {
      columns += '#';
    }
  }
  return columns;
}

std::string Shape(const std::string& row) {
  std::string shape;
  for (std::size_t i = 0; i < row.size(); ++i) {
    const char c = row[i];
    // A comma or point counts only before a digit: "1,234" becomes "0", but "12, 7" becomes "0,
    // 0".
    const bool inNumber =
        IsDigit(c) || ((c == ',' || c == '.') && i + 1 < row.size() && IsDigit(row[i + 1]));
    const char kept = inNumber ? '0' : c;
    if ((kept == '0' || kept == ' ') && !shape.empty() && shape.back() == kept) {
      continue;
    }
    shape += kept;
  }
  return shape;
}

bool IsNoticeRow(const std::string& row) {
  return row.size() > 2 && row.starts_with("  ") && row[2] != ' ';
}

bool IsNameAndCityRow(const std::string& row) {
  const std::string columns = OneBytePerColumn(row);
  // Testing the length first keeps the cuts in range; columns 0 and 78 are the frame's sides.
  return columns.size() == 79 && columns[2] != ' ' && columns.substr(27, 2) == "  " &&
         columns[29] != ' ' && columns.substr(53, 25) == std::string(25, ' ');
}

}  // namespace podium::testing
