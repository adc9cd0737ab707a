#pragma once

#include <windows.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace podium {

// Reads a pipe on a thread of its own and hands its bytes over without waiting.
// Whether a pipe holds bytes cannot be asked everywhere (Wine's pipes from POSIX
// processes refuse PeekNamedPipe), and a read of an empty pipe blocks, so the
// thread does the blocking reads. It keeps at most kCapacity bytes and reads no
// more until they are taken, so an endless writer (`yes`) costs no memory.
class PipeReader {
 public:
  static constexpr std::size_t kCapacity = 256;

  explicit PipeReader(HANDLE pipe);
  // Lets the thread go: a read blocked in the system cannot be called off on
  // every system, and the thread touches nothing that this object owns, so it
  // just ends with the process.
  ~PipeReader();
  PipeReader(const PipeReader&) = delete;
  PipeReader& operator=(const PipeReader&) = delete;

  // Moves up to out.size() bytes that have come into `out`, waiting up to `wait`
  // for the first one. Returns how many were moved.
  std::size_t Take(std::span<std::uint8_t> out, std::chrono::milliseconds wait);
  // The pipe was closed (or failed) and every byte of it has been taken.
  bool ended();

  // What the reader and its thread share; the thread keeps it alive.
  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
};

}  // namespace podium
