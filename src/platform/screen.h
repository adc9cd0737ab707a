#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace podium {

class Screen;

// Shows the screen model somewhere (a terminal, a log). The model calls it; it
// never calls back into the model's writes.
class ScreenObserver {
 public:
  virtual ~ScreenObserver() = default;
  // After every write. Cheap: an observer draws only when a frame is due.
  virtual void Changed(const Screen& screen) = 0;
  // Just before Cls wipes the grid.
  virtual void BeforeClear(const Screen& screen) = 0;
  // Show the exact screen now: before a wait, a key read or the end of the run.
  virtual void Present(const Screen& screen) = 0;
};

// The 80x25 text console the run writes into. Each cell holds a code page 437
// byte and a colour pair. Rows and columns count from 1.
//
// Writing puts bytes at the cursor and moves it along; a byte that would go past
// column 80 continues at column 1 of the next row. A line end moves the cursor to
// column 1 of the next row. Our screens are laid out so that nothing reaches
// below row 25; if something does (a dump prompt asked again and again) the grid
// moves up one row, as a PC console does, rather than losing the cursor.
class Screen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  struct Cell {
    std::uint8_t character = ' ';
    std::uint8_t colour = 0x07;  // foreground in the low nibble, background in the high
  };

  Screen();

  void Locate(int row, int column);
  void Print(std::string_view bytes);
  // The pieces one after the other, as one write.
  void Print(std::initializer_list<std::string_view> pieces);
  void LineEnd();
  // Fills the grid with blanks in the current colours; cursor to row 1, column 1.
  void Cls();
  void Color(int foreground, int background);
  void Present() const;

  void SetObserver(ScreenObserver* observer) { observer_ = observer; }

  Cell At(int row, int column) const {
    const int index = Index(row, column);
    return Cell{characters_[index], colours_[index]};
  }
  // The 80 characters of a row.
  std::string RowText(int row) const;
  // Every row with its trailing blanks removed, joined by '\n', without trailing empty rows.
  std::string Text() const;
  // The last row that holds anything but blanks (or NUL bytes); 0 for a blank screen.
  int LastWrittenRow() const;
  int cursorRow() const { return row_; }
  int cursorColumn() const { return column_ > kColumns ? kColumns : column_; }
  int foreground() const { return colour_ & 0x0F; }
  int background() const { return colour_ >> 4; }

 private:
  static int Index(int row, int column) { return (row - 1) * kColumns + (column - 1); }
  void NextRow();
  void Write(std::string_view bytes);

  // Characters and colours in separate planes: a write is then two block copies,
  // which matters because a big run writes its progress lines millions of times.
  std::array<std::uint8_t, kRows * kColumns> characters_;
  std::array<std::uint8_t, kRows * kColumns> colours_;
  int row_ = 1;
  int column_ = 1;  // kColumns + 1 after writing column 80: the next byte wraps
  std::uint8_t colour_ = 0x07;
  ScreenObserver* observer_ = nullptr;
};

}  // namespace podium
