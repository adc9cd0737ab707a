#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "platform/files.h"
#include "platform/posix/fd.h"

namespace podium {

// A new version of a file, written to a temporary file in the target's own
// directory (so the rename that installs it never crosses a file system) and
// renamed over the target by Commit. Until then the target keeps its old bytes;
// destroyed uncommitted, the temporary file is removed.
class PosixReplacementFile : public ReplacementFile {
 public:
  // Starts replacing `path`. A symbolic link is followed to the file it names, so
  // the link stays a link and the file behind it gets the new bytes. The target
  // may be missing (it is created), but must not be a directory (75) or anything
  // else but a regular file (75: renaming over a device would destroy it). A
  // missing directory is 76; other failures as FailureCodeForErrno.
  static std::unique_ptr<PosixReplacementFile> Begin(const std::string& path);
  ~PosixReplacementFile() override;

  // Buffers the bytes; a write error (a full disk is 61) throws at once.
  void Write(std::string_view bytes) override;
  // Writes what is buffered, syncs it, gives the file the permission bits of the
  // file it replaces (a new file keeps 0644 less the umask), renames it over the
  // target and syncs the directory. Commit once; any failure leaves the target as
  // it was (unless only the directory sync failed, after the rename).
  void Seal() override;
  void Commit() override;

  const std::string& temporaryPath() const { return temporaryPath_; }

 private:
  PosixReplacementFile(UniqueFd fd, std::string temporaryPath, std::string targetPath,
                       bool keepMode, mode_t mode);
  void Flush();
  void WriteOut(std::string_view bytes);

  UniqueFd fd_;
  std::string temporaryPath_;
  std::string targetPath_;
  bool keepMode_;
  mode_t mode_;
  std::string buffer_;
  bool sealed_ = false;
  bool committed_ = false;
};

// The file a write to `path` should replace: `path` itself, or, when it is a
// symbolic link, the file at the end of its chain of links (relative links are
// taken from the directory of the link). A name that does not exist is returned
// as it is. A loop of links is 75.
std::string ResolveLinks(const std::string& path);

}  // namespace podium
