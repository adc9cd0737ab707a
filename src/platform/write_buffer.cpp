#include "platform/write_buffer.h"

#include <cstring>
#include <utility>

namespace podium {

WriteBuffer::WriteBuffer(std::function<void(std::string_view)> writeOut)
    : writeOut_(std::move(writeOut)), buffer_(std::make_unique<char[]>(kSize)) {}

void WriteBuffer::Write(std::string_view bytes) {
  // An empty piece may have no bytes at all to copy from.
  if (bytes.empty()) {
    return;
  }
  if (bytes.size() > kSize - used_) {
    Flush();
    if (bytes.size() >= kSize) {
      writeOut_(bytes);
      return;
    }
  }
  std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
}

void WriteBuffer::Flush() {
  if (used_ != 0) {
    writeOut_(std::string_view(buffer_.get(), used_));
    used_ = 0;
  }
}

}  // namespace podium
