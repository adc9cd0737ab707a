/*
 * Writes each row as UTF-8, sending a colour sequence only where the colour differs from the one
 * last sent.
 */
#include "terminal_text.h"

#include <array>

#include "platform/terminal/cp437.h"

namespace bullview {
namespace {

// ANSI numbers the eight base colours red-first, the PC palette blue-first.
constexpr std::array<int, 8> kAnsiOfPcColour = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr std::uint8_t kBrightBit = 0x08;
constexpr char kReset[] = "\x1b[0m";

std::string Sgr(std::uint8_t colour) {
  if (colour == kDefaultColour) return kReset;
  const int foreground = colour & 0x0F;
  const int background = (colour >> 4) & 0x07;
  const int foregroundBase = (foreground & kBrightBit) ? 90 : 30;
  // The leading 0 clears earlier attributes. For 0x1F the sum is 90 + 7 = 97 for the foreground
  // and 40 + 4 = 44 for the background.
  return "\x1b[0;" + std::to_string(foregroundBase + kAnsiOfPcColour[foreground & 0x07]) + ";" +
         std::to_string(40 + kAnsiOfPcColour[background]) + "m";
}

void AppendRow(std::string& out, const Row& row, bool colour) {
  // Starting from the default is right for every row because the row before ended in it. Without
  // `colour` this never changes, so no reset is written either.
  std::uint8_t shown = kDefaultColour;
  for (const Cell& cell : row) {
    if (colour && cell.colour != shown) {
      out += Sgr(cell.colour);
      shown = cell.colour;
    }
    out.append(podium::Cp437ToUtf8(cell.character));
  }
  if (shown != kDefaultColour) out += kReset;
  out += '\n';
}

}  // namespace

std::string TerminalText(const std::vector<Row>& rows, bool colour) {
  std::string out;
  for (const Row& row : rows) AppendRow(out, row, colour);
  return out;
}

}  // namespace bullview
