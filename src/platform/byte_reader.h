#pragma once

#include <cstdint>
#include <vector>

#include "platform/files.h"

namespace podium {

// Reads a file front to back through a buffer, one byte at a time: the text line
// rules work byte by byte, and a file of any size costs only the buffer.
class ByteReader {
 public:
  // What Get and Peek give at the physical end of the file.
  static constexpr int kPhysicalEnd = -1;

  explicit ByteReader(ReadFile& file, std::size_t bufferSize = 64 * 1024);
  // The next byte, or kPhysicalEnd.
  int Get();
  int Peek();

 private:
  bool Fill();

  ReadFile& file_;
  std::uint64_t length_;
  std::uint64_t nextOffset_ = 0;
  std::vector<std::uint8_t> buffer_;
  std::size_t position_ = 0;
  std::size_t size_ = 0;
};

}  // namespace podium
