#include "platform/posix/append_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/posix/errors.h"
#include "platform/posix/fd.h"
#include "platform/posix/output_path.h"
#include "platform/run_failure.h"

namespace podium {

namespace {

class PosixAppendFile : public AppendFile {
 public:
  PosixAppendFile(UniqueFd fd, FileIdentity identity)
      : fd_(std::move(fd)), identity_(std::move(identity)) {}

  std::string Append(std::string_view bytes) override {
    while (!bytes.empty()) {
      const ssize_t written =
          RetryInterrupted([&] { return ::write(fd_.get(), bytes.data(), bytes.size()); });
      if (written <= 0) {
        return std::system_category().message(written < 0 ? errno : ENOSPC);
      }
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
  }

  const FileIdentity& identity() const override { return identity_; }

 private:
  UniqueFd fd_;
  FileIdentity identity_;
};

}  // namespace

std::unique_ptr<AppendFile> OpenPosixAppendFile(const std::string& path, std::string_view label,
                                                bool existingOnly) {
  const ResolvedOutput target = ResolveOutputPath(path, label);
  const std::string subject = OutputSubject(label, path);
  if (existingOnly && !target.exists) {
    throw RunFailure(kFileNotFound, subject + ": no such file");
  }
  // Never through a link, and never blocked by a FIFO swapped in meanwhile.
  int flags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
  if (!existingOnly) {
    flags |= O_CREAT;
  }
  UniqueFd fd(RetryInterrupted(
      [&] { return ::openat(target.directory.get(), target.name.c_str(), flags, 0666); }));
  if (!fd.valid()) {
    ThrowFailureAbout(errno, path, subject + ": open to add to it");
  }
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) {
    ThrowFailureAbout(errno, path, subject + ": look up");
  }
  if (!S_ISREG(status.st_mode)) {
    throw RunFailure(kPathFileAccess, subject + ": is not a regular file");
  }
  if (target.exists &&
      (status.st_dev != target.status.st_dev || status.st_ino != target.status.st_ino)) {
    throw RunFailure(kPathFileAccess, subject + ": was replaced while it was opened");
  }
  if (existingOnly && status.st_nlink != 1) {
    throw RunFailure(kPathFileAccess, subject + ": has another name (a hard link)");
  }
  FileIdentity identity;
  identity.exists = true;
  identity.file = {static_cast<std::uint64_t>(status.st_dev),
                   static_cast<std::uint64_t>(status.st_ino)};
  identity.directory = {static_cast<std::uint64_t>(target.directoryStatus.st_dev),
                        static_cast<std::uint64_t>(target.directoryStatus.st_ino)};
  identity.name = target.name;
  return std::make_unique<PosixAppendFile>(std::move(fd), std::move(identity));
}

}  // namespace podium
