#pragma once

// Helpers for the tests of the POSIX platform: a scratch directory and an output
// descriptor whose bytes a test can read back.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "platform/testing/doubles.h"

namespace podium::testing {

// A fresh directory under the system's temporary directory, removed with all it
// holds when the test ends.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "podium-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("cannot create a scratch directory");
    }
    path_ = pattern;
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  std::string Write(const std::string& name, const std::string& bytes) const {
    const std::string file = *this / name;
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }

 private:
  std::string path_;
};

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A descriptor to hand to code that writes to standard output; Taken() gives
// what was written since the last call.
class CapturedOutput {
 public:
  CapturedOutput() : file_(std::tmpfile()) {
    if (file_ == nullptr) {
      throw std::runtime_error("cannot create a capture file");
    }
  }
  ~CapturedOutput() { std::fclose(file_); }
  CapturedOutput(const CapturedOutput&) = delete;
  CapturedOutput& operator=(const CapturedOutput&) = delete;

  int fd() const { return ::fileno(file_); }

  std::string Taken() {
    const off_t end = ::lseek(fd(), 0, SEEK_CUR);
    std::string bytes(static_cast<std::size_t>(end - taken_), '\0');
    if (!bytes.empty() && ::pread(fd(), bytes.data(), bytes.size(), taken_) < 0) {
      throw std::runtime_error("cannot read the capture file");
    }
    taken_ = end;
    return bytes;
  }

 private:
  std::FILE* file_;
  off_t taken_ = 0;
};

}  // namespace podium::testing
