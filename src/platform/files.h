#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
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

// A bulletin being written. The bytes go to a temporary file beside the target;
// Commit moves it into place atomically. Destroyed uncommitted, it removes the
// temporary file and leaves the target as it was.
class ReplacementFile {
 public:
  virtual ~ReplacementFile() = default;
  virtual void Write(std::string_view bytes) = 0;
  // Makes the written bytes durable; nothing more can be written. A writer of
  // several files seals them all before it commits any, so the renames that make
  // them visible follow each other as closely as they can.
  virtual void Seal() = 0;
  // Seals the file if that has not been done, and renames it over the target.
  virtual void Commit() = 0;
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
  // The all-nodes-down test: fails with 70 when another process has the file
  // open for writing or holds a write lock on it; releases everything at once.
  // Other open failures as OpenRead. Returns "" when the whole test was made,
  // else why it could be made only in part (for a warning).
  virtual std::string TestNoWriters(const std::string& path) = 0;
  // Starts writing a new version of `path` (created when missing).
  virtual std::unique_ptr<ReplacementFile> BeginReplace(const std::string& path) = 0;
  // For checking a configuration without writing: the directory `path` would be
  // written in exists and this user may create files there, and `path` itself is
  // missing or a regular file. Creates nothing. Fails as BeginReplace would:
  // 52 for an empty path, 76 for a missing directory, 75 for a refusal.
  virtual void TestWritable(const std::string& path) = 0;
};

}  // namespace podium
