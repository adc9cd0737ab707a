#pragma once

#include <string>
#include <string_view>

namespace podium {

// The one place where a system error becomes a failure code of the run.
//
// `error` is the errno a failed call on `path` left. An empty path is 52 whatever
// the call said. ENOENT is 53 when the directory the path names exists (the file
// alone is missing) and 76 when a directory on the way is missing; ENOTDIR is 76.
// Refusals (EACCES, EPERM, EROFS, EISDIR) are 75; a file held by another process
// (ETXTBSY, EAGAIN) is 70; ENOSPC and EDQUOT 61; EMFILE and ENFILE 67; EIO 57;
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

// The directory part of `path`: "." for a bare name, "/" for a name in the root.
std::string DirectoryOf(const std::string& path);

}  // namespace podium
