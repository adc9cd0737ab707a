#include "support/bbs_directory.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <stdexcept>

#include "support/file_bytes.h"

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
                        " --sysop " + ShellQuoted(options.sysop) + " --top " +
                        ShellQuoted(options.topCount);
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
  // Non-zero covers a failing exit status, a death by signal and a shell that could not be
  // started.
  if (std::system(command.c_str()) != 0) {
    throw std::runtime_error("bbsgen failed: " + command);
  }
  // The append has to come before the removal below: append mode creates a missing file, so in the
  // other order USERS would come back.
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

// One value of a digest that sums them: a good 64-bit mixer (splitmix64's).
std::uint64_t Mixed(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15u;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
  return x ^ (x >> 31);
}

// The sum, over every non-zero byte of the file, of its offset and value mixed.
// Zero bytes add nothing, so the holes of a sparse file need not be read, and
// two files of one size have one digest when they hold the same bytes, however
// their extents lie. Throws std::runtime_error when the file cannot be read.
std::uint64_t NonZeroDigest(const fs::path& path, std::uintmax_t size) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    throw std::runtime_error("cannot open " + path.string());
  }
  std::uint64_t digest = 0;
  std::vector<unsigned char> buffer(1 << 20);
  const auto end = static_cast<off_t>(size);
  // SEEK_DATA fails once no data lies past the offset, which ends the loop; a file that is one big
  // hole keeps digest 0.
  for (off_t data = ::lseek(fd, 0, SEEK_DATA); data >= 0 && data < end;
       data = ::lseek(fd, data, SEEK_DATA)) {
    // The end of a file counts as a hole, so a file without holes is one extent running to its
    // size.
    const off_t hole = std::min(::lseek(fd, data, SEEK_HOLE), end);
    while (data < hole) {
      const auto want = static_cast<std::size_t>(std::min<off_t>(hole - data, buffer.size()));
      const ssize_t got = ::pread(fd, buffer.data(), want, data);
      // Zero bytes before the hole means the file became shorter meanwhile; without the throw,
      // data would never advance.
      if (got <= 0) {
        ::close(fd);
        throw std::runtime_error("cannot read " + path.string());
      }
      for (ssize_t i = 0; i < got; ++i) {
        if (buffer[i] != 0) {
          // The shift frees the low byte for the value: 0x41 at offset 2 mixes 0x241. Since
          // addition ignores order, the split into extents and reads cannot change the sum.
          digest += Mixed((static_cast<std::uint64_t>(data + i) << 8) | buffer[i]);
        }
      }
      data += got;
    }
  }
  ::close(fd);
  return digest;
}

// The state of a regular file, or nothing when it does not exist.
std::optional<FileState> StateOf(const fs::path& path) {
  std::error_code error;
  const fs::file_time_type modified = fs::last_write_time(path, error);
  if (error) {
    return std::nullopt;
  }
  FileState state;
  state.modified = modified;
  // Anything else, such as a directory, keeps size 0 and no content, so only its modification time
  // is compared.
  if (fs::is_regular_file(path, error)) {
    state.size = fs::file_size(path);
    if (state.size <= kWholeFileLimit) {
      state.bytes = ReadBytes(path);
    } else {
      state.digest = NonZeroDigest(path, state.size);
    }
  }
  return state;
}

}  // namespace

BbsDirectory::BbsDirectory(const BbsOptions& options) {
  // mkdtemp overwrites the six X's in place, so the pattern is a modifiable string and path_ is
  // set from it only afterwards.
  std::string pattern = (fs::temp_directory_path() / "podium-bbs-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot create a scratch directory for a BBS");
  }
  path_ = pattern;
  // A constructor that throws gets no destructor call, so the directory is removed here. The
  // error_code form keeps a failed removal from replacing the original exception.
  try {
    Generate(path_, options);
  } catch (...) {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
    throw;
  }
}

BbsDirectory::~BbsDirectory() {
  // Destructors are noexcept by default, so an exception from the removal would end the whole test
  // program.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::vector<std::string> BbsDirectory::FileNames() const {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(path_)) {
    if (!IsEmptyRunLock(entry.path())) {
      names.push_back(entry.path().filename().string());
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string BbsDirectory::Read(const std::string& name) const { return ReadBytes(path_ / name); }

FileStates BbsDirectory::States(const std::vector<std::string>& names) const {
  FileStates states;
  for (const std::string& name : names) {
    if (std::optional<FileState> state = StateOf(path_ / name)) {
      states[name] = std::move(*state);
    }
  }
  return states;
}

std::vector<std::string> BbsDirectory::AllEntries() const {
  std::vector<std::string> entries;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(path_)) {
    if (IsEmptyRunLock(entry.path())) {
      continue;
    }
    const std::string relative = fs::relative(entry.path(), path_).string();
    entries.push_back(entry.is_directory() && !entry.is_symlink() ? relative + "/" : relative);
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

FileStates BbsDirectory::AllStates() const {
  FileStates states;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(path_)) {
    if (entry.is_regular_file() && !entry.is_symlink() && !IsEmptyRunLock(entry.path())) {
      if (std::optional<FileState> state = StateOf(entry.path())) {
        states[fs::relative(entry.path(), path_).string()] = std::move(*state);
      }
    }
  }
  return states;
}

void WriteBigHeaders(const BbsDirectory& bbs, std::size_t bytes) {
  const std::string line = std::string(78, '\xB1') + "\r\n";
  std::string text;
  text.reserve(bytes + line.size());
  while (text.size() < bytes) {
    text += line;
  }
  for (const char* name : {"READHEAD.TXT", "HEAD.TXT", "DOWNHEAD.TXT", "CALLER.TXT"}) {
    bbs.Write(name, text);
  }
}

void BbsDirectory::Write(const std::string& name, const std::string& bytes) const {
  WriteBytes(path_ / name, bytes);
}

void BbsDirectory::SetConfigLine(int line, const std::string& text) const {
  const std::string config = Read("podium.cfg");
  std::string changed;
  std::size_t start = 0;
  for (int number = 1; start < config.size(); ++number) {
    std::size_t end = config.find("\r\n", start);
    end = end == std::string::npos ? config.size() : end + 2;
    changed += number == line ? text + "\r\n" : config.substr(start, end - start);
    start = end;
  }
  Write("podium.cfg", changed);
}

void ExpectUnchanged(const FileStates& before, const FileStates& after) {
  for (const auto& [name, state] : before) {
    const auto now = after.find(name);
    if (now == after.end()) {
      ADD_FAILURE() << name << " has gone";
      continue;
    }
    EXPECT_EQ(now->second.size, state.size) << name << " changed its size";
    // StateOf fills one of the two fields at most and leaves the other at its default, so
    // comparing both works for small and large files alike.
    EXPECT_TRUE(now->second.bytes == state.bytes && now->second.digest == state.digest)
        << name << " changed its bytes";
    EXPECT_TRUE(now->second.modified == state.modified) << name << " changed its modification time";
  }
  // The first loop sees only names from before, so new files need this second pass.
  for (const auto& [name, state] : after) {
    EXPECT_TRUE(before.count(name) == 1) << name << " has appeared";
  }
}

std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    // A single quote cannot be escaped inside single quotes, so each one closes the string, adds
    // an escaped quote and reopens it: it's becomes 'it'\''s'. Empty text gives '', still one
    // argument.
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return quoted + "'";
}

}  // namespace podium::testing
