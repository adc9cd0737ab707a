/*
 * Keeps the text grid, its colours and the cursor, and brings in a source's pending writes only
 * when they matter. Public operations call Update first, which has the source draw through a
 * ScreenPen straight into the grid; plain writes then go on from the cursor that drawing left. The
 * observer is told after the grid has changed, except that a clear also shows it the old contents
 * beforehand.
 */
#include "platform/screen.h"

#include <algorithm>
#include <cstring>

namespace podium {

Screen::Screen() {
  characters_.fill(' ');
  colours_.fill(0x07);
}

void Screen::Locate(int row, int column) {
  Update();
  row_ = std::clamp(row, 1, kRows);
  column_ = std::clamp(column, 1, kColumns);
}

void Screen::Write(std::string_view bytes) const {
  while (!bytes.empty()) {
    // The wrap waits for the next byte, so filling row 25 to column 80 does not scroll. Five bytes
    // written at column 78 put three in columns 78 to 80, leave column_ at 81, and the next pass
    // puts two at the start of the following row.
    if (column_ > kColumns) {
      NextRow();
    }
    const std::size_t room = static_cast<std::size_t>(kColumns - column_ + 1);
    const std::size_t count = std::min(bytes.size(), room);
    const int index = Index(row_, column_);
    std::memcpy(characters_.data() + index, bytes.data(), count);
    std::memset(colours_.data() + index, colour_, count);
    column_ += static_cast<int>(count);
    bytes.remove_prefix(count);
  }
}

void Screen::Print(std::string_view bytes) {
  Update();
  Write(bytes);
  if (observer_ != nullptr) {
    observer_->Changed(*this);
  }
}

// The observer is told once, after the last piece, so it never sees a half-written line.
void Screen::Print(std::initializer_list<std::string_view> pieces) {
  Update();
  for (std::string_view piece : pieces) {
    Write(piece);
  }
  if (observer_ != nullptr) {
    observer_->Changed(*this);
  }
}

void Screen::LineEnd() {
  Update();
  NextRow();
  if (observer_ != nullptr) {
    observer_->Changed(*this);
  }
}

void Screen::NextRow() const {
  column_ = 1;
  if (row_ < kRows) {
    ++row_;
    return;
  }
  // Copying forwards is right for this overlap, as each cell is read before it is overwritten. The
  // cursor stays on the last row, which is blanked in the current colour.
  std::copy(characters_.begin() + kColumns, characters_.end(), characters_.begin());
  std::copy(colours_.begin() + kColumns, colours_.end(), colours_.begin());
  std::fill(characters_.end() - kColumns, characters_.end(), std::uint8_t{' '});
  std::fill(colours_.end() - kColumns, colours_.end(), colour_);
}

void Screen::Cls() {
  Update();
  if (observer_ != nullptr) {
    observer_->BeforeClear(*this);
  }
  characters_.fill(' ');
  colours_.fill(colour_);
  row_ = 1;
  column_ = 1;
  if (observer_ != nullptr) {
    observer_->Changed(*this);
  }
}

void Screen::SetColours(int foreground, int background) {
  // Pending fields take the colours of their writes, which are these until now.
  Update();
  // Higher bits are masked off; foreground 15 on background 1 gives 0x1F.
  colour_ = static_cast<std::uint8_t>((foreground & 0x0F) | ((background & 0x0F) << 4));
}

void Screen::Present() const {
  Update();
  if (observer_ != nullptr) {
    observer_->Present(*this);
  }
}

ScreenSource* Screen::SetSource(ScreenSource* source) {
  // Must come before the switch, since Update asks only the current source.
  Update();
  ScreenSource* previous = source_;
  if (previous != nullptr) {
    // Detaching before attaching keeps the link right even when the same source is passed again.
    previous->screen_ = nullptr;
  }
  source_ = source;
  if (source != nullptr) {
    source->screen_ = this;
  }
  return previous;
}

void Screen::DrawSource() const {
  // Marked drawn first: a drawing never asks for itself again.
  const std::uint64_t since = source_->drawn_;
  source_->drawn_ = source_->writes_;
  source_->Draw(ScreenPen(*this), since);
}

void ScreenPen::Write(int row, int column, std::string_view text, bool lineEnd) const {
  screen_.row_ = std::clamp(row, 1, Screen::kRows);
  screen_.column_ = std::clamp(column, 1, Screen::kColumns);
  screen_.Write(text);
  if (lineEnd) {
    screen_.NextRow();
  }
}

void ScreenSource::DrawNow() {
  // A source set aside for another (Screen::SetSource) keeps its writes
  // pending until it is taken back.
  if (screen_ != nullptr) {
    screen_->Update();
  }
}

std::string Screen::RowText(int row) const {
  Update();
  const auto* start = reinterpret_cast<const char*>(characters_.data() + Index(row, 1));
  return std::string(start, kColumns);
}

std::string Screen::Text() const {
  Update();
  std::string text;
  std::string pendingRows;
  for (int row = 1; row <= kRows; ++row) {
    std::string line = RowText(row);
    // For a blank row the search gives npos, and npos + 1 is 0, so the whole row is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    pendingRows += line;
    // Line breaks are held back until a later row has text, which keeps blank rows in between and
    // drops those at the end.
    if (!line.empty()) {
      text += pendingRows;
      pendingRows.clear();
    }
    pendingRows += '\n';
  }
  return text;
}

int Screen::LastWrittenRow() const {
  Update();
  for (int row = kRows; row >= 1; --row) {
    for (int column = 1; column <= kColumns; ++column) {
      // Colours are not looked at, so a row of coloured blanks counts as blank.
      const std::uint8_t character = characters_[Index(row, column)];
      if (character != ' ' && character != 0) {
        return row;
      }
    }
  }
  return 0;
}

}  // namespace podium
