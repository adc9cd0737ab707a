#include "platform/posix/errors.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <vector>

#include "platform/message_path.h"
#include "platform/run_failure.h"

namespace podium {

namespace {

// Follows symbolic links, so a link to a directory counts. A failed stat counts as no directory
// and can change errno, which is why the error is passed around as a value.
bool IsDirectory(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    return ".";
  }
  // Cutting at position 0 would leave an empty string instead of the root.
  if (slash == 0) {
    return "/";
  }
  return path.substr(0, slash);
}

int FailureCodeForErrno(int error, const std::string& path) {
  if (path.empty()) {
    return kBadFileName;
  }
  // EAGAIN and EWOULDBLOCK are one value on Linux but need not be elsewhere, so
  // they cannot both be case labels.
  if (error == EAGAIN || error == EWOULDBLOCK) {
    return kPermissionDenied;
  }
  switch (error) {
    case ENOENT:
      // ENOENT does not tell which part is missing, so the directory is looked up now: for
      // "/bbs/gone/USERS" without "/bbs/gone" the answer is kPathNotFound.
      return IsDirectory(DirectoryOf(path)) ? kFileNotFound : kPathNotFound;
    case ENOTDIR:
      return kPathNotFound;
    case ETXTBSY:
      return kPermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:  // past the system's file size limit: no more room for this file
      return kDiskFull;
    case EMFILE:
    case ENFILE:
      return kTooManyFiles;
    case EIO:
      return kDeviceIoError;
    case ENAMETOOLONG:
      return kFileNameTooLong;
    default:
      // EACCES, EPERM, EROFS and EISDIR end here along with every error not listed.
      return kPathFileAccess;
  }
}

std::string ShownPath(const std::string& path) {
  if (path.empty() || path.front() == '/') {
    return MessagePath(path);
  }
  std::vector<char> directory(PATH_MAX + 1);
  if (::getcwd(directory.data(), directory.size()) == nullptr) {
    return MessagePath(path);
  }
  return MessagePath(path) + " (in " + directory.data() + ")";
}

void ThrowFailureAbout(int error, const std::string& path, const std::string& what) {
  // The path only helps to choose the code; it appears in the message only if `what` contains it.
  throw RunFailure(FailureCodeForErrno(error, path),
                   what + ": " + std::system_category().message(error));
}

std::string OutputSubject(std::string_view label, const std::string& path) {
  if (label.empty() || label == path) {
    return ShownPath(path);
  }
  return std::string(label) + ": " + ShownPath(path);
}

void ThrowSystemFailure(int error, const std::string& path, std::string_view operation) {
  std::string detail = ShownPath(path) + ": ";
  if (operation != "open") {
    detail.append(operation).append(": ");
  }
  detail.append(std::system_category().message(error));
  throw RunFailure(FailureCodeForErrno(error, path), detail);
}

}  // namespace podium
