#pragma once

#include "platform/files.h"

namespace podium {

// The files of the run on a POSIX system.
//
// TestNoWriters opens the file read-only and asks for a read lease, which the
// kernel grants only while no process at all has the file open for writing; it
// also asks whether another process holds a write lock on any part of it. Either
// sign of a writer is 70. Where no lease can be had for another reason (neither
// the file's owner nor privileged, or a file system without leases, such as many
// network ones) only the lock test is made, and a node that keeps the file open
// for writing without locking it goes unnoticed there.
class PosixFileSystem : public FileSystem {
 public:
  std::unique_ptr<ReadFile> OpenRead(const std::string& path) override;
  std::unique_ptr<ReadFile> OpenReadIfExists(const std::string& path) override;
  void TidyDeadRunCopies(const std::string& path) override;
  std::string TestNoWriters(const std::string& path) override;
  void TestWritable(const std::string& path) override;
  // As platform/posix/append_file.h says.
  std::unique_ptr<AppendFile> OpenAppend(const std::string& path, std::string_view label,
                                         bool existingOnly) override;
  std::optional<FileIdentity> IdentifyInput(const std::string& path) override;
  // Resolved as ResolveOutputPath (platform/posix/output_path.h) does.
  FileIdentity IdentifyOutput(const std::string& path, std::string_view label = {}) override;
  std::unique_ptr<ReplacementFile> BeginReplace(const std::string& path,
                                                std::string_view label = {}) override;
  // As LockOutputsBeside (platform/posix/outputs_lock.h).
  std::unique_ptr<OutputsLock> LockOutputs(const std::string& path,
                                           std::string_view label = {}) override;
};

}  // namespace podium
