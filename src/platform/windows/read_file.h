#pragma once

#include <string>

#include "platform/files.h"
#include "platform/windows/handle.h"

namespace podium {

// A disk file opened for reading. Every read names its offset, so no file
// position is shared between the readers of one file; offsets are 64-bit.
class WindowsReadFile : public ReadFile {
 public:
  WindowsReadFile(UniqueHandle handle, std::string path);
  std::uint64_t Length() override;
  std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override;

 private:
  UniqueHandle handle_;
  std::string path_;
};

// Opens an existing file of `path` for reading only, never creating it, with
// `share` as the access other processes keep meanwhile (FILE_SHARE_* bits). The
// path must name a disk file: a directory or a device (CON, a printer port) is
// 75. Failures as FailureCodeForWindowsError: missing 53, held by another
// process in a way `share` does not allow 70.
UniqueHandle OpenDiskFileForReading(const std::string& path, unsigned long share);

}  // namespace podium
