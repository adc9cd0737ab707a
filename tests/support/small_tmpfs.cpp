#include "support/small_tmpfs.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace podium::testing {

SmallTmpfs::SmallTmpfs(const std::filesystem::path& mountPoint, std::size_t bytes)
    : mountPoint_(mountPoint) {
  std::error_code error;
  std::filesystem::create_directory(mountPoint_, error);
  if (error) {
    refusal_ = "cannot create " + mountPoint_.string() + ": " + error.message();
    return;
  }
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
  if (::mount("tmpfs", mountPoint_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
    refusal_ = "cannot mount a tmpfs on " + mountPoint_.string() + ": " + std::strerror(errno);
    return;
  }
  mounted_ = true;
}

SmallTmpfs::~SmallTmpfs() {
  if (mounted_ && ::umount2(mountPoint_.c_str(), 0) != 0) {
    // Something still uses it (a process the test left behind): detach it, so
    // the directory can go at least.
    ::umount2(mountPoint_.c_str(), MNT_DETACH);
  }
}

bool SmallTmpfs::Fill(const std::string& name) const {
  const int fd =
      ::open((mountPoint_ / name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    return false;
  }
  const std::vector<char> block(4096, 'f');
  bool full = false;
  // A page at a time, then byte by byte, so that not one more byte fits.
  for (std::size_t size : {block.size(), std::size_t{1}}) {
    for (;;) {
      const ssize_t written = ::write(fd, block.data(), size);
      if (written < 0) {
        full = errno == ENOSPC;
        break;
      }
    }
  }
  ::close(fd);
  return full;
}

}  // namespace podium::testing
