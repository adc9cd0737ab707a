#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace podium {

// FileSystem::LockOutputs on a POSIX system: the lock file is opened for
// reading and writing (created 0644 less the umask when missing), through the
// directory the combined bulletin's path resolves to, without following a link
// at its name; anything but a regular file there is 75. The lock is an
// open-file-description write lock on the whole file, so it goes with the last
// descriptor of the open, and with the process however it ends: a killed run
// leaves no lock behind. Failing to take it for any reason but another holder
// (a file system without such locks) is 75 as well.
std::unique_ptr<OutputsLock> LockOutputsBeside(const std::string& path, std::string_view label);

}  // namespace podium
