#include "platform/screen.h"

#include <algorithm>
#include <cstring>

namespace podium {

Screen::Screen() {
  characters_.fill(' ');
  colours_.fill(0x07);
}

void Screen::Locate(int row, int column) {
  row_ = std::clamp(row, 1, kRows);
  column_ = std::clamp(column, 1, kColumns);
}

void Screen::Write(std::string_view bytes) {
  while (!bytes.empty()) {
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
  Write(bytes);
  if (observer_ != nullptr) {
    observer_->Changed(*this);
  }
}

void Screen::Print(std::initializer_list<std::string_view> pieces) {
  for (std::string_view piece : pieces) {
    Write(piece);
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
  std::copy(characters_.begin() + kColumns, characters_.end(), characters_.begin());
  std::copy(colours_.begin() + kColumns, colours_.end(), colours_.begin());
  std::fill(characters_.end() - kColumns, characters_.end(), std::uint8_t{' '});
  std::fill(colours_.end() - kColumns, colours_.end(), colour_);
}

void Screen::Cls() {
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

void Screen::Color(int foreground, int background) {
  colour_ = static_cast<std::uint8_t>((foreground & 0x0F) | ((background & 0x0F) << 4));
}

void Screen::Present() const {
  if (observer_ != nullptr) {
    observer_->Present(*this);
  }
}

std::string Screen::RowText(int row) const {
  const auto* start = reinterpret_cast<const char*>(characters_.data() + Index(row, 1));
  return std::string(start, kColumns);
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

int Screen::LastWrittenRow() const {
  for (int row = kRows; row >= 1; --row) {
    for (int column = 1; column <= kColumns; ++column) {
      const std::uint8_t character = characters_[Index(row, column)];
      if (character != ' ' && character != 0) {
        return row;
      }
    }
  }
  return 0;
}

}  // namespace podium
