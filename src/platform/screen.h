#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace podium {

class Screen;

// The latest value of a progress field (see Screen::WriteField): up to two
// figures and a text, as the field renderer reads them. The text is copied.
struct FieldValue {
  double first = 0;
  double second = 0;
  std::string_view text;
};

// What the field renderer tells of a value's text without making it.
struct FieldMeasure {
  // At least the length of the text, for this value and for every value the
  // ranges below take with a text of the same length.
  int longest = 0;
  // Whole numbers from low up to (not including) high, in place of the first or
  // the second figure, make a text of just the same length, and making it
  // throws nothing. An empty range (high <= low) takes none.
  double firstLow = 0;
  double firstHigh = 0;
  double secondLow = 0;
  double secondHigh = 0;
};

// Turns a field's value into the bytes it shows. The run supplies it, so the
// screen model knows no number text. The screen asks the first two at writes
// that change a field beyond its ranges, so they decide from the values,
// making no text.
class FieldRenderer {
 public:
  virtual ~FieldRenderer() = default;
  // Throws what making the text would throw: asked at the write, so a failure
  // comes where it would if every write were drawn at once.
  virtual FieldMeasure Measure(int id, const FieldValue& value) = 0;
  // Whether the text for `next` is at least as long as the one for `pending`.
  virtual bool NoShorter(int id, const FieldValue& pending, const FieldValue& next) = 0;
  // The bytes of field `id` showing `value`, into `out` (replacing what it
  // held). Does not throw for a value whose Measure did not.
  virtual void Render(int id, const FieldValue& value, std::string& out) = 0;
};

// Shows the screen model somewhere (a terminal, a log). The model calls it; it
// never calls back into the model's writes.
class ScreenObserver {
 public:
  virtual ~ScreenObserver() = default;
  // After every plain write, and after every so many field writes that change
  // the screen. Cheap: an observer draws only when a frame is due.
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
// Progress that changes with every record goes in through WriteField: the field
// keeps only its latest value, and the screen makes it into cells just before
// anything can tell the difference. Every reading of the grid, the cursor or the
// colours, every Present and clear (and the observer's look before it), and every
// plain write first draws the pending fields in the order of their last writes.
// So at every moment the screen is looked at, its cells are what drawing every
// write in order would give, while a run of a million records draws its progress
// only about as often as someone can see it.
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

  // As Locate(row, column), Print(the field's text for `value`) and, when
  // `lineEnd`, LineEnd(), done now; drawn when the screen is next looked at or
  // written. Needs a renderer (SetFieldRenderer); `id` is below kFields. The
  // text's length is asked now (and what it throws thrown now); a text shorter
  // than the field's pending one, or one that reaches the last row (and might
  // move the grid up), is drawn at once, with everything pending before it.
  void WriteField(int id, int row, int column, bool lineEnd, const FieldValue& value) {
    // Inline, since a big run writes millions of them. Most repeat the pending
    // value (the same position, the same memory figure, a constant text), or
    // change its figures within their ranges and its text for one as long (the
    // next record number, the next name): then the text keeps its length and
    // only the value and its place in the order of writes change.
    Field& field = fields_[static_cast<std::size_t>(id)];
    if (field.place == Place(row, column, lineEnd) && field.text.size() == value.text.size()) {
      // A text is copied rather than compared: comparing costs as much, and
      // most texts (the next name) differ.
      if (value.text.empty() && SameBits(field.first, value.first) &&
          SameBits(field.second, value.second)) {
        field.order = ++fieldWrites_;
        return;
      }
      const FieldMeasure& m = field.measure;
      if (WholeWithin(value.first, m.firstLow, m.firstHigh) &&
          WholeWithin(value.second, m.secondLow, m.secondHigh)) {
        field.first = value.first;
        field.second = value.second;
        std::copy(value.text.begin(), value.text.end(), field.text.begin());
        field.order = ++fieldWrites_;
        NoteFieldChange();
        return;
      }
    }
    WriteNewField(id, row, column, lineEnd, value);
  }
  // Draws the pending fields with the renderer they were written for, then
  // takes `renderer` (nullptr: none) for the fields written from now on.
  void SetFieldRenderer(FieldRenderer* renderer);
  FieldRenderer* fieldRenderer() const { return fieldRenderer_; }
  static constexpr int kFields = 16;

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
  // A field's latest write, not yet drawn while `pending`.
  struct Field {
    int row = 1;
    int column = 1;
    bool lineEnd = false;
    bool pending = false;
    // Place(row, column, lineEnd) while pending, else kNoPlace: one comparison
    // tells a write at the pending field's place, where comparing the four took
    // 5.3% more of a whole run's instructions (1.33e9 instead of 1.26e9 with
    // 1,000,000 records in each file, top count 50).
    std::uint32_t place = kNoPlace;
    FieldMeasure measure;  // of the value last measured
    unsigned long long order = 0;  // when it was last written
    double first = 0;
    double second = 0;
    std::string text;
  };

