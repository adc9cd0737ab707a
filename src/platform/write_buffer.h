#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

namespace podium {

// The one write buffer of an output file. Bytes gather up to kSize and then go
// to `writeOut` together, so a bulletin written in row pieces costs a handful of
// system writes rather than one a piece; a piece as large as the buffer goes
// out at once, after what was gathered before it.
class WriteBuffer {
 public:
  static constexpr std::size_t kSize = 64 * 1024;

  // `writeOut` writes all of its bytes or throws (RunFailure: 61 on a full disk).
  explicit WriteBuffer(std::function<void(std::string_view)> writeOut);

  void Write(std::string_view bytes);
  // Sends what is gathered; nothing when nothing is.
  void Flush();

 private:
  std::function<void(std::string_view)> writeOut_;
  // A history is written in pieces of 33 to 60 bytes: two million of them on
  // a snapshot night of a BBS of a million users, each copied in here.
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
};

}  // namespace podium
