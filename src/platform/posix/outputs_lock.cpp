#include "platform/posix/outputs_lock.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/posix/errors.h"
#include "platform/posix/fd.h"
#include "platform/posix/output_path.h"
#include "platform/replacement_names.h"
#include "platform/run_failure.h"

namespace podium {

namespace {

class PosixOutputsLock : public OutputsLock {
 public:
  explicit PosixOutputsLock(UniqueFd fd) : fd_(std::move(fd)) {}

 private:
  UniqueFd fd_;
};

}  // namespace

std::unique_ptr<OutputsLock> LockOutputsBeside(const std::string& path, std::string_view label) {
  const std::string subject = OutputSubject(label, path);
  const ResolvedOutput target = ResolveOutputPath(path, label);
  const std::string name = replacement_names::LockName(target.name);
  const std::string directory = DirectoryOf(path);
  const std::string shown = "\"" + (directory == "." ? name : directory + "/" + name) + "\"";
  UniqueFd fd(RetryInterrupted([&] {
    return ::openat(target.directory.get(), name.c_str(),
                    O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  }));
  if (!fd.valid()) {
    ThrowFailureAbout(errno, path, subject + ": open the run lock " + shown);
  }
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) {
    ThrowFailureAbout(errno, path, subject + ": look up the run lock " + shown);
  }
  if (!S_ISREG(status.st_mode)) {
    throw RunFailure(kPathFileAccess,
                     subject + ": the run lock " + shown + " is not a regular file");
  }
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;  // the whole file, however long
  if (::fcntl(fd.get(), F_OFD_SETLK, &lock) != 0) {
    const int error = errno;
    if (error == EAGAIN || error == EACCES) {
      throw RunFailure(kPathFileAccess, subject + ": " + std::string(kAnotherRunDetail));
    }
    throw RunFailure(kPathFileAccess,
                     subject + ": lock the run lock " + shown + ": " + std::strerror(error));
  }
  return std::make_unique<PosixOutputsLock>(std::move(fd));
}

}  // namespace podium
