#pragma once

#include <string>

#include "platform/files.h"
#include "platform/posix/fd.h"

namespace podium {

// A regular file opened read-only; reads go through pread, so no file position is
// shared between the readers of one file.
class PosixReadFile : public ReadFile {
 public:
  PosixReadFile(UniqueFd fd, std::string path);
  // The file's length now, from fstat.
  std::uint64_t Length() override;
  std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override;

 private:
  UniqueFd fd_;
  std::string path_;
};

// Opens `path` read-only without ever asking for write access, and without
// waiting: a file whose lease another process holds fails at once (70) rather
// than blocking. The path must name a regular file: a directory, a device or a
// pipe is 75 (a pipe could block the run forever). Missing is 53, nothing is
// created. Other failures as FailureCodeForErrno.
UniqueFd OpenRegularFileForReading(const std::string& path);

}  // namespace podium
