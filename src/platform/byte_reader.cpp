/*
 * Serves bytes from one buffer, which Fill reloads from the file whenever position_ reaches size_;
 * both start at 0, so the first Get or Peek loads it.
 */
#include "platform/byte_reader.h"

#include <algorithm>

namespace podium {

ByteReader::ByteReader(ReadFile& file, std::size_t bufferSize)
    : file_(file), length_(file.Length()), buffer_(std::max<std::size_t>(bufferSize, 1)) {}

bool ByteReader::Fill() {
  if (nextOffset_ >= length_) {
    return false;
  }
  const std::uint64_t left = length_ - nextOffset_;
  size_ = static_cast<std::size_t>(std::min<std::uint64_t>(left, buffer_.size()));
  // The count ReadAt returns replaces the size asked for, so bytes it zero-filled past the file's
  // end are not served.
  size_ = file_.ReadAt(nextOffset_, std::span(buffer_.data(), size_));
  nextOffset_ += size_;
  position_ = 0;
  return size_ > 0;
}

int ByteReader::Get() {
  if (position_ == size_ && !Fill()) {
    return kPhysicalEnd;
  }
  return buffer_[position_++];
}

int ByteReader::Peek() {
  if (position_ == size_ && !Fill()) {
    return kPhysicalEnd;
  }
  return buffer_[position_];
}

}  // namespace podium
