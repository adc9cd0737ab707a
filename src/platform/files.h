#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace podium {

// A file opened read-only. Reads at any offset; bytes past the end read as zero.
class ReadFile {
 public:
  virtual ~ReadFile() = default;
  virtual std::uint64_t Length() = 0;
  // Fills `out` from `offset`; what lies past the end of the file is zero.
  // Returns how many bytes came from the file (the rest were zero-filled).
  virtual std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) = 0;
};

// Which file a path names and through which directory entry, so that two paths
// can be told to meet even when one of them names nothing yet. `file` is the
// system's identity of the file itself (device and inode; volume and file ID),
// `directory` that of the directory holding the entry, and `name` the entry's
// name there, folded to capitals where the system ignores the case of names.
struct FileIdentity {
  struct Id {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    bool operator==(const Id&) const = default;
  };
  bool exists = false;  // false: the entry names no file yet
  Id file;              // meaningful only when `exists`
  Id directory;
  std::string name;

  // The same file, or the same directory entry.
  bool Meets(const FileIdentity& other) const {
    return (exists && other.exists && file == other.file) ||
           (directory == other.directory && name == other.name);
  }
};

// A bulletin being written, and the few steps that move it into place. The bytes
// go to a temporary file beside the target. The steps are driven by one sequence
// for all five bulletins (bulletin/publish.h), so that a failure at any of them
// puts every bulletin back; each step throws RunFailure with its code.
// Destroyed without Install, the temporary file is removed and the target stays
// as it was; a kept old file is put back unless DropOld was called.
class ReplacementFile {
 public:
  virtual ~ReplacementFile() = default;
  virtual void Write(std::string_view bytes) = 0;
  // Writes out everything, gives the new file the owner, group and permission
  // bits of the file it replaces, and makes its bytes durable; nothing more can
  // be written. Returns why the owner or group could not be kept (the run goes
  // on), or an empty text.
  virtual std::string Seal() = 0;
  // Keeps the file being replaced reachable under a temporary name beside it (a
  // hard link, or the file itself renamed aside), so it can be put back. Fails
  // for a target that could not be replaced (an immutable file, a mount point).
  // Nothing to do when there is no old file.
  virtual void KeepOld() = 0;
  // Moves the new file over the target.
  virtual void Install() = 0;
  // Makes the renames in the target's directory durable.
  virtual void SyncDirectory() = 0;
  // Undoes KeepOld and Install, whichever were done: the old file is back under
  // its name (or the name is gone again where there was none before).
  virtual void PutBack() = 0;
  // Once every bulletin is new for good: removes the kept old file. Never fails;
  // what stays is removed by a later run.
  virtual void DropOld() = 0;
  // The path the run was given for this bulletin, for messages.
  virtual const std::string& path() const = 0;

  // Every step above in order, for a file published on its own (the bulletins go
  // together, through PublishAll). A failure after the old file was kept puts it
  // back before the failure goes on.
  void Commit() {
    static_cast<void>(Seal());
    KeepOld();
    try {
      Install();
      SyncDirectory();
    } catch (...) {
      PutBack();
      throw;
    }
    DropOld();
  }
};

// Held by a run for as long as it lives; destroyed, it lets the next run in.
class OutputsLock {
 public:
  virtual ~OutputsLock() = default;
};

// The detail of the failure (75) when another process holds the run lock.
inline constexpr std::string_view kAnotherRunDetail = "another run is publishing these bulletins";

// A file the run adds lines to (its log), open for appending only: whatever
// another process appended meanwhile stays, and each Append lands at the end.
class AppendFile {
 public:
  virtual ~AppendFile() = default;
  // Adds `bytes` at the end with one write, so that lines of two runs sharing
  // the file do not mix. Never throws: returns why the bytes could not all be
  // written, or an empty text.
  virtual std::string Append(std::string_view bytes) = 0;
  // The file as it was opened.
  virtual const FileIdentity& identity() const = 0;
};

// Every file operation of the run. Each failure throws RunFailure with the code
// of the condition: empty path 52, missing file 53, missing directory 76, held by
// another process 70, refused otherwise 75, disk full 61.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Opens an existing file read-only, without asking for any write access.
  // A path that names no file is 53; nothing is created.
  virtual std::unique_ptr<ReadFile> OpenRead(const std::string& path) = 0;
  // OpenRead for a file the run keeps itself and may not have made yet:
  // nothing (no failure) when the path names no file in a directory that
  // exists. A missing directory is 76 and every other failure as OpenRead.
  virtual std::unique_ptr<ReadFile> OpenReadIfExists(const std::string& path) = 0;
  // What dead runs' replacements of `path` left beside it, tidied as
  // BeginReplace tidies it first: a kept old copy whose file is gone goes back,
  // every other copy nobody holds is removed. For a file the run keeps itself
  // on a night that only reads it, so a killed run's copy does not stay until
  // the next night that replaces the file. Nothing else is changed; a path the
  // output rules refuse fails as IdentifyOutput does.
  virtual void TidyDeadRunCopies(const std::string& path) = 0;
  // The all-nodes-down test: fails with 70 when another process has the file
  // open for writing or holds a write lock on it; releases everything at once.
  // Other open failures as OpenRead. Returns "" when the whole test was made,
  // else why it could be made only in part (for a warning).
  virtual std::string TestNoWriters(const std::string& path) = 0;
  // Which file an input path names, links followed as any reader follows them;
  // nothing when the path names no file that can be looked at (it then fails
  // where it is read).
  virtual std::optional<FileIdentity> IdentifyInput(const std::string& path) = 0;
  // Which file an output path would replace, by the same rules as BeginReplace:
  // a link that may not be followed, a link to nothing, or anything but a
  // regular file at the end is 75. `label` names the setting in failures
  // ("Bull (podium.cfg line 20)"); empty, the path alone does.
  virtual FileIdentity IdentifyOutput(const std::string& path, std::string_view label = {}) = 0;
  // Starts writing a new version of `path` (created when missing).
  virtual std::unique_ptr<ReplacementFile> BeginReplace(const std::string& path,
                                                        std::string_view label = {}) = 0;
  // The run lock, which keeps two runs from writing the same outputs at once:
  // the empty file ".<name>.podium-lock" beside the combined bulletin `path`
  // (replacement_names::LockName), created when missing and never removed,
  // locked for as long as the result is held. Another process holding it is 75
  // with the detail kAnotherRunDetail; failing to take it otherwise is a
  // failure too, never ignored. `path` is resolved as BeginReplace resolves it
  // and fails as it does; `label` names the setting in failures.
  virtual std::unique_ptr<OutputsLock> LockOutputs(const std::string& path,
                                                   std::string_view label = {}) = 0;
  // Opens `path` for appending, reached by the same rules as IdentifyOutput
  // (links, regular files only), and creates it (mode 0666 less the umask) when
  // missing. With `existingOnly` nothing is created, and only a regular file
  // with one name (no other hard link) is opened: 53 when there is none, 75 for
  // a second name.
  virtual std::unique_ptr<AppendFile> OpenAppend(const std::string& path, std::string_view label,
                                                 bool existingOnly) = 0;
  // For checking a configuration without writing: the directory `path` would be
  // written in exists and this user may create files there, and `path` itself is
  // missing or a regular file. Creates nothing. Fails as BeginReplace would:
  // 52 for an empty path, 76 for a missing directory, 75 for a refusal.
  virtual void TestWritable(const std::string& path) = 0;
};

}  // namespace podium
