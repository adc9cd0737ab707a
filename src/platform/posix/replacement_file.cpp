#include "platform/posix/replacement_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>

#include "platform/posix/errors.h"
#include "platform/run_failure.h"

namespace podium {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
// The kernel's own limit on links followed in one lookup.
constexpr int kMaxLinks = 40;
constexpr int kNameAttempts = 100;
// Long enough to keep temporary names readable, short enough that the name with
// its prefix and suffix stays within the 255 bytes a name may have.
constexpr std::size_t kKeptNameLength = 200;

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Six letters and digits that differ from call to call and from process to
// process; O_EXCL makes a clash harmless, so they need not be unpredictable.
std::string UniqueSuffix() {
  static std::uint64_t counter = 0;
  std::uint64_t x =
      static_cast<std::uint64_t>(::getpid()) * 0x9E3779B97F4A7C15u ^
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
      (++counter * 0xBF58476D1CE4E5B9u);
  constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string suffix(6, 'a');
  for (char& c : suffix) {
    x ^= x >> 31;
    x *= 0x94D049BB133111EBu;
    c = kAlphabet[(x >> 32) % (sizeof kAlphabet - 1)];
  }
  return suffix;
}

std::string ReadLink(const std::string& path) {
  std::string target(256, '\0');
  for (;;) {
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (length < 0) {
      ThrowSystemFailure(errno, path, "read link");
    }
    if (static_cast<std::size_t>(length) < target.size()) {
      target.resize(static_cast<std::size_t>(length));
      return target;
    }
    target.resize(target.size() * 2);
  }
}

}  // namespace

std::string ResolveLinks(const std::string& path) {
  std::string current = path;
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    struct stat status {};
    if (::lstat(current.c_str(), &status) != 0) {
      if (errno == ENOENT && !current.empty()) {
        return current;
      }
      ThrowSystemFailure(errno, current, "look up");
    }
    if (!S_ISLNK(status.st_mode)) {
      return current;
    }
    std::string target = ReadLink(current);
    if (!target.empty() && target.front() != '/') {
      target = DirectoryOf(current) + "/" + target;
    }
    current = std::move(target);
  }
  ThrowSystemFailure(ELOOP, path, "follow links of");
}

std::unique_ptr<PosixReplacementFile> PosixReplacementFile::Begin(const std::string& path) {
  const std::string target = ResolveLinks(path);
  bool keepMode = false;
  mode_t mode = 0;
  struct stat status {};
  if (::stat(target.c_str(), &status) == 0) {
    if (!S_ISREG(status.st_mode)) {
      throw RunFailure(kPathFileAccess, ShownPath(target) + ": not a regular file");
    }
    keepMode = true;
    mode = status.st_mode & 0777;
  } else if (errno != ENOENT) {
    ThrowSystemFailure(errno, target, "look up");
  }

  const std::string prefix =
      DirectoryOf(target) + "/." + BaseName(target).substr(0, kKeptNameLength) + ".podium-";
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string temporary = prefix + UniqueSuffix();
    // 0644 before the umask: what a new bulletin gets; Commit gives a replaced
    // file's own bits instead.
    UniqueFd fd(
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0644));
    if (fd.valid()) {
      return std::unique_ptr<PosixReplacementFile>(
          new PosixReplacementFile(std::move(fd), std::move(temporary), target, keepMode, mode));
    }
    if (errno != EEXIST) {
      ThrowSystemFailure(errno, target, "create its new version beside it");
    }
  }
  ThrowSystemFailure(EEXIST, prefix, "find a free temporary name");
}

PosixReplacementFile::PosixReplacementFile(UniqueFd fd, std::string temporaryPath,
                                           std::string targetPath, bool keepMode, mode_t mode)
    : fd_(std::move(fd)),
      temporaryPath_(std::move(temporaryPath)),
      targetPath_(std::move(targetPath)),
      keepMode_(keepMode),
      mode_(mode) {
  buffer_.reserve(kBufferSize);
}

PosixReplacementFile::~PosixReplacementFile() {
  if (!committed_) {
    fd_.Reset();
    ::unlink(temporaryPath_.c_str());
  }
}

void PosixReplacementFile::Write(std::string_view bytes) {
  if (committed_ || !fd_.valid()) {
    throw RunFailure(kInternalError, "write to \"" + targetPath_ + "\" after its commit");
  }
  if (buffer_.size() + bytes.size() > kBufferSize) {
    Flush();
  }
  if (bytes.size() >= kBufferSize) {
    WriteOut(bytes);
  } else {
    buffer_.append(bytes);
  }
}

void PosixReplacementFile::Flush() {
  WriteOut(buffer_);
  buffer_.clear();
}

void PosixReplacementFile::WriteOut(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_.get(), bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written == 0) {
      ThrowSystemFailure(ENOSPC, targetPath_, "write its new version");
    } else if (errno != EINTR) {
      ThrowSystemFailure(errno, targetPath_, "write its new version");
    }
  }
}

void PosixReplacementFile::Seal() {
  if (committed_ || !fd_.valid()) {
    throw RunFailure(kInternalError, "\"" + targetPath_ + "\" sealed twice");
  }
  Flush();
  if (keepMode_ && ::fchmod(fd_.get(), mode_) != 0) {
    ThrowSystemFailure(errno, temporaryPath_, "set permissions of");
  }
  if (::fsync(fd_.get()) != 0) {
    ThrowSystemFailure(errno, temporaryPath_, "sync");
  }
  // A network file system may report a failed write only at close.
  if (::close(fd_.Release()) != 0) {
    ThrowSystemFailure(errno, temporaryPath_, "close");
  }
  sealed_ = true;
}

void PosixReplacementFile::Commit() {
  if (committed_) {
    throw RunFailure(kInternalError, "\"" + targetPath_ + "\" committed twice");
  }
  if (!sealed_) {
    Seal();
  }
  if (::rename(temporaryPath_.c_str(), targetPath_.c_str()) != 0) {
    ThrowSystemFailure(errno, targetPath_, "replace");
  }
  committed_ = true;
  // The rename itself is durable only once the directory is.
  const std::string directory = DirectoryOf(targetPath_);
  UniqueFd directoryFd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!directoryFd.valid()) {
    ThrowSystemFailure(errno, directory, "open directory");
  }
  if (::fsync(directoryFd.get()) != 0 && errno != EINVAL) {
    ThrowSystemFailure(errno, directory, "sync directory");
  }
}

}  // namespace podium