  static int Index(int row, int column) { return (row - 1) * kColumns + (column - 1); }
  // A field's place as one number, 0 for one outside the screen (which is
  // clamped into it, so it is never the place of a pending field).
  static constexpr std::uint32_t kNoPlace = 0xFFFFFFFF;
  static constexpr std::uint32_t Place(int row, int column, bool lineEnd) {
    if (row < 1 || row > kRows || column < 1 || column > kColumns) {
      return 0;
    }
    return (static_cast<std::uint32_t>(row) << 8 | static_cast<std::uint32_t>(column)) << 1 |
           static_cast<std::uint32_t>(lineEnd);
  }
  // Equal as stored, so that -0 and 0 (whose texts may differ) are not the same.
  static bool SameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
  }
  // A whole number from low up to high. Adding and taking away 2^52 rounds a
  // smaller magnitude to a whole number, which two additions do cheaply.
  static bool WholeWithin(double value, double low, double high) {
    constexpr double kTwoToThe52 = 4503599627370496.0;
    return value >= low && value < high && value < kTwoToThe52 &&
           (value + kTwoToThe52) - kTwoToThe52 == value;
  }
  // Tells the observer of field changes now and then: it only needs to see that
  // the screen goes on changing to draw its frames.
  void NoteFieldChange() {
    if (++fieldChangesUnseen_ >= kFieldChangesPerNotice && observer_ != nullptr) {
      fieldChangesUnseen_ = 0;
      observer_->Changed(*this);
    }
  }
  static constexpr int kFieldChangesPerNotice = 16;
  void WriteNewField(int id, int row, int column, bool lineEnd, const FieldValue& value);
  // Brings the pending fields into the grid; cheap when none is pending.
  void Update() const {
    if (pendingFields_ > 0) {
      DrawPendingFields();
    }
  }
  void DrawPendingFields() const;
  void NextRow() const;
  void Write(std::string_view bytes) const;

  // The grid and cursor change when pending fields are drawn, which any reading
  // may do: so they are mutable, and drawing is the only change a const member
  // makes.
  // Characters and colours in separate planes: a write is then two block copies.
  mutable std::array<std::uint8_t, kRows * kColumns> characters_;
  mutable std::array<std::uint8_t, kRows * kColumns> colours_;
  mutable int row_ = 1;
  mutable int column_ = 1;  // kColumns + 1 after writing column 80: the next byte wraps
  std::uint8_t colour_ = 0x07;
  ScreenObserver* observer_ = nullptr;
  FieldRenderer* fieldRenderer_ = nullptr;
  mutable std::array<Field, kFields> fields_;
  mutable int pendingFields_ = 0;
  unsigned long long fieldWrites_ = 0;
  int fieldChangesUnseen_ = 0;
  mutable std::string fieldText_;
};

}  // namespace podium
