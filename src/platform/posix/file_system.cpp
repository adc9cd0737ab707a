#include "platform/posix/file_system.h"

#include <fcntl.h>

#include <cerrno>

#include "platform/posix/errors.h"
#include "platform/posix/read_file.h"
#include "platform/posix/replacement_file.h"
#include "platform/run_failure.h"

namespace podium {

namespace {

// Takes a read lease and gives it back at once: the kernel refuses one with
// EAGAIN while any process has the file open for writing (70). Where no lease can
// be had for reasons that say nothing about writers (not our file, or a file
// system without leases) this test is silently left to the lock test.
void CheckNoOpenWriter(int fd, const std::string& path) {
  if (::fcntl(fd, F_SETLEASE, F_RDLCK) == 0) {
    if (::fcntl(fd, F_SETLEASE, F_UNLCK) != 0) {
      ThrowSystemFailure(errno, path, "release the lease on");
    }
    return;
  }
  const int error = errno;
  if (error == EACCES || error == EPERM || error == EINVAL) {
    return;
  }
  if (error == EAGAIN || error == EWOULDBLOCK) {
    throw RunFailure(kPermissionDenied,
                     ShownPath(path) + ": open for writing by another process (a BBS node is up)");
  }
  ThrowSystemFailure(error, path, "take a lease on");
}

// A read lock over the whole file conflicts only with a write lock, so a
// conflict means another process holds a lock that denies our reading.
void CheckNoWriteLock(int fd, const std::string& path) {
  struct flock probe {};
  probe.l_type = F_RDLCK;
  probe.l_whence = SEEK_SET;
  probe.l_start = 0;
  probe.l_len = 0;
  if (::fcntl(fd, F_GETLK, &probe) != 0) {
    ThrowSystemFailure(errno, path, "test the locks of");
  }
  if (probe.l_type != F_UNLCK) {
    throw RunFailure(kPermissionDenied,
                     ShownPath(path) + ": locked for writing by another process (a BBS node is up)");
  }
}

}  // namespace

std::unique_ptr<ReadFile> PosixFileSystem::OpenRead(const std::string& path) {
  return std::make_unique<PosixReadFile>(OpenRegularFileForReading(path), path);
}

void PosixFileSystem::TestNoWriters(const std::string& path) {
  const UniqueFd fd = OpenRegularFileForReading(path);
  CheckNoOpenWriter(fd.get(), path);
  CheckNoWriteLock(fd.get(), path);
}

std::unique_ptr<ReplacementFile> PosixFileSystem::BeginReplace(const std::string& path) {
  return PosixReplacementFile::Begin(path);
}

}  // namespace podium
