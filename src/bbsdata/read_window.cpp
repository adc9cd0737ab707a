#include "bbsdata/read_window.h"

#include <algorithm>

#include "platform/run_failure.h"

namespace podium {

ReadWindow::ReadWindow(std::unique_ptr<ReadFile> file, std::size_t capacity)
    : file_(std::move(file)),
      length_(file_->Length()),
      storage_(static_cast<std::uint8_t*>(
          ::operator new[](std::max<std::size_t>(capacity, 1), std::align_val_t{kAlignment}))),
      buffer_(storage_.get(), std::max<std::size_t>(capacity, 1)) {}

std::span<const std::uint8_t> ReadWindow::Refill(std::uint64_t offset, std::size_t count) {
  if (count > buffer_.size()) {
    throw RunFailure(kInternalError, "read larger than the window");
  }
  // ReadAt zero-fills whatever lies past the end, which is what a record read
  // there must see.
  file_->ReadAt(offset, buffer_);
  start_ = offset;
  loaded_ = buffer_.size();
  return std::span<const std::uint8_t>(buffer_).first(count);
}

}  // namespace podium
