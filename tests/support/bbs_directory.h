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
  std::string usersExtraBytes;                   // appended to USERS after its whole records
  bool withConfig = true;                        // false: no podium.cfg
  bool withUsersFile = true;                     // false: no USERS
};

// A file as it was at one moment: its bytes and its modification time.
struct FileState {
  std::string bytes;
  std::filesystem::file_time_type modified;
};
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

  // The names of the entries in the directory, sorted.
  std::vector<std::string> FileNames() const;
  // A file's bytes; empty when it cannot be read.
  std::string Read(const std::string& name) const;
  // The state of each named file that exists; missing ones are left out.
  FileStates States(const std::vector<std::string>& names) const;

 private:
  std::filesystem::path path_;
};

// Expects `after` to name exactly the files of `before`, each with the same
// bytes and the same modification time. Bytes are compared, never printed.
void ExpectUnchanged(const FileStates& before, const FileStates& after);

// `text` quoted for sh, whatever it holds.
std::string ShellQuoted(const std::string& text);

}  // namespace podium::testing
