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
  colour_ = static_cast<std::uint8_t>((foreground & 0x0F) | ((background & 0x0F) << 4));
}

void Screen::Present() const {
  Update();
  if (observer_ != nullptr) {
    observer_->Present(*this);
  }
}

void Screen::WriteNewField(int id, int row, int column, bool lineEnd, const FieldValue& value) {
  const FieldMeasure measure = fieldRenderer_->Measure(id, value);
  row = std::clamp(row, 1, kRows);
  column = std::clamp(column, 1, kColumns);
  Field& field = fields_[static_cast<std::size_t>(id)];
  // Drawing only the new text leaves the cells that drawing the pending one and
  // then it would, as long as it covers every cell the pending one did: the same
  // place and at least the same length. The fields written in between are drawn
  // in their order either way.
  if (field.pending &&
      (row != field.row || column != field.column ||
       !fieldRenderer_->NoShorter(id, FieldValue{field.first, field.second, field.text}, value))) {
    DrawPendingFields();
  }
  field.row = row;
  field.column = column;
  field.lineEnd = lineEnd;
  field.measure = measure;
  field.first = value.first;
  field.second = value.second;
  if (field.text.size() == value.text.size()) {
    // Names and cities are all as wide as their fields: a plain copy.
    std::copy(value.text.begin(), value.text.end(), field.text.begin());
  } else {
    field.text.assign(value.text);
  }
  field.order = ++fieldWrites_;
  if (!field.pending) {
    field.pending = true;
    ++pendingFields_;
  }
  field.place = Place(row, column, lineEnd);
  // A text reaching the last row may wrap or end its line there, which moves the
  // whole grid up: that has to happen as often as it is written.
  if (Index(row, column) + measure.longest >= Index(kRows, 1)) {
    DrawPendingFields();
  }
  NoteFieldChange();
}

void Screen::SetFieldRenderer(FieldRenderer* renderer) {
  Update();
  fieldRenderer_ = renderer;
}

void Screen::DrawPendingFields() const {
  std::array<Field*, kFields> order{};
  int count = 0;
  for (Field& field : fields_) {
    if (field.pending) {
      order[static_cast<std::size_t>(count++)] = &field;
      field.pending = false;
      field.place = kNoPlace;
    }
  }
  pendingFields_ = 0;
  std::sort(order.begin(), order.begin() + count,
            [](const Field* a, const Field* b) { return a->order < b->order; });
  for (int i = 0; i < count; ++i) {
    const Field& field = *order[static_cast<std::size_t>(i)];
    const int id = static_cast<int>(&field - fields_.data());
    fieldRenderer_->Render(id, FieldValue{field.first, field.second, field.text}, fieldText_);
    row_ = field.row;
    column_ = field.column;
    Write(fieldText_);
    if (field.lineEnd) {
      NextRow();
    }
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
  Update();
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
