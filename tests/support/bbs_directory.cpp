#include "support/bbs_directory.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace podium::testing {

namespace fs = std::filesystem;

const std::vector<std::string> kBbsFiles = {"podium.cfg",   "PCBOARD.DAT",  "USERS",
                                            "USERS.INF",    "READHEAD.TXT", "HEAD.TXT",
                                            "DOWNHEAD.TXT", "CALLER.TXT",   "FOOT.TXT"};
const std::vector<std::string> kBulletins = {"PODIUM.BLT", "podium.0", "podium.1", "podium.2",
                                             "podium.3"};

namespace {

const std::string kBbsgen = std::string(PODIUM_TOOLS_DIR) + "/bbsgen";

std::string GeneratorCommand(const fs::path& dir, const BbsOptions& options) {
  std::string command = ShellQuoted(kBbsgen) + " --dir " + ShellQuoted(dir.string()) + " --users " +
                        std::to_string(options.users) + " --tpas " + std::to_string(options.tpas) +
                        " --sysop " + ShellQuoted(options.sysop);
  if (options.infoRecords) {
    command += " --info " + std::to_string(*options.infoRecords);
  }
  if (options.infoRecordLength) {
    command += " --record-length " + std::to_string(*options.infoRecordLength);
  }
  return command + " >/dev/null";
}

void Generate(const fs::path& dir, const BbsOptions& options) {
  const std::string command = GeneratorCommand(dir, options);
  if (std::system(command.c_str()) != 0) {
    throw std::runtime_error("bbsgen failed: " + command);
  }
  if (!options.usersExtraBytes.empty()) {
    std::ofstream(dir / "USERS", std::ios::binary | std::ios::app) << options.usersExtraBytes;
  }
  if (!options.withConfig) {
    fs::remove(dir / "podium.cfg");
  }
  if (!options.withUsersFile) {
    fs::remove(dir / "USERS");
  }
}

}  // namespace

BbsDirectory::BbsDirectory(const BbsOptions& options) {
  std::string pattern = (fs::temp_directory_path() / "podium-bbs-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot create a scratch directory for a BBS");
  }
  path_ = pattern;
  try {
    Generate(path_, options);
  } catch (...) {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
    throw;
  }
}

BbsDirectory::~BbsDirectory() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::vector<std::string> BbsDirectory::FileNames() const {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string BbsDirectory::Read(const std::string& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

FileStates BbsDirectory::States(const std::vector<std::string>& names) const {
  FileStates states;
  for (const std::string& name : names) {
    std::error_code error;
    const fs::file_time_type modified = fs::last_write_time(path_ / name, error);
    if (!error) {
      states[name] = FileState{Read(name), modified};
    }
  }
  return states;
}

void ExpectUnchanged(const FileStates& before, const FileStates& after) {
  for (const auto& [name, state] : before) {
    const auto now = after.find(name);
    if (now == after.end()) {
      ADD_FAILURE() << name << " has gone";
      continue;
    }
    EXPECT_TRUE(now->second.bytes == state.bytes) << name << " changed its bytes";
    EXPECT_TRUE(now->second.modified == state.modified) << name << " changed its modification time";
  }
  for (const auto& [name, state] : after) {
    EXPECT_TRUE(before.count(name) == 1) << name << " has appeared";
  }
}

std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return quoted + "'";
}

}  // namespace podium::testing
