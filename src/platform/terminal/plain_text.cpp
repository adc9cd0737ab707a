#include "platform/terminal/plain_text.h"

#include "platform/terminal/cp437.h"
#include "platform/terminal/output.h"

namespace podium {

namespace {

// Code page 437 shows byte 0 as a blank, so it trims like one.
bool IsBlank(std::uint8_t character) { return character == ' ' || character == 0; }

// Columns up to the last one that is not blank; 0 for a blank row.
int UsedColumns(const Screen& screen, int row) {
  for (int column = Screen::kColumns; column >= 1; --column) {
    if (!IsBlank(screen.At(row, column).character)) {
      return column;
    }
  }
  return 0;
}

}  // namespace

std::string PlainScreenText(const Screen& screen) {
  int lastRow = 0;
  for (int row = 1; row <= Screen::kRows; ++row) {
    if (UsedColumns(screen, row) > 0) {
      lastRow = row;
    }
  }
  std::string text;
  for (int row = 1; row <= lastRow; ++row) {
    const int columns = UsedColumns(screen, row);
    for (int column = 1; column <= columns; ++column) {
      text.append(Cp437ToUtf8(screen.At(row, column).character));
    }
    text.push_back('\n');
  }
  return text;
}

PlainTextObserver::~PlainTextObserver() { Write(screen_); }

void PlainTextObserver::BeforeClear(const Screen& screen) { Write(screen); }

void PlainTextObserver::Write(const Screen& screen) {
  const std::string text = PlainScreenText(screen);
  // A log that cannot be written is no reason to stop the run: its bulletins
  // are what the SysOp needs.
  if (!text.empty()) {
    WriteAll(fd_, text);
  }
}

}  // namespace podium
