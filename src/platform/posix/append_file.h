#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace podium {

// FileSystem::OpenAppend on a POSIX system: the path resolved as
// ResolveOutputPath resolves it, the entry then opened with O_APPEND from its
// directory, never through a link, and held to be the file that was resolved.
std::unique_ptr<AppendFile> OpenPosixAppendFile(const std::string& path, std::string_view label,
                                                bool existingOnly);

}  // namespace podium
