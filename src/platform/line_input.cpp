#include "platform/line_input.h"

#include "platform/control_bytes.h"

namespace podium {

namespace {

constexpr int kFirstPrintable = 32;
constexpr int kLastByte = 255;

bool IsPrintable(int key) { return key >= kFirstPrintable && key <= kLastByte && key != kDelete; }

// Where the echoed bytes stand, as cell numbers counted from row 1, column 1.
// Worked out from where the line began rather than read back from the screen,
// since the screen does not tell a cursor at column 80 from one that is about
// to wrap.
class EchoCells {
 public:
  explicit EchoCells(const Screen& screen)
      : start_((screen.cursorRow() - 1) * Screen::kColumns + screen.cursorColumn() - 1) {}

  void Type(Screen& screen, char byte, std::size_t index) {
    if (CellOf(index) >= Screen::kRows * Screen::kColumns) {
      start_ -= Screen::kColumns;  // writing past row 25 moves the grid up one row
    }
    screen.Print(std::string(1, byte));
  }

  void Erase(Screen& screen, std::size_t index) const {
    const int cell = CellOf(index);
    const int row = cell / Screen::kColumns + 1;
    const int column = cell % Screen::kColumns + 1;
    screen.Locate(row, column);
    screen.Print(" ");
    screen.Locate(row, column);
  }

 private:
  int CellOf(std::size_t index) const { return start_ + static_cast<int>(index); }

  int start_;
};

}  // namespace

std::string ReadLineWithEcho(Screen& screen, Keyboard& keyboard) {
  EchoCells cells(screen);
  std::string line;
  for (;;) {
    screen.Present();
    const int key = keyboard.WaitKey();
    if (key < 0 || key == kCarriageReturn || key == kLineFeed) {
      screen.LineEnd();
      return line;
    }
    if (key == kBackspace || key == kDelete) {
      if (!line.empty()) {
        line.pop_back();
        cells.Erase(screen, line.size());
      }
    } else if (IsPrintable(key) && line.size() < kMaxLineInput) {
      cells.Type(screen, static_cast<char>(key), line.size());
      line += static_cast<char>(key);
    }
  }
}

}  // namespace podium
