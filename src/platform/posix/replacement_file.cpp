#include "platform/posix/replacement_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/posix/errors.h"
#include "platform/replacement_names.h"
#include "platform/run_failure.h"

namespace podium {

namespace {

// Where the lock that marks a live run's file lies: far past any end a bulletin
// can have, so it never meets a lock that a reader takes on the bytes.
constexpr off_t kLockOffset = static_cast<off_t>(1) << 62;
// Temporary files of the unlocked kind are taken for dead after this long.
constexpr std::time_t kUnlockedStaleSeconds = 10 * 60;
constexpr std::string_view kSuffixAlphabet =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

std::string UniqueSuffix() {
  return replacement_names::UniqueSuffix(static_cast<std::uint64_t>(::getpid()), kSuffixAlphabet);
}

// The one byte at kLockOffset, for a lock of `type`.
struct flock MarkByte(int type) {
  struct flock lock {};
  lock.l_type = static_cast<short>(type);
  lock.l_whence = SEEK_SET;
  lock.l_start = kLockOffset;
  lock.l_len = 1;
  return lock;
}

// Marks the file open on `fd` as held by this run (see the class comment). A
// file system without such locks leaves it unmarked; the cleaner of a later run
// cannot test it there either, and so leaves it alone.
void HoldLock(int fd) {
  struct flock lock = MarkByte(F_RDLCK);
  static_cast<void>(::fcntl(fd, F_OFD_SETLK, &lock));
}

// True only when the lock test could be made and found nobody holding the file.
bool NobodyHolds(int fd) {
  struct flock probe = MarkByte(F_WRLCK);
  return ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type == F_UNLCK;
}

std::string Quoted(const std::string& path, const std::string& name) {
  const std::string directory = DirectoryOf(path);
  return "\"" + (directory == "." ? name : directory + "/" + name) + "\"";
}

[[noreturn]] void Fail(int error, const std::string& path, const std::string& what) {
  ThrowFailureAbout(error, path, what);
}

}  // namespace

void RemoveStaleTemporaries(int directory, const std::string& name) {
  const int listFd = ::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listFd < 0) {
    return;
  }
  DIR* listing = ::fdopendir(listFd);
  if (listing == nullptr) {
    ::close(listFd);
    return;
  }
  const std::string prefix = replacement_names::Prefix(name);
  std::vector<std::string> candidates;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view entryName = entry->d_name;
    if (entryName.starts_with(prefix)) {
      candidates.emplace_back(entryName);
    }
  }
  ::closedir(listing);

  const std::time_t now = std::time(nullptr);
  for (const std::string& candidate : candidates) {
    const auto leftover =
        replacement_names::LeftoverOf(std::string_view(candidate).substr(prefix.size()));
    if (!leftover) {
      continue;
    }
    const bool locked = *leftover != replacement_names::Leftover::kBare;
    const bool kept = *leftover == replacement_names::Leftover::kOld;
    // No link followed, and a FIFO planted under the name cannot block the open.
    UniqueFd fd(::openat(directory, candidate.c_str(),
                         O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat status {};
    if (!fd.valid() || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_uid != ::geteuid()) {
      continue;
    }
    const bool dead = locked ? NobodyHolds(fd.get())
                             : now - status.st_mtime > kUnlockedStaleSeconds;
    if (!dead) {
      continue;
    }
    // The name must still be the file just examined.
    struct stat again {};
    if (::fstatat(directory, candidate.c_str(), &again, AT_SYMLINK_NOFOLLOW) != 0 ||
        again.st_dev != status.st_dev || again.st_ino != status.st_ino) {
      continue;
    }
    struct stat target {};
    if (kept && ::fstatat(directory, name.c_str(), &target, AT_SYMLINK_NOFOLLOW) != 0 &&
        errno == ENOENT) {
      // The old bulletin was renamed aside and its run died before the new one
      // took its place: it is the only copy, so it goes back.
      static_cast<void>(
          ::renameat(directory, candidate.c_str(), directory, name.c_str()));
      continue;
    }
    static_cast<void>(::unlinkat(directory, candidate.c_str(), 0));
  }
}

std::unique_ptr<PosixReplacementFile> PosixReplacementFile::Begin(const std::string& path,
                                                                  std::string_view label) {
  const std::string subject = OutputSubject(label, path);
  ResolvedOutput target = ResolveOutputPath(path, label);
  // The directory is opened for reading now, so that a directory that cannot be
  // synced fails before anything is written; every later call goes through it.
  UniqueFd readable(
      ::openat(target.directory.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!readable.valid()) {
    Fail(errno, path, subject + ": open its directory for reading, for the sync");
  }
  target.directory = std::move(readable);
  RemoveStaleTemporaries(target.directory.get(), target.name);

  const std::string prefix =
      replacement_names::Prefix(target.name) + std::string(replacement_names::kNewTag);
  for (int attempt = 0; attempt < replacement_names::kNameAttempts; ++attempt) {
    std::string temporary = prefix + UniqueSuffix();
    // 0644 before the umask: what a new bulletin gets; Seal gives a replaced
    // file's own bits instead.
    UniqueFd fd(RetryInterrupted([&] {
      return ::openat(target.directory.get(), temporary.c_str(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0644);
    }));
    if (fd.valid()) {
      HoldLock(fd.get());
      return std::unique_ptr<PosixReplacementFile>(new PosixReplacementFile(
          path, subject, std::move(target), std::move(fd), std::move(temporary)));
    }
    if (errno != EEXIST) {
      Fail(errno, path, subject + ": create " + Quoted(path, temporary));
    }
  }
  Fail(EEXIST, path, subject + ": find a free temporary name beside it");
}

PosixReplacementFile::PosixReplacementFile(std::string path, std::string subject,
                                           ResolvedOutput target, UniqueFd fd,
                                           std::string temporaryName)
    : path_(std::move(path)),
      subject_(std::move(subject)),
      target_(std::move(target)),
      fd_(std::move(fd)),
      temporaryName_(std::move(temporaryName)),
      buffer_([this](std::string_view bytes) { WriteOut(bytes); }) {}

PosixReplacementFile::~PosixReplacementFile() {
  if (!installed_) {
    ::unlinkat(directory(), temporaryName_.c_str(), 0);
    if (kept_ == Kept::kAside) {
      ::renameat(directory(), keptName_.c_str(), directory(), target_.name.c_str());
    } else if (kept_ == Kept::kLink) {
      ::unlinkat(directory(), keptName_.c_str(), 0);
    }
  }
}

void PosixReplacementFile::Write(std::string_view bytes) {
  if (sealed_) {
    throw RunFailure(kInternalError, subject_ + ": written after its seal");
  }
  buffer_.Write(bytes);
}

void PosixReplacementFile::WriteOut(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_.get(), bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written == 0) {
      Fail(ENOSPC, path_, subject_ + ": write " + Quoted(path_, temporaryName_));
    } else if (errno != EINTR) {
      Fail(errno, path_, subject_ + ": write " + Quoted(path_, temporaryName_));
    }
  }
}

std::string PosixReplacementFile::Seal() {
  if (sealed_) {
    throw RunFailure(kInternalError, subject_ + ": sealed twice");
  }
  buffer_.Flush();
  std::string ownerLost;
  if (target_.exists) {
    const struct stat& old = target_.status;
    struct stat now {};
    if (::fstat(fd_.get(), &now) != 0) {
      Fail(errno, path_, subject_ + ": look up " + Quoted(path_, temporaryName_));
    }
    // Owner before mode: a change of owner clears set-id bits, and the mode
    // must be the last word.
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
        ::fchown(fd_.get(), old.st_uid, old.st_gid) != 0) {
      const int error = errno;
      // The group alone may still be ours to give.
      const bool groupKept =
          now.st_gid == old.st_gid || ::fchown(fd_.get(), static_cast<uid_t>(-1), old.st_gid) == 0;
      ownerLost = subject_ + ": was owned by user " + std::to_string(old.st_uid) +
                  " and group " + std::to_string(old.st_gid) + ", the new file by user " +
                  std::to_string(now.st_uid) +
                  (groupKept ? " and the old group" : " and group " + std::to_string(now.st_gid)) +
                  ": " + std::strerror(error);
    }
    if (::fchmod(fd_.get(), old.st_mode & 0777) != 0) {
      Fail(errno, path_, subject_ + ": set the permissions of " + Quoted(path_, temporaryName_));
    }
  }
  if (RetryInterrupted([&] { return ::fsync(fd_.get()); }) != 0) {
    Fail(errno, path_, subject_ + ": sync " + Quoted(path_, temporaryName_));
  }
  // A network file system may report a failed write only at close; closing a
  // duplicate asks for that report and keeps the lock of the open file.
  const int duplicate = ::fcntl(fd_.get(), F_DUPFD_CLOEXEC, 0);
  if (duplicate < 0 || ::close(duplicate) != 0) {
    Fail(errno, path_, subject_ + ": close " + Quoted(path_, temporaryName_));
  }
  sealed_ = true;
  return ownerLost;
}

