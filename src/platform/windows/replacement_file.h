#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/files.h"
#include "platform/windows/handle.h"
#include "platform/write_buffer.h"

namespace podium {

// A new version of a file, written to a temporary file ".<key>.podium-new-XXXXXX"
// in the target's own directory (so the rename that installs it never crosses a
// drive; replacement_names gives the key) and renamed over the target through
// its own handle. The old file is kept until every bulletin is in place as
// ".<key>.podium-old-XXXXXX": a hard link where the volume takes one, else the
// file itself renamed aside. A live run's files are never another's to remove:
// the temporary file is open without any sharing from its creation until it is
// renamed, and the kept old file is locked (LockFileEx, far past its end) from
// the new file's install until it is dropped. (Before the install no handle may
// be open on it: the system would refuse to replace the target, which it still
// is. Only a run of other outputs in the same directory could meet it then;
// the run lock keeps out every run of the same ones.) Starting a replacement removes,
// beside its target, only what a dead run left: files nobody holds or has
// locked, of this user, unwritten for ten minutes.
class WindowsReplacementFile : public ReplacementFile {
 public:
  // Starts replacing `path`. The target may be missing (it is created) but must
  // not be a directory or a reparse point (a link, a junction): 75. A missing
  // directory is 76; other failures as FailureCodeForWindowsError.
  static std::unique_ptr<WindowsReplacementFile> Begin(const std::string& path);
  ~WindowsReplacementFile() override;

  // Buffers the bytes; a write error (a full disk is 61) throws at once.
  void Write(std::string_view bytes) override;
  // Writes what is buffered, flushes it to the disk and closes the file.
  std::string Seal() override;
  void KeepOld() override;
  // A target that another process holds open without delete sharing is 70, a
  // read-only one 75.
  void Install() override;
  // Nothing: every move is written through.
  void SyncDirectory() override {}
  void PutBack() override;
  void DropOld() override;
  const std::string& path() const override { return targetPath_; }

  const std::string& temporaryPath() const { return temporaryPath_; }

 private:
  enum class Kept { kNothing, kLink, kAside };

  WindowsReplacementFile(UniqueHandle handle, std::string temporaryPath, std::string targetPath,
                         std::string prefix);
  void WriteOut(std::string_view bytes);

  UniqueHandle handle_;      // the temporary file, until it is renamed
  UniqueHandle keptHandle_;  // holds the lock that marks the kept file as ours
  std::string temporaryPath_;
  std::string targetPath_;
  std::string prefix_;  // the directory and ".<name>.podium-" of both temporary names
  WriteBuffer buffer_;
  bool sealed_ = false;
  bool installed_ = false;
  Kept kept_ = Kept::kNothing;
  std::string keptPath_;
};

// The directory part of `path` with its separator ("C:\BBS\" of
// "C:\BBS\BLT1"); empty for a bare name, "C:" for a name relative to a drive.
std::string DirectoryPartOf(const std::string& path);

// How long a dead run's file stays unwritten before a later run removes it.
inline constexpr std::uint64_t kDeadRunSeconds = 10 * 60;

// The directory part of `path` and ".<key>.podium-" of its replacement files.
std::string ReplacementPrefixOf(const std::string& path);

// Deletes the temporary and kept old files that dead runs left beside `path`,
// as described above, of those unwritten for `olderThanSeconds`; a kept old file
// whose target is missing goes back instead.
void RemoveStaleTemporariesOf(const std::string& path,
                              std::uint64_t olderThanSeconds = kDeadRunSeconds);

}  // namespace podium
