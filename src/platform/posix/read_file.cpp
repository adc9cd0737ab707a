/*
 * Opens regular files for reading and serves reads at explicit offsets. The opener checks the
 * descriptor it has just opened, and the reader takes ownership of such a descriptor, keeping the
 * path only for failure messages.
 */
#include "platform/posix/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "platform/posix/errors.h"
#include "platform/run_failure.h"

namespace podium {

UniqueFd OpenRegularFileForReading(const std::string& path) {
  UniqueFd fd(RetryInterrupted(
      [&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK); }));
  if (!fd.valid()) {
    ThrowSystemFailure(errno, path, "open");
  }
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) {
    ThrowSystemFailure(errno, path, "stat");
  }
  // Tested on the open descriptor rather than the path, so the file checked is the file read.
  if (!S_ISREG(status.st_mode)) {
    throw RunFailure(kPathFileAccess, ShownPath(path) + ": not a regular file");
  }
  // Non-blocking was only for the open; reads of a regular file never wait anyway.
  const int flags = ::fcntl(fd.get(), F_GETFL);
  if (flags == -1 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) == -1) {
    ThrowSystemFailure(errno, path, "fcntl");
  }
  return fd;
}

PosixReadFile::PosixReadFile(UniqueFd fd, std::string path)
    : fd_(std::move(fd)), path_(std::move(path)) {}

std::uint64_t PosixReadFile::Length() {
  struct stat status {};
  if (::fstat(fd_.get(), &status) != 0) {
    ThrowSystemFailure(errno, path_, "stat");
  }
  return status.st_size > 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
}

// Fills all of `out`, retrying short and interrupted reads, and returns how many bytes came from
// the file. With 4 bytes left in the file and room for 10, it returns 4 and zeroes the other 6.
std::size_t PosixReadFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) {
  constexpr auto kLastOffset = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
  std::size_t filled = 0;
  // Offsets the system cannot address lie past every file's end: they read as zero.
  while (filled < out.size() && offset <= kLastOffset - filled) {
    // Cannot wrap: the loop condition subtracts instead of adding, so an offset near the 64-bit
    // limit ends the loop first.
    const std::uint64_t at = offset + filled;
    const auto want =
        static_cast<std::size_t>(std::min<std::uint64_t>(out.size() - filled, kLastOffset - at));
    if (want == 0) {
      break;
    }
    const ssize_t got = ::pread(fd_.get(), out.data() + filled, want, static_cast<off_t>(at));
    if (got > 0) {
      filled += static_cast<std::size_t>(got);
    } else if (got == 0) {
      break;
    } else if (errno != EINTR) {
      ThrowSystemFailure(errno, path_, "read");
    }
  }
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(filled), out.end(), std::uint8_t{0});
  return filled;
}

}  // namespace podium
