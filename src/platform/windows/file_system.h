#pragma once

#include "platform/files.h"

namespace podium {

// The files of the run on Windows, with the system's own share modes.
//
// OpenRead asks for reading and lets other processes read and write the file
// meanwhile, so it never disturbs a running node. TestNoWriters opens the file
// for reading with read sharing only: the system refuses that open with a
// sharing violation (70) while any other process has the file open for writing,
// and a process that opens it for writing meanwhile is refused in turn; the file
// is closed again at once. Bulletins are replaced by the system's rename over an
// existing file.
class WindowsFileSystem : public FileSystem {
 public:
  std::unique_ptr<ReadFile> OpenRead(const std::string& path) override;
  std::unique_ptr<ReadFile> OpenReadIfExists(const std::string& path) override;
  void TidyDeadRunCopies(const std::string& path) override;
  std::string TestNoWriters(const std::string& path) override;
  void TestWritable(const std::string& path) override;
  std::optional<FileIdentity> IdentifyInput(const std::string& path) override;
  // A reparse point (a symbolic link, a junction) at the path is refused: 75.
  FileIdentity IdentifyOutput(const std::string& path, std::string_view label = {}) override;
  // Through IdentifyOutput's rules, then opened for appending only.
  std::unique_ptr<AppendFile> OpenAppend(const std::string& path, std::string_view label,
                                         bool existingOnly) override;
  std::unique_ptr<ReplacementFile> BeginReplace(const std::string& path,
                                                std::string_view label = {}) override;
  // The lock file is opened for reading and writing with read and write
  // sharing (created when missing) and its first byte locked with LockFileEx,
  // which the system lets go with the handle, however the process ends.
  std::unique_ptr<OutputsLock> LockOutputs(const std::string& path,
                                           std::string_view label = {}) override;
};

}  // namespace podium
