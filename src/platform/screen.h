#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace podium {

class Screen;

class ScreenPen;

// Progress kept outside the grid as plain values (the latest record number,
// name, counts): a record of a big file then costs a few stores, and the
// source makes its lines into cells only when the screen asks it to. Attached
// to a screen (Screen::SetSource), it is asked to draw before every reading of
// the grid, the cursor or the colours, every Present and clear (and the
// observer's look before it), and every plain write.
//
// A source numbers its writes (NextWrite) and keeps, per line, the latest
// value and the number of its last write. Drawing those in the order of their
// numbers gives the cells that drawing every write at once would, as long as a
// line's later text covers every cell of its earlier one: a write whose text is
// shorter than its line's pending one has the source draw first (DrawNow), so
// that the longer text's tail stays on the screen as it would have. A source's
// lines stay inside their rows (none wraps or moves the grid up).
class ScreenSource {
 public:
  virtual ~ScreenSource() = default;

 protected:
  ScreenSource() = default;
  ScreenSource(const ScreenSource&) = delete;
  ScreenSource& operator=(const ScreenSource&) = delete;

  // The number of a new write: later writes have larger numbers.
  std::uint64_t NextWrite() { return ++writes_; }
  // Whether the write numbered `write` is not drawn yet.
  bool Pending(std::uint64_t write) const { return write > drawn_; }
  // Draws every pending write now, as the screen does before it is looked at.
  void DrawNow();
  // Draws, with `pen`, the latest value of every line whose last write is
  // numbered above `since`, in the order of those numbers. Throws nothing: a
  // value that cannot be shown fails at its write.
  virtual void Draw(const ScreenPen& pen, std::uint64_t since) = 0;

 private:
  friend class Screen;
  std::uint64_t writes_ = 0;
  std::uint64_t drawn_ = 0;
  Screen* screen_ = nullptr;
};

// Shows the screen model somewhere (a terminal, a log). The model calls it; it
// never calls back into the model's writes.
class ScreenObserver {
 public:
  virtual ~ScreenObserver() = default;
  // After every plain write, and every so many records while a source's
  // progress moves on (Screen::NoteProgress). Cheap: an observer draws only
  // when a frame is due.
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
//
// Progress that changes with every record comes from a ScreenSource, which keeps
// only its latest values, and the screen has it draw them just before anything
// can tell the difference: every reading of the grid, the cursor or the colours,
// every Present and clear (and the observer's look before it), and every plain
// write. So at every moment the screen is looked at, its cells are what drawing
// every write in order would give, while a run of a million records draws its
// progress only about as often as someone can see it.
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
  // The colours, 0 to 15 each, of what is written and cleared from now on.
  void SetColours(int foreground, int background);
  void Present() const;

  // Has the source's pending writes drawn, then takes `source` (nullptr: none)
  // as the one asked to draw from now on; returns the one it had.
  ScreenSource* SetSource(ScreenSource* source);
  // Tells the observer that the source's progress moved on, so a terminal
  // goes on showing frames while a pass writes only to its source.
  void NoteProgress() {
    if (observer_ != nullptr) {
      observer_->Changed(*this);
    }
  }

  void SetObserver(ScreenObserver* observer) { observer_ = observer; }

  Cell At(int row, int column) const {
    Update();
    const int index = Index(row, column);
    return Cell{characters_[index], colours_[index]};
  }
  // The 80 characters of a row.
  std::string RowText(int row) const;
  // Every row with its trailing blanks removed, joined by '\n', without trailing empty rows.
  std::string Text() const;
  // The last row that holds anything but blanks (or NUL bytes); 0 for a blank screen.
  int LastWrittenRow() const;
  int cursorRow() const {
    Update();
    return row_;
  }
  int cursorColumn() const {
    Update();
    return column_ > kColumns ? kColumns : column_;
  }
  int foreground() const { return colour_ & 0x0F; }
  int background() const { return colour_ >> 4; }

 private:
  friend class ScreenPen;
  static int Index(int row, int column) { return (row - 1) * kColumns + (column - 1); }
  friend class ScreenSource;
  // Has the source draw its pending writes; cheap when none is pending.
  void Update() const {
    if (source_ != nullptr && source_->writes_ != source_->drawn_) {
      DrawSource();
    }
  }
  void DrawSource() const;
  void NextRow() const;
  void Write(std::string_view bytes) const;

  // The grid and cursor change when the source draws, which any reading
  // may do: so they are mutable, and drawing is the only change a const member
  // makes.
  // Characters and colours in separate planes: a write is then two block copies.
  mutable std::array<std::uint8_t, kRows * kColumns> characters_;
  mutable std::array<std::uint8_t, kRows * kColumns> colours_;
  mutable int row_ = 1;
  mutable int column_ = 1;  // kColumns + 1 after writing column 80: the next byte wraps
  std::uint8_t colour_ = 0x07;
  ScreenObserver* observer_ = nullptr;
  ScreenSource* source_ = nullptr;
};

// What a source draws with: writes that go into the grid at once, with no
// observer told and nothing else drawn first.
class ScreenPen {
 public:
  // As Locate(row, column), Print(text) and, when `lineEnd`, LineEnd().
  void Write(int row, int column, std::string_view text, bool lineEnd) const;

 private:
  friend class Screen;
  explicit ScreenPen(const Screen& screen) : screen_(screen) {}
  const Screen& screen_;
};

}  // namespace podium
