#pragma once

#include <memory>
#include <string>

#include "platform/files.h"
#include "platform/windows/handle.h"

namespace podium {

// A new version of a file, written to a temporary file in the target's own
// directory (so the rename that installs it never crosses a drive) and moved
// over the target by Commit with the system's replace-existing rename. Until
// then the target keeps its old bytes; destroyed uncommitted, the temporary file
// is deleted.
class WindowsReplacementFile : public ReplacementFile {
 public:
  // Starts replacing `path`. The target may be missing (it is created) but must
  // not be a directory (75). A missing directory is 76; other failures as
  // FailureCodeForWindowsError.
  static std::unique_ptr<WindowsReplacementFile> Begin(const std::string& path);
  ~WindowsReplacementFile() override;

  // Buffers the bytes; a write error (a full disk is 61) throws at once.
  void Write(std::string_view bytes) override;
  // Writes what is buffered, flushes it to the disk and closes the file.
  void Seal() override;
  // Seals if needed and moves the file over the target, writing the move through
  // to the disk. Commit once; a failure leaves the target as it was (a target
  // that another process holds open without delete sharing is 70, a read-only
  // one 75).
  void Commit() override;

  const std::string& temporaryPath() const { return temporaryPath_; }

 private:
  WindowsReplacementFile(UniqueHandle handle, std::string temporaryPath, std::string targetPath);
  void Flush();
  void WriteOut(std::string_view bytes);

  UniqueHandle handle_;
  std::string temporaryPath_;
  std::string targetPath_;
  std::string buffer_;
  bool sealed_ = false;
  bool committed_ = false;
};

// The directory part of `path` with its separator ("C:\BBS\" of
// "C:\BBS\BLT1"); empty for a bare name, "C:" for a name relative to a drive.
std::string DirectoryPartOf(const std::string& path);

}  // namespace podium
