#pragma once

// Support for the readers' tests: a file system over MemoryFileSystem that counts the ReadAt calls
// made on the files it opens, and a file of any length whose bytes are computed, so a test can
// stand for a multi-gigabyte file without holding it.

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/run_failure.h"
#include "platform/testing/doubles.h"

namespace podium::testing {

class CountingFileSystem : public FileSystem {
 public:
  std::unique_ptr<ReadFile> OpenRead(const std::string& path) override {
    return std::make_unique<Counted>(memory.OpenRead(path), reads);
  }
  std::unique_ptr<ReadFile> OpenReadIfExists(const std::string& path) override {
    auto file = memory.OpenReadIfExists(path);
    return file ? std::make_unique<Counted>(std::move(file), reads) : nullptr;
  }
  void TidyDeadRunCopies(const std::string& path) override { memory.TidyDeadRunCopies(path); }
  std::string TestNoWriters(const std::string& path) override { return memory.TestNoWriters(path); }
  void TestWritable(const std::string& path) override { memory.TestWritable(path); }
  std::unique_ptr<AppendFile> OpenAppend(const std::string& path, std::string_view label,
                                         bool existingOnly) override {
    return memory.OpenAppend(path, label, existingOnly);
  }
  std::optional<FileIdentity> IdentifyInput(const std::string& path) override {
    return memory.IdentifyInput(path);
  }
  FileIdentity IdentifyOutput(const std::string& path, std::string_view label = {}) override {
    return memory.IdentifyOutput(path, label);
  }
  std::unique_ptr<ReplacementFile> BeginReplace(const std::string& path,
                                                std::string_view label = {}) override {
    return memory.BeginReplace(path, label);
  }
  std::unique_ptr<OutputsLock> LockOutputs(const std::string& path,
                                           std::string_view label = {}) override {
    return memory.LockOutputs(path, label);
  }

  MemoryFileSystem memory;
  int reads = 0;

 private:
  class Counted : public ReadFile {
   public:
    Counted(std::unique_ptr<ReadFile> file, int& reads) : file_(std::move(file)), reads_(reads) {}
    std::uint64_t Length() override { return file_->Length(); }
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
      ++reads_;
      return file_->ReadAt(offset, out);
    }

   private:
    std::unique_ptr<ReadFile> file_;
    int& reads_;
  };
};

// A file of `length` bytes whose byte at offset o is byteAt(o); past the end, zero.
class ComputedFile : public ReadFile {
 public:
  ComputedFile(std::uint64_t length, std::function<std::uint8_t(std::uint64_t)> byteAt)
      : length_(length), byteAt_(std::move(byteAt)) {}
  std::uint64_t Length() override { return length_; }
  std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
    std::size_t fromFile = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
      const bool inside = offset + i < length_;
      out[i] = inside ? byteAt_(offset + i) : 0;
      fromFile += inside ? 1 : 0;
    }
    return fromFile;
  }

 private:
  std::uint64_t length_;
  std::function<std::uint8_t(std::uint64_t)> byteAt_;
};

// Serves one ComputedFile at one path.
class ComputedFileSystem : public FileSystem {
 public:
  ComputedFileSystem(std::string path, std::uint64_t length,
                     std::function<std::uint8_t(std::uint64_t)> byteAt)
      : path_(std::move(path)), length_(length), byteAt_(std::move(byteAt)) {}
  std::unique_ptr<ReadFile> OpenRead(const std::string& path) override {
    if (path != path_) {
      throw RunFailure(kFileNotFound, path);
    }
    return std::make_unique<ComputedFile>(length_, byteAt_);
  }
  std::unique_ptr<ReadFile> OpenReadIfExists(const std::string& path) override {
    return OpenRead(path);
  }
  void TidyDeadRunCopies(const std::string&) override {}
  std::string TestNoWriters(const std::string& path) override {
    OpenRead(path);
    return {};
  }
  void TestWritable(const std::string& path) override { throw RunFailure(kPathFileAccess, path); }
  std::unique_ptr<AppendFile> OpenAppend(const std::string& path, std::string_view, bool) override {
    throw RunFailure(kPathFileAccess, path);
  }
  std::optional<FileIdentity> IdentifyInput(const std::string&) override { return std::nullopt; }
  FileIdentity IdentifyOutput(const std::string& path, std::string_view = {}) override {
    throw RunFailure(kPathFileAccess, path);
  }
  std::unique_ptr<ReplacementFile> BeginReplace(const std::string& path,
                                                std::string_view = {}) override {
    throw RunFailure(kPathFileAccess, path);
  }
  std::unique_ptr<OutputsLock> LockOutputs(const std::string& path,
                                           std::string_view = {}) override {
    throw RunFailure(kPathFileAccess, path);
  }

 private:
  std::string path_;
  std::uint64_t length_;
  std::function<std::uint8_t(std::uint64_t)> byteAt_;
};

}  // namespace podium::testing
