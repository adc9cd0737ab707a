#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>

#include "platform/files.h"

namespace podium {

// Reads small spans of one file through a buffer of 128 KiB, so that a pass
// walking a million records in ascending order costs one ReadAt per buffer-full
// rather than one per record, and memory stays the same whatever the file's
// size. Any order of reads is correct; only ascending ones are cheap. Halving
// the buffer made a million-record pass a few milliseconds slower in system
// calls, doubling it gained next to nothing.
class ReadWindow {
 public:
  static constexpr std::size_t kDefaultCapacity = 128 * 1024;
  // The buffer starts on a page boundary: the kernel copies file pages into a
  // buffer that is not aligned to a cache line several times slower.
  static constexpr std::size_t kAlignment = 4096;

  explicit ReadWindow(std::unique_ptr<ReadFile> file, std::size_t capacity = kDefaultCapacity);

  // The file's length when it was opened.
  std::uint64_t length() const { return length_; }

  // The `count` bytes at `offset` (count at most the capacity, offset + count at
  // most 2^63); bytes past the end of the file read as zero. The span stays valid
  // until the next call.
  std::span<const std::uint8_t> Bytes(std::uint64_t offset, std::size_t count) {
    // An offset before the window wraps round to far beyond it.
    const std::uint64_t at = offset - start_;
    if (at <= loaded_ && count <= loaded_ - at) {
      return std::span<const std::uint8_t>(buffer_).subspan(static_cast<std::size_t>(at), count);
    }
    return Refill(offset, count);
  }

 private:
  std::span<const std::uint8_t> Refill(std::uint64_t offset, std::size_t count);

  std::unique_ptr<ReadFile> file_;
  std::uint64_t length_;
  struct AlignedDelete {
    void operator()(std::uint8_t* bytes) const {
      ::operator delete[](bytes, std::align_val_t{kAlignment});
    }
  };
  std::unique_ptr<std::uint8_t[], AlignedDelete> storage_;
  std::span<std::uint8_t> buffer_;
  std::uint64_t start_ = 0;  // file offset of buffer_[0]
  std::size_t loaded_ = 0;   // bytes of the buffer that hold the window: all, once filled
};

}  // namespace podium
