#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace podium::testing {

// What a scratch BBS holds. The defaults make a small, valid BBS whose run goes
// to its normal end.
struct BbsOptions {
  long users = 20;                  // whole records of USERS
  std::optional<long> infoRecords;  // records of USERS.INF; as many as users when unset
  int tpas = 2;                     // TPA count in the USERS.INF header
  std::optional<std::int32_t> infoRecordLength;  // USERS.INF record length; bbsgen's own when unset
  std::string sysop = "SAM SYSOP";               // podium.cfg line 3, also kept out of the tables
  std::string topCount = "10";                   // podium.cfg line 24
  std::string usersExtraBytes;                   // appended to USERS after its whole records
  bool withConfig = true;                        // false: no podium.cfg
  bool withUsersFile = true;                     // false: no USERS
};

// A file as it was at one moment: its size, its content and its modification
// time. A file small enough is held byte for byte; a larger one (a sparse USERS
// of gigabytes) by a digest of its non-zero bytes and their offsets, read from
// its data extents only, so its holes cost nothing.
struct FileState {
  std::uintmax_t size = 0;
  std::string bytes;         // the whole file, when it is at most kWholeFileLimit bytes
  std::uint64_t digest = 0;  // a larger file's non-zero bytes, where they lie
  std::filesystem::file_time_type modified;
};
inline constexpr std::uintmax_t kWholeFileLimit = 64 << 20;
using FileStates = std::map<std::string, FileState>;  // by file name

// The files bbsgen writes: the BBS's own, which a run must never change.
extern const std::vector<std::string> kBbsFiles;
// The five bulletins a run writes: the combined one (the "Bull" line of bbsgen's
// podium.cfg), then podium.0 to podium.3.
extern const std::vector<std::string> kBulletins;

// A BBS written by bbsgen into a fresh directory of its own under the system's
// temporary directory. The directory goes, with everything in it, when the
// object does. The constructor throws std::runtime_error when bbsgen fails.
class BbsDirectory {
 public:
  explicit BbsDirectory(const BbsOptions& options = {});
  ~BbsDirectory();
  BbsDirectory(const BbsDirectory&) = delete;
  BbsDirectory& operator=(const BbsDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // The names of the entries in the directory, sorted. Here and in the listings
  // below the empty run lock (IsEmptyRunLock) is left out.
  std::vector<std::string> FileNames() const;
  // A file's bytes; empty when it cannot be read.
  std::string Read(const std::string& name) const;
  // The state of each named file that exists; missing ones are left out.
  FileStates States(const std::vector<std::string>& names) const;
  // Every entry below the directory, at any depth, by its path relative to the
  // directory (hidden ones included; a directory's path ends in "/"), sorted.
  std::vector<std::string> AllEntries() const;
  // The state of every regular file below the directory, at any depth, by its
  // relative path.
  FileStates AllStates() const;

  // Writes `bytes` as the whole file `name` (a path relative to the directory).
  void Write(const std::string& name, const std::string& bytes) const;
  // Replaces line `line` (1-based) of podium.cfg with `text`.
  void SetConfigLine(int line, const std::string& text) const;

 private:
  std::filesystem::path path_;
};

// Makes the four header files (not the footer) `bytes` long each, so that
// writing the bulletins takes a while.
void WriteBigHeaders(const BbsDirectory& bbs, std::size_t bytes);

// Expects `after` to name exactly the files of `before`, each with the same
// size, bytes and modification time. Bytes are compared, never printed.
void ExpectUnchanged(const FileStates& before, const FileStates& after);

// `text` quoted for sh, whatever it holds.
std::string ShellQuoted(const std::string& text);

}  // namespace podium::testing
