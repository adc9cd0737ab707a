#include "platform/screen.h"

#include <algorithm>

namespace podium {

Screen::Screen() = default;

void Screen::Locate(int row, int column) {
  row_ = std::clamp(row, 1, kRows);
  column_ = std::clamp(column, 1, kColumns);
}

void Screen::Print(std::string_view bytes) {
  for (char c : bytes) {
    if (column_ > kColumns) {
      NextRow();
    }
    Cell& cell = cells_[Index(row_, column_)];
    cell.character = static_cast<std::uint8_t>(c);
    cell.colour = colour_;
    ++column_;
  }
  if (observer_ != nullptr) {
    observer_->Changed(*this);
  }
}

void Screen::LineEnd() {
  NextRow();
  if (observer_ != nullptr) {
    observer_->Changed(*this);
  }
}

void Screen::NextRow() {
  column_ = 1;
  if (row_ < kRows) {
    ++row_;
    return;
  }
  std::copy(cells_.begin() + kColumns, cells_.end(), cells_.begin());
  std::fill(cells_.end() - kColumns, cells_.end(), Cell{' ', colour_});
}

void Screen::Cls() {
  if (observer_ != nullptr) {
    observer_->BeforeClear(*this);
  }
  cells_.fill(Cell{' ', colour_});
  row_ = 1;
  column_ = 1;
  if (observer_ != nullptr) {
    observer_->Changed(*this);
  }
}

void Screen::Color(int foreground, int background) {
  colour_ = static_cast<std::uint8_t>((foreground & 0x0F) | ((background & 0x0F) << 4));
}

void Screen::Present() const {
  if (observer_ != nullptr) {
    observer_->Present(*this);
  }
}

std::string Screen::RowText(int row) const {
  std::string text(kColumns, ' ');
  for (int column = 1; column <= kColumns; ++column) {
    text[column - 1] = static_cast<char>(At(row, column).character);
  }
  return text;
}

std::string Screen::Text() const {
  std::string text;
  std::string pendingRows;
  for (int row = 1; row <= kRows; ++row) {
    std::string line = RowText(row);
    line.erase(line.find_last_not_of(' ') + 1);
    pendingRows += line;
    if (!line.empty()) {
      text += pendingRows;
      pendingRows.clear();
    }
    pendingRows += '\n';
  }
  return text;
}

}  // namespace podium
