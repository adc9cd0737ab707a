#include "platform/posix/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/posix/append_file.h"
#include "platform/posix/errors.h"
#include "platform/posix/output_path.h"
#include "platform/posix/outputs_lock.h"
#include "platform/posix/read_file.h"
#include "platform/posix/replacement_file.h"
#include "platform/run_failure.h"

namespace podium {

namespace {

// Takes a read lease and gives it back at once: the kernel refuses one with
// EAGAIN while any process has the file open for writing (70). Where no lease can
// be had for reasons that say nothing about writers (not our file, or a file
// system without leases) this test is left to the lock test, and the reason is
// returned for a warning; "" when the lease test was made.
std::string CheckNoOpenWriter(int fd, const std::string& path) {
  if (::fcntl(fd, F_SETLEASE, F_RDLCK) == 0) {
    if (::fcntl(fd, F_SETLEASE, F_UNLCK) != 0) {
      ThrowSystemFailure(errno, path, "release the lease on");
    }
    return {};
  }
  const int error = errno;
  const std::string partial =
      ": only the lock test was made, which does not see a BBS node that holds the file "
      "open without a lock";
  if (error == EACCES || error == EPERM) {
    return ShownPath(path) +
           ": no read lease can be taken by this user (only the file's owner "
           "or root can take one)" +
           partial;
  }
  if (error == EINVAL) {
    return ShownPath(path) + ": its file system gives no read leases" + partial;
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
    throw RunFailure(
        kPermissionDenied,
        ShownPath(path) + ": locked for writing by another process (a BBS node is up)");
  }
}

}  // namespace

std::unique_ptr<ReadFile> PosixFileSystem::OpenRead(const std::string& path) {
  return std::make_unique<PosixReadFile>(OpenRegularFileForReading(path), path);
}

std::unique_ptr<ReadFile> PosixFileSystem::OpenReadIfExists(const std::string& path) {
  struct stat status {};
  if (!path.empty() && ::lstat(path.c_str(), &status) != 0 && errno == ENOENT) {
    struct stat directory {};
    if (::stat(DirectoryOf(path).c_str(), &directory) == 0 && S_ISDIR(directory.st_mode)) {
      return nullptr;
    }
  }
  // A link to nothing, a missing directory and the rest fail as any open does.
  return OpenRead(path);
}

void PosixFileSystem::TidyDeadRunCopies(const std::string& path) {
  const ResolvedOutput target = ResolveOutputPath(path);
  RemoveStaleTemporaries(target.directory.get(), target.name);
}

std::string PosixFileSystem::TestNoWriters(const std::string& path) {
  const UniqueFd fd = OpenRegularFileForReading(path);
  std::string partial = CheckNoOpenWriter(fd.get(), path);
  CheckNoWriteLock(fd.get(), path);
  return partial;
}

void PosixFileSystem::TestWritable(const std::string& path) {
  if (path.empty()) {
    ThrowSystemFailure(ENOENT, path, "open");
  }
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0) {
    if (!S_ISREG(status.st_mode)) {
      throw RunFailure(kPathFileAccess, ShownPath(path) + ": not a regular file");
    }
  } else if (errno != ENOENT) {
    ThrowSystemFailure(errno, path, "look up");
  }
  const std::string directory = DirectoryOf(path);
  struct stat directoryStatus {};
  if (::stat(directory.c_str(), &directoryStatus) != 0) {
    ThrowSystemFailure(errno, path, "look up its directory");
  }
  if (!S_ISDIR(directoryStatus.st_mode)) {
    ThrowSystemFailure(ENOTDIR, path, "look up its directory");
  }
  // Writing a file beside others takes write and search permission on the
  // directory; the effective user decides, as for the run's own creation.
  if (::faccessat(AT_FDCWD, directory.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    ThrowSystemFailure(errno, path, "create a file in its directory");
  }
}

std::optional<FileIdentity> PosixFileSystem::IdentifyInput(const std::string& path) {
  struct stat status {};
  if (path.empty() || ::stat(path.c_str(), &status) != 0) {
    return std::nullopt;
  }
  // An input always exists, so its file alone tells whether an output meets it;
  // its entry is left unnamed.
  FileIdentity id;
  id.exists = true;
  id.file = {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
  id.directory = {UINT64_MAX, UINT64_MAX};
  return id;
}

FileIdentity PosixFileSystem::IdentifyOutput(const std::string& path, std::string_view label) {
  return ResolveOutputPath(path, label).Identity();
}

std::unique_ptr<AppendFile> PosixFileSystem::OpenAppend(const std::string& path,
                                                        std::string_view label, bool existingOnly) {
  return OpenPosixAppendFile(path, label, existingOnly);
}

std::unique_ptr<ReplacementFile> PosixFileSystem::BeginReplace(const std::string& path,
                                                               std::string_view label) {
  return PosixReplacementFile::Begin(path, label);
}

std::unique_ptr<OutputsLock> PosixFileSystem::LockOutputs(const std::string& path,
                                                          std::string_view label) {
  return LockOutputsBeside(path, label);
}

}  // namespace podium
