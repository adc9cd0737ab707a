/*
 * Gathers small writes in one string and passes them on in large blocks, in the order they came.
 */
#include "platform/write_buffer.h"

#include <utility>

namespace podium {

WriteBuffer::WriteBuffer(std::function<void(std::string_view)> writeOut)
    : writeOut_(std::move(writeOut)) {
  buffer_.reserve(kSize);
}

void WriteBuffer::Write(std::string_view bytes) {
  if (buffer_.size() + bytes.size() > kSize) {
    Flush();
  }
  if (bytes.size() >= kSize) {
    writeOut_(bytes);
  } else {
    buffer_.append(bytes);
  }
}

void WriteBuffer::Flush() {
  if (!buffer_.empty()) {
    writeOut_(buffer_);
    // Reached only when writeOut_ returns; if it throws, the bytes stay gathered.
    buffer_.clear();
  }
}

}  // namespace podium
