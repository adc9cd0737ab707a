#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace podium::testing {

// A tmpfs of a few kilobytes mounted on a new directory, to give a run a disk
// that fills up. Mounting needs root (CAP_SYS_ADMIN); where it is refused the
// object says why and the test skips. Unmounted when the object goes, whatever
// the test did.
class SmallTmpfs {
 public:
  SmallTmpfs(const std::filesystem::path& mountPoint, std::size_t bytes);
  ~SmallTmpfs();
  SmallTmpfs(const SmallTmpfs&) = delete;
  SmallTmpfs& operator=(const SmallTmpfs&) = delete;

  bool mounted() const { return mounted_; }
  // Why mounting failed; empty once mounted.
  const std::string& refusal() const { return refusal_; }

  // Writes the file `name` on the file system until no byte more fits. Returns
  // false when the file system did not fill up.
  bool Fill(const std::string& name) const;

 private:
  std::filesystem::path mountPoint_;
  bool mounted_ = false;
  std::string refusal_;
};

}  // namespace podium::testing