void PosixReplacementFile::KeepOld() {
  if (!sealed_ || kept_ != Kept::kNothing || installed_) {
    throw RunFailure(kInternalError, subject_ + ": kept out of order");
  }
  struct stat now {};
  const bool existsNow =
      ::fstatat(directory(), target_.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0;
  if (!existsNow && errno != ENOENT) {
    Fail(errno, path_, subject_ + ": look up");
  }
  // What was resolved must still be there: a file swapped in meanwhile (a link,
  // another file) is not ours to replace.
  if (existsNow != target_.exists ||
      (existsNow && (now.st_dev != target_.status.st_dev || now.st_ino != target_.status.st_ino))) {
    throw RunFailure(kPathFileAccess, subject_ + ": changed while the bulletins were written");
  }
  if (!existsNow) {
    return;
  }
  const std::string prefix =
      replacement_names::Prefix(target_.name) + std::string(replacement_names::kOldTag);
  for (int attempt = 0; attempt < replacement_names::kNameAttempts; ++attempt) {
    std::string name = prefix + UniqueSuffix();
    if (::linkat(directory(), target_.name.c_str(), directory(), name.c_str(), 0) == 0) {
      kept_ = Kept::kLink;
    } else if (errno == EEXIST) {
      continue;
    } else if (errno == EPERM || errno == EXDEV || errno == EMLINK || errno == ENOTSUP ||
               errno == EOPNOTSUPP || errno == EACCES) {
      // No hard link here (the kernel's hard-link protection, a file system
      // without links, a bind mount): the old file itself steps aside. That
      // rename also fails for a file that cannot be replaced at all.
      if (::renameat(directory(), target_.name.c_str(), directory(), name.c_str()) != 0) {
        if (errno == EEXIST) {
          continue;
        }
        Fail(errno, path_, subject_ + ": keep the old file as " + Quoted(path_, name) +
                               " before replacing it");
      }
      kept_ = Kept::kAside;
    } else {
      Fail(errno, path_, subject_ + ": keep the old file as " + Quoted(path_, name) +
                             " before replacing it");
    }
    keptName_ = std::move(name);
    keptFd_ = UniqueFd(::openat(directory(), keptName_.c_str(),
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (keptFd_.valid()) {
      HoldLock(keptFd_.get());
    }
    return;
  }
  Fail(EEXIST, path_, subject_ + ": find a free name to keep the old file");
}

void PosixReplacementFile::Install() {
  if (!sealed_ || installed_) {
    throw RunFailure(kInternalError, subject_ + ": installed out of order");
  }
  if (::renameat(directory(), temporaryName_.c_str(), directory(), target_.name.c_str()) != 0) {
    Fail(errno, path_, subject_ + ": rename the new file over it");
  }
  installed_ = true;
}

void PosixReplacementFile::SyncDirectory() {
  // EINVAL: a file system whose directories need no sync.
  if (RetryInterrupted([&] { return ::fsync(directory()); }) != 0 && errno != EINVAL) {
    Fail(errno, path_, subject_ + ": sync its directory");
  }
}

void PosixReplacementFile::PutBack() {
  if (kept_ == Kept::kLink && !installed_) {
    // The old file never left its name.
    ::unlinkat(directory(), keptName_.c_str(), 0);
  } else if (kept_ != Kept::kNothing) {
    if (::renameat(directory(), keptName_.c_str(), directory(), target_.name.c_str()) != 0) {
      Fail(errno, path_, subject_ + ": put back the old file from " + Quoted(path_, keptName_));
    }
  } else if (installed_) {
    if (::unlinkat(directory(), target_.name.c_str(), 0) != 0) {
      Fail(errno, path_, subject_ + ": remove the new file, which had no earlier version");
    }
  }
  kept_ = Kept::kNothing;
  keptFd_.Reset();
  if (installed_) {
    installed_ = false;
    // The new file is gone with the put-back rename, or was removed.
    temporaryName_.clear();
  }
}

void PosixReplacementFile::DropOld() {
  if (kept_ != Kept::kNothing) {
    ::unlinkat(directory(), keptName_.c_str(), 0);
    kept_ = Kept::kNothing;
  }
  keptFd_.Reset();
}

}  // namespace podium
