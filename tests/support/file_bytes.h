#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace podium::testing {

// The whole file as bytes; empty when it cannot be read.
inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Whether a directory entry is the empty run lock beside a combined bulletin,
// which the first run that gets as far as its outputs makes and every run
// leaves: the listings that show what a run changed leave it out.
inline bool IsEmptyRunLock(const std::filesystem::path& path) {
  std::error_code error;
  const std::string name = path.filename().string();
  return name.starts_with(".") && name.ends_with(".podium-lock") &&
         std::filesystem::is_regular_file(path, error) &&
         std::filesystem::file_size(path, error) == 0;
}

// Whether a directory entry is a temporary or kept old file of a replacement,
// which no run leaves behind once it has ended; the run lock beside the combined
// bulletin (".NAME.podium-lock") stays and is none.
inline bool IsReplacementLeftover(const std::string& name) {
  return name.find(".podium-") != std::string::npos && !name.ends_with(".podium-lock");
}

}  // namespace podium::testing
