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

// Where the locks that mark a live run's files lie: far past any end a
// bulletin can have, so they never meet a lock that a reader takes on the bytes.
// A temporary file is marked at the first byte, a kept old file at the second:
// the old file may be another run's just-installed new file, still marked at
// the first.
constexpr off_t kTemporaryMark = static_cast<off_t>(1) << 62;
constexpr off_t kKeptMark = kTemporaryMark + 1;
// Temporary files of the unlocked kind are taken for dead after this long.
constexpr std::time_t kUnlockedStaleSeconds = 10 * 60;
constexpr std::string_view kSuffixAlphabet =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

std::string UniqueSuffix() {
  return replacement_names::UniqueSuffix(static_cast<std::uint64_t>(::getpid()), kSuffixAlphabet);
}

// A lock of `type` on `length` bytes from `start`.
struct flock MarkBytes(int type, off_t start, off_t length = 1) {
  struct flock lock {};
  lock.l_type = static_cast<short>(type);
  lock.l_whence = SEEK_SET;
  lock.l_start = start;
  lock.l_len = length;
  return lock;
}

// Marks the file open on `fd` as a live run's: 0, or the error that refused it.
// The temporary file, open for writing, takes a write lock on its mark; a kept
// old file, which may be open for reading only, a read lock on its own.
int MarkLive(int fd, int type, off_t mark) {
  struct flock lock = MarkBytes(type, mark);
  return ::fcntl(fd, F_OFD_SETLK, &lock) == 0 ? 0 : errno;
}

// A file left unmarked (on a file system without such locks, say) could be
// taken for a dead run's and removed while the run needs it: 75.
[[noreturn]] void FailToMark(int error, const std::string& what) {
  throw RunFailure(kPathFileAccess,
                   what + ", which marks it as this run's: " + std::strerror(error));
}

// True when nobody holds the file open on `fd` (opened for reading) as a live
// run's, and no other cleaner is at it: the read lock taken here keeps a run
// from marking the file as its own until `fd` is closed, and the test after it
// sees every other lock, a live run's read lock on its kept file included.
bool ClaimIfDead(int fd) {
  struct flock claim = MarkBytes(F_RDLCK, kTemporaryMark);
  if (::fcntl(fd, F_OFD_SETLK, &claim) != 0) {
    return false;
  }
  struct flock probe = MarkBytes(F_WRLCK, kTemporaryMark, 2);
  return ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type == F_UNLCK;
}

// Whether `name` in `directory` is still the file open on `fd`.
bool StillNamed(int directory, const std::string& name, int fd) {
  struct stat named {};
  struct stat open {};
  return ::fstatat(directory, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         ::fstat(fd, &open) == 0 && named.st_dev == open.st_dev && named.st_ino == open.st_ino;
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
    const bool dead =
        locked ? ClaimIfDead(fd.get()) : now - status.st_mtime > kUnlockedStaleSeconds;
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
      static_cast<void>(::renameat(directory, candidate.c_str(), directory, name.c_str()));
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
  UniqueFd readable(::openat(target.directory.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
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
    // file's own bits instead. Open for reading too, as its lock needs.
    UniqueFd fd(RetryInterrupted([&] {
      return ::openat(target.directory.get(), temporary.c_str(),
                      O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0644);
    }));
    if (fd.valid()) {
      const int error = MarkLive(fd.get(), F_WRLCK, kTemporaryMark);
      if (error == 0 && StillNamed(target.directory.get(), temporary, fd.get())) {
        return std::unique_ptr<PosixReplacementFile>(new PosixReplacementFile(
            path, subject, std::move(target), std::move(fd), std::move(temporary)));
      }
      if (error == 0 || error == EAGAIN || error == EACCES) {
        // Another run's cleaner got to the new file before its mark: it holds
        // its read lock there and removes it, or has removed it already.
        // Another name.
        continue;
      }
      ::unlinkat(target.directory.get(), temporary.c_str(), 0);
      FailToMark(error, subject + ": lock " + Quoted(path, temporary));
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
      ownerLost = subject_ + ": was owned by user " + std::to_string(old.st_uid) + " and group " +
                  std::to_string(old.st_gid) + ", the new file by user " +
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
  // The old file is opened and marked as this run's before it gets its kept
  // name, so no cleaner ever sees that name unmarked. No link is followed, and
  // a FIFO swapped in cannot block the open.
  UniqueFd old(RetryInterrupted([&] {
    return ::openat(directory(), target_.name.c_str(),
                    O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  }));
  struct stat now {};
  const bool existsNow = old.valid() && ::fstat(old.get(), &now) == 0;
  if (!existsNow && errno != ENOENT && errno != ELOOP) {
    Fail(errno, path_, subject_ + ": open the old file, to mark it as this run's while it is kept");
  }
  // What was resolved must still be there: a file swapped in meanwhile (a link,
  // another file) is not ours to replace.
  if (existsNow != target_.exists || (!existsNow && errno == ELOOP) ||
      (existsNow && (now.st_dev != target_.status.st_dev || now.st_ino != target_.status.st_ino))) {
    throw RunFailure(kPathFileAccess, subject_ + ": changed while the bulletins were written");
  }
  if (!existsNow) {
    return;
  }
  if (const int error = MarkLive(old.get(), F_RDLCK, kKeptMark); error != 0) {
    FailToMark(error, subject_ + ": lock the old file");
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
        Fail(errno, path_,
             subject_ + ": keep the old file as " + Quoted(path_, name) + " before replacing it");
      }
      kept_ = Kept::kAside;
    } else {
      Fail(errno, path_,
           subject_ + ": keep the old file as " + Quoted(path_, name) + " before replacing it");
    }
    keptName_ = std::move(name);
    keptFd_ = std::move(old);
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
