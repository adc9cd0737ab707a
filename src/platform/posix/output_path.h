#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/posix/fd.h"

namespace podium {

// Where an output path leads, found one name at a time from an open directory,
// so that what was checked is what is written: the directory that holds the
// entry (open for reading, so it can be synced, and used for every later call on
// the entry), the entry's name there, and the file it names now, if any.
struct ResolvedOutput {
  UniqueFd directory;
  struct stat directoryStatus {};
  std::string name;
  bool exists = false;
  struct stat status {};  // the regular file at the entry, when `exists`

  FileIdentity Identity() const;
};

// Resolves `path` for writing. A symbolic link met on the way, at any name of the
// path, is followed only where the kernel's protected-symlink rule would let it
// be, whatever the system's own setting: the link belongs to the effective user,
// or the directory holding it is not both sticky and world-writable, or the link
// and that directory have one owner. Any other link is 75: in a directory where
// anyone may plant links, a link someone else owns could make the run overwrite
// any file its user may write. A link whose target does not exist is 75 too (no
// file is ever created where a link points), and so is an entry that is not a
// regular file. A directory on the way that is missing is 76; an empty path 52.
// `label` names the setting in failures (see OutputSubject).
ResolvedOutput ResolveOutputPath(const std::string& path, std::string_view label = {});

}  // namespace podium
