#pragma once

// Helpers for the tests of the Windows platform: a scratch directory, files
// written and read back, and a handle that holds a file open the way a running
// node does.

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/run_failure.h"
#include "platform/testing/doubles.h"
#include "platform/windows/errors.h"
#include "platform/windows/handle.h"

namespace podium::testing {

// A fresh directory under the system's temporary directory, removed with all it
// holds when the test ends. Paths are given with backslashes and a drive letter,
// as a SysOp writes them into podium.cfg.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::random_device random;
    do {
      path_ = std::filesystem::temp_directory_path() / ("podium-test-" + std::to_string(random()));
    } while (!std::filesystem::create_directory(path_));
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  std::string path() const { return path_.string(); }
  std::string operator/(const std::string& name) const { return path() + "\\" + name; }

  std::string Write(const std::string& name, const std::string& bytes) const {
    const std::string file = *this / name;
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }

  // The names in the directory, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::filesystem::path path_;
};

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Opens `path` with the given access and sharing, as another program would;
// the handle is invalid when the system refused.
inline UniqueHandle OpenAs(const std::string& path, DWORD access, DWORD share,
                           DWORD disposition = OPEN_EXISTING) {
  return UniqueHandle(::CreateFileW(WidePath(path).c_str(), access, share, nullptr, disposition,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
}

}  // namespace podium::testing
