#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/posix/signals.h"
#include "platform/terminal/output.h"

namespace podium {

namespace {
// How long one wait for a non-blocking descriptor to take more bytes may last.
constexpr int kWritableWaitMilliseconds = 100;
// A write to a pipe of at most this many bytes never blocks once the pipe is
// writable.
constexpr std::size_t kAtomicPipeBytes = 4096;
// Set once output could not be written while the run was ending: from then on
// nothing more is tried, so the ending cannot block on it again.
bool gEndingOutputLost = false;
}  // namespace

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    std::size_t chunk = bytes.size();
    if (PendingEndSignal() != 0) {
      // The run is ending: its output gets a short wait for room, never a block
      // (a full pipe that nobody reads must not keep it from ending).
      pollfd ready{fd, POLLOUT, 0};
      if (gEndingOutputLost || ::poll(&ready, 1, kWritableWaitMilliseconds) <= 0 ||
          (ready.revents & POLLOUT) == 0) {
        gEndingOutputLost = true;
        return false;
      }
      chunk = std::min(chunk, kAtomicPipeBytes);
    }
    const ssize_t written = ::write(fd, bytes.data(), chunk);
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd ready{fd, POLLOUT, 0};
      ::poll(&ready, 1, kWritableWaitMilliseconds);
      continue;
    }
    return false;
  }
  return true;
}

}  // namespace podium
