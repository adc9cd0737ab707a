#include "platform/posix/write.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace podium {

namespace {
// How long one wait for a non-blocking descriptor to take more bytes may last.
constexpr int kWritableWaitMilliseconds = 100;
}  // namespace

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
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
