#pragma once

#include <cerrno>
#include <string>
#include <string_view>

namespace podium {

// The one place where a system error becomes a failure code of the run.
//
// `error` is the errno a failed call on `path` left. An empty path is 52 whatever
// the call said. ENOENT is 53 when the directory the path names exists (the file
// alone is missing) and 76 when a directory on the way is missing; ENOTDIR is 76.
// Refusals (EACCES, EPERM, EROFS, EISDIR) are 75; a file held by another process
// (ETXTBSY, EAGAIN) is 70; ENOSPC, EDQUOT and EFBIG 61; EMFILE and ENFILE 67; EIO 57;
// ENAMETOOLONG 64; anything else 75.
int FailureCodeForErrno(int error, const std::string& path);

// Throws RunFailure with FailureCodeForErrno(error, path). The detail is the
// path as ShownPath gives it, the operation (left out for "open", which is what
// a reader expects), and the system's own words for the error:
// "/bbs/main/USERS: No such file or directory",
// "/bbs/gen/BLT5: replace: Read-only file system".
[[noreturn]] void ThrowSystemFailure(int error, const std::string& path,
                                     std::string_view operation);

// `path` for a message: as given, and for a relative one also the working
// directory it is taken from, "podium.cfg (in /bbs/podium)", since a batch log
// does not say where the run was started.
std::string ShownPath(const std::string& path);

// Throws RunFailure with FailureCodeForErrno(error, path) and the detail `what`
// followed by the system's own words for the error.
[[noreturn]] void ThrowFailureAbout(int error, const std::string& path, const std::string& what);

// How a message names an output: its setting's label and its path as ShownPath
// gives it ("Bull (podium.cfg line 20): /bbs/BLT5"), or the path alone when the
// label is empty or the path itself.
std::string OutputSubject(std::string_view label, const std::string& path);

// Runs a system call again for as long as a signal interrupts it (the run's
// signal handlers do not ask for restarts, so that a blocked screen write gives
// way to an end signal); its result, errno as it left it.
template <typename Call>
auto RetryInterrupted(Call call) {
  for (;;) {
    const auto result = call();
    if (result != -1 || errno != EINTR) {
      return result;
    }
  }
}

// The directory part of `path`: "." for a bare name, "/" for a name in the root.
std::string DirectoryOf(const std::string& path);

}  // namespace podium
