#include "platform/posix/output_path.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>

#include "platform/posix/errors.h"
#include "platform/run_failure.h"

namespace podium {

namespace {

// The kernel's own limit on links followed in one lookup.
constexpr int kMaxLinks = 40;

// Puts the parts of path in front of what is still to be walked, in their order: with "z" waiting,
// "x//./y" leaves x, y, z. Empty parts and "." are dropped, which also drops a trailing slash;
// ".." is kept, because its meaning depends on the directory reached.
void PushComponents(const std::string& path, std::deque<std::string>& components) {
  std::deque<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string::npos) {
      slash = path.size();
    }
    std::string part = path.substr(start, slash - start);
    if (!part.empty() && part != ".") {
      parts.push_back(std::move(part));
    }
    // After the last part this is path.size() + 1, which ends the loop.
    start = slash + 1;
  }
  components.insert(components.begin(), parts.begin(), parts.end());
}

// Where the path and its label are, for messages.
struct Named {
  // Only a reference, so the path must outlive this object.
  const std::string& path;
  std::string subject;
};

// O_PATH gives a handle for further lookups without needing read permission on the directory.
// O_NOFOLLOW makes the open fail if the name has become a link since it was looked up.
UniqueFd OpenDirectoryAt(int at, const char* name, const Named& output) {
  UniqueFd fd(RetryInterrupted(
      [&] { return ::openat(at, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); }));
  if (!fd.valid()) {
    // Kept at once, since building the message may change errno.
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) {
      throw RunFailure(kPathNotFound, output.subject + ": no directory \"" + name +
                                          "\" on the way: " + std::strerror(error));
    }
    ThrowFailureAbout(error, output.path,
                      output.subject + ": open the directory \"" + name + "\" on the way");
  }
  return fd;
}

std::string ReadLinkAt(int directory, const std::string& name, const Named& output) {
  std::string target(256, '\0');
  for (;;) {
    const ssize_t length = ::readlinkat(directory, name.c_str(), target.data(), target.size());
    if (length < 0) {
      ThrowFailureAbout(errno, output.path, output.subject + ": read the link \"" + name + "\"");
    }
    // readlinkat cuts a long target short without an error, so a result that fills the buffer may
    // be incomplete. A target of 256 bytes is read again with room for 512.
    if (static_cast<std::size_t>(length) < target.size()) {
      target.resize(static_cast<std::size_t>(length));
      return target;
    }
    target.resize(target.size() * 2);
  }
}

struct stat StatusOf(int fd, const Named& output) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    ThrowFailureAbout(errno, output.path, output.subject + ": look up a directory on the way");
  }
  return status;
}

// The protected-symlink rule, applied to a link with `link` status found in the
// directory with `directory` status.
bool MayFollow(const struct stat& link, const struct stat& directory) {
  // Sticky and writable by everyone, as with mode 1777: any user can put a link there.
  const bool plantable = (directory.st_mode & S_ISVTX) != 0 && (directory.st_mode & S_IWOTH) != 0;
  // In such a directory owned by root, a link of user 1000 is followed for user 1000 and refused
  // for user 1001, while a link of root is followed for both.
  return link.st_uid == ::geteuid() || !plantable || link.st_uid == directory.st_uid;
}

[[noreturn]] void Refuse(const Named& output, const std::string& why) {
  throw RunFailure(kPathFileAccess, output.subject + ": " + why);
}

}  // namespace

FileIdentity ResolvedOutput::Identity() const {
  FileIdentity id;
  id.exists = exists;
  if (exists) {
    id.file = {static_cast<std::uint64_t>(status.st_dev),
               static_cast<std::uint64_t>(status.st_ino)};
  }
  id.directory = {static_cast<std::uint64_t>(directoryStatus.st_dev),
                  static_cast<std::uint64_t>(directoryStatus.st_ino)};
  id.name = name;
  return id;
}

ResolvedOutput ResolveOutputPath(const std::string& path, std::string_view label) {
  const Named output{path, OutputSubject(label, path)};
  if (path.empty()) {
    throw RunFailure(kBadFileName, output.subject + ": an empty path");
  }
  std::deque<std::string> components;
  PushComponents(path, components);
  UniqueFd directory = OpenDirectoryAt(AT_FDCWD, path.front() == '/' ? "/" : ".", output);
  int links = 0;
  bool lastFromLink = false;  // the final name came out of a link's target
  while (!components.empty()) {
    const std::string name = std::move(components.front());
    components.pop_front();
    const bool last = components.empty();
    if (name == "..") {
      if (last) {
        Refuse(output, "names a directory, not a file");
      }
      directory = OpenDirectoryAt(directory.get(), "..", output);
      continue;
    }
    struct stat status {};
    if (::fstatat(directory.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
      const int error = errno;
      if (error == ENOENT && last) {
        if (lastFromLink) {
          Refuse(output, "is a link to \"" + name +
                             "\", which does not exist; no file is created "
                             "where a link points");
        }
        ResolvedOutput out;
        out.directoryStatus = StatusOf(directory.get(), output);
        out.name = name;
        out.directory = std::move(directory);
        return out;
      }
      if (error == ENOENT || error == ENOTDIR) {
        throw RunFailure(kPathNotFound, output.subject + ": no directory \"" + name +
                                            "\" on the way: " + std::strerror(error));
      }
      ThrowFailureAbout(error, path, output.subject + ": look up \"" + name + "\"");
    }
    if (S_ISLNK(status.st_mode)) {
      const struct stat directoryStatus = StatusOf(directory.get(), output);
      if (!MayFollow(status, directoryStatus)) {
        Refuse(output, "passes the link \"" + name + "\" (owner " + std::to_string(status.st_uid) +
                           ") in a sticky world-writable directory (owner " +
                           std::to_string(directoryStatus.st_uid) +
                           "): a link there is followed only for its own user or the directory's "
                           "owner");
      }
      if (++links > kMaxLinks) {
        ThrowFailureAbout(ELOOP, path, output.subject + ": follow its links");
      }
      const std::string target = ReadLinkAt(directory.get(), name, output);
      if (target.empty()) {
        Refuse(output, "passes an empty link \"" + name + "\"");
      }
      lastFromLink = lastFromLink || last;
      PushComponents(target, components);
      if (target.front() == '/') {
        directory = OpenDirectoryAt(AT_FDCWD, "/", output);
      }
      if (components.empty()) {
        Refuse(output, "names a directory, not a file");
      }
      continue;
    }
    if (!last) {
      if (!S_ISDIR(status.st_mode)) {
        throw RunFailure(kPathNotFound,
                         output.subject + ": \"" + name + "\" on the way is not a directory");
      }
      directory = OpenDirectoryAt(directory.get(), name.c_str(), output);
      continue;
    }
    if (!S_ISREG(status.st_mode)) {
      Refuse(output, S_ISDIR(status.st_mode) ? "is a directory" : "is not a regular file");
    }
    ResolvedOutput out;
    out.directoryStatus = StatusOf(directory.get(), output);
    out.name = name;
    out.exists = true;
    out.status = status;
    out.directory = std::move(directory);
    return out;
  }
  Refuse(output, "names a directory, not a file");
}

}  // namespace podium
