// Every way a run can go wrong, each given to the real podium program run as the
// nightly batch runs it. Podium runs unattended on a SysOp's live BBS, so in
// every case it must end with the status and the message that tell the SysOp
// what is wrong, leave every file of the BBS exactly as it was (bytes, size and
// modification time), keep the bulletins of the previous run whole, and leave
// nothing behind: no new file anywhere in the BBS's directories, no temporary
// bulletin. The few cases that run to their normal end replace the bulletins.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "run/console_screens.h"
#include "support/batch_run.h"
#include "support/bbs_directory.h"
#include "support/screen_rows.h"
#include "support/small_tmpfs.h"
#include "support/writer_holding_open.h"

namespace podium {
namespace {

namespace fs = std::filesystem;
using testing::BatchRun;
using testing::BbsDirectory;
using testing::BbsOptions;
using testing::FileStates;
using testing::HasControlBytes;
using testing::kBulletins;
using testing::Lines;
using testing::RunInBatch;
using testing::SideRow;
using testing::SmallTmpfs;
using testing::WriterHoldingOpen;

// What a case keeps in place while podium runs (a process holding a file open,
// a mounted file system); let go when the case ends, before its BBS goes.
using Holdings = std::vector<std::shared_ptr<void>>;

const std::string kFinished = "  Finished! Thanks For The Support! - Press A Key Or Wait . . .";
const std::string kOperator =
    "Operator: SAM SYSOP - This Program Can ONLY Be Ran If ALL NODES Are Down!";
const std::string kAbort = "Something Went Wrong? Why Did You Abort?";
const std::string kInfoHoldsNoRecord = "Info (podium.cfg line 22): USERS.INF: holds no record";

// The podium.cfg lines that the cases change.
constexpr int kUsersLine = 14;
constexpr int kBullLine = 20;
constexpr int kDatLine = 21;

std::string OldBulletin(const std::string& name) { return "previous run's " + name + "\r\n"; }

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start) + "\r\n");
  }
  if (start < text.size()) {
    lines.push_back(text.substr(start));
  }
  return lines;
}

// Keeps the first `count` CR LF lines of a file of the BBS.
void KeepLines(const BbsDirectory& bbs, const std::string& name, std::size_t count) {
  const std::vector<std::string> lines = LinesOf(bbs.Read(name));
  ASSERT_GT(lines.size(), count) << name;
  std::string kept;
  for (std::size_t i = 0; i < count; ++i) {
    kept += lines[i];
  }
  bbs.Write(name, kept);
}

// A whole run of the ordinary BBS of `options`, for comparing bulletins with.
std::string ReferenceBulletin(const BbsOptions& options, const std::string& name) {
  const BbsDirectory reference(options);
  EXPECT_EQ(RunInBatch(reference, "yes").status, 0);
  return reference.Read(name);
}

// ---- Changes to the BBS, one per case ------------------------------------

void ConfigIsADirectory(const BbsDirectory& bbs, Holdings&) {
  fs::remove(bbs.path() / "podium.cfg");
  fs::create_directory(bbs.path() / "podium.cfg");
}

void ConfigOfTwentyThreeLines(const BbsDirectory& bbs, Holdings&) {
  KeepLines(bbs, "podium.cfg", 23);
}

// Line 24 holds blanks and the file ends: no number item to read.
void ConfigWithBlanksAfterLineTwentyThree(const BbsDirectory& bbs, Holdings& held) {
  ConfigOfTwentyThreeLines(bbs, held);
  bbs.Write("podium.cfg", bbs.Read("podium.cfg") + "   ");
}

// podium.cfg and the BBS data file as a Linux editor writes them.
void ConfigWithLineFeedsOnly(const BbsDirectory& bbs, Holdings&) {
  for (const char* name : {"podium.cfg", "PCBOARD.DAT"}) {
    std::string text = bbs.Read(name);
    std::erase(text, '\r');
    bbs.Write(name, text);
  }
}

void BbsDataOfNinetyFiveLines(const BbsDirectory& bbs, Holdings&) {
  KeepLines(bbs, "PCBOARD.DAT", 95);
}

void BbsDataPathEmpty(const BbsDirectory& bbs, Holdings&) { bbs.SetConfigLine(kDatLine, ""); }

void UsersIsADirectory(const BbsDirectory& bbs, Holdings&) {
  fs::remove(bbs.path() / "USERS");
  fs::create_directory(bbs.path() / "USERS");
}

void UsersInAMissingDirectory(const BbsDirectory& bbs, Holdings&) {
  bbs.SetConfigLine(kUsersLine, "NODIR/USERS");
}

void UsersPathEmpty(const BbsDirectory& bbs, Holdings&) { bbs.SetConfigLine(kUsersLine, ""); }

void UsersHeldOpenForWriting(const BbsDirectory& bbs, Holdings& held) {
  auto node = std::make_shared<WriterHoldingOpen>(bbs.path() / "USERS");
  ASSERT_TRUE(node->opened()) << "no process holds USERS open";
  held.push_back(node);
}

void InfoMissing(const BbsDirectory& bbs, Holdings&) { fs::remove(bbs.path() / "USERS.INF"); }

void InfoEmpty(const BbsDirectory& bbs, Holdings&) { bbs.Write("USERS.INF", ""); }

void InfoHeaderOnly(const BbsDirectory& bbs, Holdings&) {
  bbs.Write("USERS.INF", bbs.Read("USERS.INF").substr(0, 16));
}

constexpr long kFarInfoRecords = 4;
constexpr std::int32_t kLargestRecordLength = std::numeric_limits<std::int32_t>::max();

// The same users-information records laid out again with the largest record
// length a header can give: records 3 and 4 then start past 4 GiB, record 4's
// record boundary too, so an offset kept in 32 bits reads the wrong bytes. The
// file is sparse: 8 GiB long, a few kilobytes on disk.
void InfoRecordLengthLargest(const BbsDirectory& bbs, Holdings&) {
  const std::string info = bbs.Read("USERS.INF");
  const std::size_t tpas =
      static_cast<unsigned char>(info[10]) + 256u * static_cast<unsigned char>(info[11]);
  const std::size_t preamble = 16 + 34 * tpas;
  const std::size_t length = (info.size() - preamble) / kFarInfoRecords;
  ASSERT_EQ(info.size(), preamble + kFarInfoRecords * length);
  std::string header = info.substr(0, preamble);
  for (int i = 0; i < 4; ++i) {
    header[12 + i] = static_cast<char>(static_cast<std::uint32_t>(kLargestRecordLength) >> (8 * i));
  }
  const fs::path path = bbs.path() / "USERS.INF";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << header;
    for (std::uint64_t k = 0; k < kFarInfoRecords; ++k) {
      out.seekp(static_cast<std::streamoff>(preamble + k * kLargestRecordLength));
      out << info.substr(preamble + k * length, length);
    }
    ASSERT_TRUE(out.good());
  }
  fs::resize_file(path, preamble + kFarInfoRecords * std::uint64_t{kLargestRecordLength});
}

void ReadHeadMissing(const BbsDirectory& bbs, Holdings&) {
  fs::remove(bbs.path() / "READHEAD.TXT");
}

void FootMissing(const BbsDirectory& bbs, Holdings&) { fs::remove(bbs.path() / "FOOT.TXT"); }

// "Bull" on a disk with no byte free, holding the previous run's bulletin.
void BullOnAFullDisk(const BbsDirectory& bbs, Holdings& held) {
  auto disk = std::make_shared<SmallTmpfs>(bbs.path() / "FULL", 64 * 1024);
  if (!disk->mounted()) {
    GTEST_SKIP() << "needs a small file system to fill: " << disk->refusal();
  }
  held.push_back(disk);
  bbs.Write("FULL/PODIUM.BLT", OldBulletin("PODIUM.BLT"));
  ASSERT_TRUE(disk->Fill("FILLER")) << "the small file system did not fill up";
  bbs.SetConfigLine(kBullLine, "FULL/PODIUM.BLT");
}

void BullInAMissingDirectory(const BbsDirectory& bbs, Holdings&) {
  bbs.SetConfigLine(kBullLine, "NODIR/PODIUM.BLT");
}

void BullIsADirectory(const BbsDirectory& bbs, Holdings&) {
  fs::create_directory(bbs.path() / "BULLETINS");
  bbs.SetConfigLine(kBullLine, "BULLETINS");
}

void BullIsDevFull(const BbsDirectory& bbs, Holdings&) {
  bbs.SetConfigLine(kBullLine, "/dev/full");
}

void BullPathEmpty(const BbsDirectory& bbs, Holdings&) { bbs.SetConfigLine(kBullLine, ""); }

// ---- Outputs that are inputs, links that may not be followed ------------------

// "Bull" set to one of the files the run reads: a typo that must not cost the
// BBS its file.
template <const char* kInput>
void BullIsAnInput(const BbsDirectory& bbs, Holdings&) {
  bbs.SetConfigLine(kBullLine, kInput);
}
constexpr char kUsersName[] = "USERS";
constexpr char kInfoName[] = "USERS.INF";
constexpr char kConfigName[] = "podium.cfg";
constexpr char kDataName[] = "PCBOARD.DAT";
constexpr char kHeadName[] = "HEAD.TXT";
constexpr char kTopicName[] = "podium.2";

void TopicLinkedToInfo(const BbsDirectory& bbs, Holdings&) {
  fs::remove(bbs.path() / "podium.1");
  fs::create_symlink("USERS.INF", bbs.path() / "podium.1");
}

void TopicLinkedToNothing(const BbsDirectory& bbs, Holdings&) {
  fs::remove(bbs.path() / "podium.0");
  fs::create_symlink("ELSEWHERE/podium.0", bbs.path() / "podium.0");
  fs::create_directory(bbs.path() / "ELSEWHERE");
}

// A world-writable sticky directory (as /tmp) where another user planted a link
// to a file only root may read: a root run must not write through it.
void BullThroughALinkPlantedByAnother(const BbsDirectory& bbs, Holdings&) {
  bbs.Write("SECRET", "root's own\n");
  fs::permissions(bbs.path() / "SECRET", fs::perms::owner_read | fs::perms::owner_write);
  const fs::path shared = bbs.path() / "PUBLIC";
  fs::create_directory(shared);
  ::chmod(shared.c_str(), 01777);
  fs::create_symlink("../SECRET", shared / "BLT5");
  if (::lchown((shared / "BLT5").c_str(), 65534, 65534) != 0) {
    GTEST_SKIP() << "cannot give the link to another user (needs root)";
  }
  bbs.SetConfigLine(kBullLine, "PUBLIC/BLT5");
}

// A file flag that lets nobody, root included, rename over the file.
void TopicImmutable(const BbsDirectory& bbs, Holdings& held) {
  const std::string path = (bbs.path() / "podium.2").string();
  if (std::system(("chattr +i " + testing::ShellQuoted(path) + " 2>/dev/null").c_str()) != 0) {
    GTEST_SKIP() << "cannot make a file immutable here (needs root and a file system with "
                    "the flag)";
  }
  held.push_back(std::shared_ptr<void>(nullptr, [path](void*) {
    std::system(("chattr -i " + testing::ShellQuoted(path)).c_str());
  }));
}

// A bulletin that is a mount point: a file bound over it.
void TopicIsAMountPoint(const BbsDirectory& bbs, Holdings& held) {
  bbs.Write("BOUND.SRC", "bound over podium.3\r\n");
  const std::string source = (bbs.path() / "BOUND.SRC").string();
  const std::string target = (bbs.path() / "podium.3").string();
  if (::mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0) {
    GTEST_SKIP() << "cannot bind-mount a file here (needs root): " << std::strerror(errno);
  }
  held.push_back(std::shared_ptr<void>(nullptr, [target](void*) {
    if (::umount2(target.c_str(), 0) != 0) {
      ::umount2(target.c_str(), MNT_DETACH);
    }
  }));
}

// ---- Checks beyond the common ones -----------------------------------------

// Places 1 to 10 of both message columns are empty.
void MessageTablesEmpty(const BbsDirectory& bbs) {
  std::string expected;
  for (const char* place : {" 1", " 2", " 3", " 4", " 5", " 6", " 7", " 8", " 9", "10"}) {
    expected += std::string("(") + place +
                ")              0  (Slot Empty)                   0  (Slot Empty)             \r\n";
  }
  EXPECT_EQ(bbs.Read("podium.0"), expected);
}

// Records at the largest record length are read where they lie, also the one
// past 4 GiB: the message tables are those of the same users laid out closely.
void MessageTablesAsWithOrdinaryRecords(const BbsDirectory& bbs) {
  BbsOptions ordinary;
  ordinary.infoRecords = kFarInfoRecords;
  EXPECT_EQ(bbs.Read("podium.0"), ReferenceBulletin(ordinary, "podium.0"));
}

// A device is not replaced, and nothing is put beside it in /dev.
void NothingBesideDevFull(const BbsDirectory&) {
  for (const fs::directory_entry& entry : fs::directory_iterator("/dev")) {
    EXPECT_FALSE(entry.path().filename().string().starts_with(".full."))
        << entry.path() << " left in /dev";
  }
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

// The bulletins of the same BBS with CR LF line ends, but for the combined
// bulletin's heading lines, which hold the time of the run.
void SameBulletinsAsTheCrLfTwin(const BbsDirectory& bbs) {
  for (const std::string& name : kBulletins) {
    std::vector<std::string> lines = LinesOf(bbs.Read(name));
    std::vector<std::string> expected = LinesOf(ReferenceBulletin(BbsOptions{}, name));
    if (name == "PODIUM.BLT") {
      ASSERT_GT(lines.size(), 3u);
      ASSERT_GT(expected.size(), 3u);
      lines.erase(lines.begin() + 2);
      expected.erase(expected.begin() + 2);
    }
    EXPECT_EQ(lines, expected) << name;
  }
}

// Line `line` (1-based) of a CR LF file of the BBS replaced by `text`.
void SetLine(const BbsDirectory& bbs, const std::string& name, std::size_t line,
             const std::string& text) {
  std::vector<std::string> lines = LinesOf(bbs.Read(name));
  ASSERT_GE(lines.size(), line) << name;
  lines[line - 1] = text + "\r\n";
  std::string bytes;
  for (const std::string& kept : lines) {
    bytes += kept;
  }
  bbs.Write(name, bytes);
}

// Lines that are never used, of any length: podium.cfg's line 2 (the BBS name
// comes from the BBS data file) and a line of the BBS data file but 94.
void LongUnusedLines(const BbsDirectory& bbs, Holdings&) {
  SetLine(bbs, "podium.cfg", 2, std::string(3'000'000, 'n'));
  SetLine(bbs, "PCBOARD.DAT", 5, std::string(3'000'000, 'd'));
}

constexpr std::size_t kLongLine = 70'000;

void LongUsersPath(const BbsDirectory& bbs, Holdings&) {
  SetLine(bbs, "podium.cfg", kUsersLine, std::string(kLongLine, 'u'));
}

void LongBbsName(const BbsDirectory& bbs, Holdings&) {
  SetLine(bbs, "PCBOARD.DAT", 94, std::string(kLongLine, 'b'));
}

// ---- The matrix ---------------------------------------------------------------

struct FaultCase {
  const char* name;
  void (*options)(BbsOptions&) = nullptr;                   // what bbsgen is asked for
  void (*setup)(const BbsDirectory&, Holdings&) = nullptr;  // changes made after bbsgen
  // The command whose output is podium's standard input: by default none, as
  // under cron, so no key ends a wait.
  const char* keys = "true";
  int status = 0;
  // Lines of the log, in this order (others may come between them).
  // How the one line on standard error of a failed run begins, after "podium: ".
  std::string said = "";
  std::vector<std::string> shown;
  // The warnings on standard error before that line, each after "podium: warning: ".
  std::vector<std::string> warned = {};
  bool publishes = false;  // a normal end: the five bulletins replaced
  void (*verify)(const BbsDirectory&) = nullptr;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const FaultCase& fault, std::ostream* out) { *out << fault.name; }

// The screens of the common ending: the message alone, then the closing screen.
std::vector<std::string> Ending(const std::string& message) { return {message, kFinished}; }

// The endings that leave at once, without the closing screen: the TPA stop, the
// operator message and the Escape abort.
bool LeavesAtOnce(int status) { return status == 65 || status == 70 || status == 130; }

// Whether `wanted` occur in `lines` in their order.
bool ShownInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted) {
  auto at = lines.begin();
  for (const std::string& line : wanted) {
    at = std::find(at, lines.end(), line);
    if (at == lines.end()) {
      return false;
    }
    ++at;
  }
  return true;
}

class FaultMatrix : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultMatrix, EndsWithItsStatusAndMessageAndKeepsEveryFile) {
  const FaultCase& fault = GetParam();
  BbsOptions options;
  if (fault.options != nullptr) {
    fault.options(options);
  }
  const BbsDirectory bbs(options);
  for (const std::string& name : kBulletins) {
    bbs.Write(name, OldBulletin(name));
  }
  Holdings held;  // after `bbs`, so that it goes first
  if (fault.setup != nullptr) {
    fault.setup(bbs, held);
  }
  if (IsSkipped() || HasFatalFailure()) {
    return;
  }
  const std::vector<std::string> entriesBefore = bbs.AllEntries();
  FileStates before = bbs.AllStates();

  const BatchRun run = RunInBatch(bbs, fault.keys);

  EXPECT_EQ(run.status, fault.status) << run.log;
  EXPECT_FALSE(HasControlBytes(run.log));
  const std::vector<std::string> lines = Lines(run.log);
  EXPECT_TRUE(ShownInOrder(lines, fault.shown)) << run.log;
  // The warnings, then one line: what failed, named; or a good run's summary.
  const std::vector<std::string> errors = Lines(run.errors);
  ASSERT_EQ(errors.size(), fault.warned.size() + 1) << run.errors;
  for (std::size_t i = 0; i < fault.warned.size(); ++i) {
    EXPECT_EQ(errors[i], "podium: warning: " + fault.warned[i]);
  }
  EXPECT_EQ(errors.back().rfind("podium: " + (fault.status != 0 ? fault.said : "wrote "), 0), 0u)
      << run.errors;
  EXPECT_EQ(std::find(lines.begin(), lines.end(), kFinished) != lines.end(),
            !LeavesAtOnce(fault.status))
      << run.log;
  // Standard output is no terminal, so no wait lasts its 10 seconds, though no
  // key ever comes.
  EXPECT_LT(run.took.count(), 5.0);

  // Not a file more or less, at any depth: no temporary bulletin left, nothing
  // created where a path named no file.
  EXPECT_EQ(bbs.AllEntries(), entriesBefore);
  FileStates after = bbs.AllStates();
  if (fault.publishes) {
    for (const std::string& name : kBulletins) {
      ASSERT_TRUE(after.contains(name)) << name;
      EXPECT_NE(after[name].bytes, OldBulletin(name)) << name << " kept the previous run's bytes";
      before.erase(name);
      after.erase(name);
    }
  }
  ExpectUnchanged(before, after);
  if (fault.verify != nullptr) {
    fault.verify(bbs);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FaultMatrix,
    ::testing::Values(
        // podium.cfg and the BBS data file.
        FaultCase{.name = "ConfigMissing",
                  .options = [](BbsOptions& o) { o.withConfig = false; },
                  .status = 53,
                  .said = "53 File NOT Found: podium.cfg (in /",
                  .shown = Ending("53 File NOT Found")},
        FaultCase{.name = "ConfigIsADirectory",
                  .setup = ConfigIsADirectory,
                  .status = 75,
                  .said = "75 Path/File Access Error: podium.cfg (in /",
                  .shown = Ending("75 Path/File Access Error")},
        FaultCase{.name = "ConfigOfTwentyThreeLines",
                  .setup = ConfigOfTwentyThreeLines,
                  .status = 62,
                  .said = "62 Input Past End Of File: top count (podium.cfg line 24): ",
                  .shown = Ending("62 Input Past End Of File")},
        FaultCase{.name = "ConfigWithBlanksAfterLineTwentyThree",
                  .setup = ConfigWithBlanksAfterLineTwentyThree,
                  .status = 62,
                  .said = "62 Input Past End Of File: top count (podium.cfg line 24): ",
                  .shown = Ending("62 Input Past End Of File")},
        // Linux line ends run to the end, with the bulletins of CR LF files.
        FaultCase{.name = "ConfigWithLineFeedsOnly",
                  .setup = ConfigWithLineFeedsOnly,
                  .shown = {kFinished},
                  .publishes = true,
                  .verify = SameBulletinsAsTheCrLfTwin},
        FaultCase{.name = "LongUnusedLines",
                  .setup = LongUnusedLines,
                  .shown = {kFinished},
                  .publishes = true,
                  .verify = SameBulletinsAsTheCrLfTwin},
        FaultCase{.name = "LongUsersPath",
                  .setup = LongUsersPath,
                  .status = 75,
                  .said = "75 Path/File Access Error: Users (podium.cfg line 14): the line is "
                          "70,000 bytes long; a line is read up to 65,536 bytes",
                  .shown = Ending("75 Path/File Access Error")},
        FaultCase{.name = "LongBbsName",
                  .setup = LongBbsName,
                  .status = 75,
                  .said = "75 Path/File Access Error: DAT (podium.cfg line 21): PCBOARD.DAT: line "
                          "94 (the BBS name) is 70,000 bytes long; a line is read up to 65,536 "
                          "bytes",
                  .shown = Ending("75 Path/File Access Error")},
        FaultCase{.name = "BbsDataOfNinetyFiveLines",
                  .setup = BbsDataOfNinetyFiveLines,
                  .status = 62,
                  .said = "62 Input Past End Of File: DAT (podium.cfg line 21): PCBOARD.DAT: ends "
                          "before line 96",
                  .shown = Ending("62 Input Past End Of File")},
        FaultCase{
            .name = "BbsDataPathEmpty",
            .setup = BbsDataPathEmpty,
            .status = 52,
            .said =
                "52 Bad File Name Or Number: DAT (podium.cfg line 21): the DAT setting is empty",
            .shown = Ending("52 Bad File Name Or Number")},
        // USERS.
        FaultCase{.name = "UsersMissing",
                  .options = [](BbsOptions& o) { o.withUsersFile = false; },
                  .status = 53,
                  .said = "53 File NOT Found: Users (podium.cfg line 14): USERS (in /",
                  .shown = Ending("53 File NOT Found")},
        FaultCase{.name = "UsersInAMissingDirectory",
                  .setup = UsersInAMissingDirectory,
                  .status = 76,
                  .said = "76 Path NOT Found: Users (podium.cfg line 14): NODIR/USERS (in /",
                  .shown = Ending("76 Path NOT Found")},
        FaultCase{.name = "UsersIsADirectory",
                  .setup = UsersIsADirectory,
                  .status = 75,
                  .said = "75 Path/File Access Error: Users (podium.cfg line 14): USERS (in /",
                  .shown = Ending("75 Path/File Access Error")},
        FaultCase{.name = "UsersPathEmpty",
                  .setup = UsersPathEmpty,
                  .status = 52,
                  .said = "52 Bad File Name Or Number: Users (podium.cfg line 14): \"\"",
                  .shown = Ending("52 Bad File Name Or Number")},
        FaultCase{.name = "UsersHeldOpenForWriting",
                  .setup = UsersHeldOpenForWriting,
                  .status = 70,
                  .said = "70 Permission Denied: Users (podium.cfg line 14): USERS (in /",
                  .shown = {kOperator}},
        // USERS.INF.
        FaultCase{.name = "InfoMissing",
                  .setup = InfoMissing,
                  .status = 53,
                  .said = "53 File NOT Found: Info (podium.cfg line 22): USERS.INF (in /",
                  .shown = Ending("53 File NOT Found")},
        FaultCase{.name = "InfoEmpty",
                  .setup = InfoEmpty,
                  .status = 5,
                  .said = "05 Illegal Function Call: Info (podium.cfg line 22): USERS.INF: ",
                  .shown = Ending("05 Illegal Function Call")},
        // No whole record after the header (with or without its TPA sections):
        // the message tables stay empty and the run goes on to its end.
        FaultCase{.name = "InfoHeaderOnly",
                  .setup = InfoHeaderOnly,
                  .shown = {kFinished},
                  .warned = {"Info (podium.cfg line 22): USERS.INF: ends 16 bytes into its header "
                             "and TPA sections of 84 bytes: cut short?",
                             kInfoHoldsNoRecord},
                  .publishes = true,
                  .verify = MessageTablesEmpty},
        FaultCase{.name = "InfoHeaderAndTpasOnly",
                  .options = [](BbsOptions& o) { o.infoRecords = 0; },
                  .shown = {kFinished},
                  .warned = {kInfoHoldsNoRecord},
                  .publishes = true,
                  .verify = MessageTablesEmpty},
        FaultCase{.name = "ThirteenTpas",
                  .options = [](BbsOptions& o) { o.tpas = 13; },
                  .status = 65,
                  .said = "65 Unsupported TPA Count: Info (podium.cfg line 22): USERS.INF: its "
                          "header counts 13 TPA sections",
                  .shown = {"BETA NOTICE!",
                            "I'm SORRY, Your USERS.INF File Contains MORE Than TWELVE TPAs!"}},
        FaultCase{.name = "NegativeTpas",
                  .options = [](BbsOptions& o) { o.tpas = -1; },
                  .status = 65,
                  .said = "65 Unsupported TPA Count: Info (podium.cfg line 22): USERS.INF: its "
                          "header counts -1 TPA",
                  .shown = {"BETA NOTICE!", "OR Contains LESS Than 0 TPAs!"}},
        FaultCase{.name = "TpasAtTheSmallest16BitValue",
                  .options = [](BbsOptions& o) { o.tpas = -32768; },
                  .status = 65,
                  .said = "65 Unsupported TPA Count: Info (podium.cfg line 22): USERS.INF: its "
                          "header counts -32768 ",
                  .shown = {"BETA NOTICE!", "OR Contains LESS Than 0 TPAs!"}},
        FaultCase{.name = "TpasAtTheLargest16BitValue",
                  .options = [](BbsOptions& o) { o.tpas = 32767; },
                  .status = 65,
                  .said = "65 Unsupported TPA Count: Info (podium.cfg line 22): USERS.INF: its "
                          "header counts 32767 ",
                  .shown = {"BETA NOTICE!",
                            "I'm SORRY, Your USERS.INF File Contains MORE Than TWELVE TPAs!"}},
        FaultCase{.name = "InfoRecordLengthZero",
                  .options = [](BbsOptions& o) { o.infoRecordLength = 0; },
                  .status = 5,
                  .said = "05 Illegal Function Call: Info (podium.cfg line 22): USERS.INF: ",
                  .shown = Ending("05 Illegal Function Call")},
        FaultCase{.name = "InfoRecordLengthNegative",
                  .options = [](BbsOptions& o) { o.infoRecordLength = -1; },
                  .status = 5,
                  .said = "05 Illegal Function Call: Info (podium.cfg line 22): USERS.INF: ",
                  .shown = Ending("05 Illegal Function Call")},
        FaultCase{.name = "InfoRecordTooShort",
                  .options = [](BbsOptions& o) { o.infoRecordLength = 40; },
                  .status = 59,
                  .said = "59 Bad Record Length: Info (podium.cfg line 22): USERS.INF: ",
                  .shown = Ending("59 Bad Record Length")},
        // One byte short of the 457 that 12 TPA sections need.
        FaultCase{.name = "InfoRecordTooShortForTwelveTpas",
                  .options =
                      [](BbsOptions& o) {
                        o.tpas = 12;
                        o.infoRecordLength = 456;
                      },
                  .status = 59,
                  .said = "59 Bad Record Length: Info (podium.cfg line 22): USERS.INF: ",
                  .shown = Ending("59 Bad Record Length")},
        FaultCase{.name = "InfoRecordLengthLargest",
                  .options = [](BbsOptions& o) { o.infoRecords = kFarInfoRecords; },
                  .setup = InfoRecordLengthLargest,
                  .shown = {kFinished},
                  .warned = {"Users (podium.cfg line 14) holds 20 records and Info (podium.cfg "
                             "line 22) 4: the BBS keeps one of each for every user"},
                  .publishes = true,
                  .verify = MessageTablesAsWithOrdinaryRecords},
        // Header and footer files.
        FaultCase{.name = "ReadHeadMissing",
                  .setup = ReadHeadMissing,
                  .status = 53,
                  .said = "53 File NOT Found: ReadHead (podium.cfg line 19): READHEAD.TXT (in /",
                  .shown = Ending("53 File NOT Found")},
        FaultCase{.name = "FootMissing",
                  .setup = FootMissing,
                  .status = 53,
                  .said = "53 File NOT Found: Foot (podium.cfg line 16): FOOT.TXT (in /",
                  .shown = Ending("53 File NOT Found")},
        // The combined bulletin.
        FaultCase{.name = "BullOnAFullDisk",
                  .setup = BullOnAFullDisk,
                  .status = 61,
                  .said = "61 Disk Full: Bull (podium.cfg line 20): FULL/PODIUM.BLT (in /",
                  .shown = Ending("61 Disk Full")},
        FaultCase{.name = "BullInAMissingDirectory",
                  .setup = BullInAMissingDirectory,
                  .status = 76,
                  .said = "76 Path NOT Found: Bull (podium.cfg line 20): NODIR/PODIUM.BLT (in /",
                  .shown = Ending("76 Path NOT Found")},
        FaultCase{.name = "BullIsADirectory",
                  .setup = BullIsADirectory,
                  .status = 75,
                  .said = "75 Path/File Access Error: Bull (podium.cfg line 20): BULLETINS",
                  .shown = Ending("75 Path/File Access Error")},
        FaultCase{.name = "BullIsDevFull",
                  .setup = BullIsDevFull,
                  .status = 75,
                  .said = "75 Path/File Access Error: Bull (podium.cfg line 20): /dev/full",
                  .shown = Ending("75 Path/File Access Error"),
                  .verify = NothingBesideDevFull},
        FaultCase{.name = "BullPathEmpty",
                  .setup = BullPathEmpty,
                  .status = 52,
                  .said = "52 Bad File Name Or Number: Bull (podium.cfg line 20): \"\"",
                  .shown = Ending("52 Bad File Name Or Number")},
        // Outputs that are inputs or other outputs: refused before the passes.
        FaultCase{.name = "BullIsUsers",
                  .setup = BullIsAnInput<kUsersName>,
                  .status = 75,
                  .shown = Ending("75 Path/File Access Error")},
        FaultCase{.name = "BullIsUsersInf",
                  .setup = BullIsAnInput<kInfoName>,
                  .status = 75,
                  .shown = Ending("75 Path/File Access Error")},
        FaultCase{.name = "BullIsTheConfig",
                  .setup = BullIsAnInput<kConfigName>,
                  .status = 75,
                  .shown = Ending("75 Path/File Access Error")},
        FaultCase{.name = "BullIsTheBbsData",
                  .setup = BullIsAnInput<kDataName>,
                  .status = 75,
                  .shown = Ending("75 Path/File Access Error")},
        FaultCase{.name = "BullIsAHeader",
                  .setup = BullIsAnInput<kHeadName>,
                  .status = 75,
                  .shown = Ending("75 Path/File Access Error")},
        FaultCase{.name = "BullIsATopicFile",
                  .setup = BullIsAnInput<kTopicName>,
                  .status = 75,
                  .shown = Ending("75 Path/File Access Error")},
        FaultCase{.name = "TopicLinkedToInfo",
                  .setup = TopicLinkedToInfo,
                  .status = 75,
                  .shown = Ending("75 Path/File Access Error")},
        FaultCase{.name = "TopicLinkedToNothing",
                  .setup = TopicLinkedToNothing,
                  .status = 75,
                  .shown = Ending("75 Path/File Access Error")},
        FaultCase{.name = "BullThroughALinkPlantedByAnother",
                  .setup = BullThroughALinkPlantedByAnother,
                  .status = 75,
                  .shown = Ending("75 Path/File Access Error")},
        // A bulletin that cannot be replaced: found before any is, all five stay.
        FaultCase{.name = "TopicImmutable",
                  .setup = TopicImmutable,
                  .status = 75,
                  .shown = Ending("75 Path/File Access Error")},
        FaultCase{.name = "TopicIsAMountPoint",
                  .setup = TopicIsAMountPoint,
                  .status = 75,
                  .shown = Ending("75 Path/File Access Error")},
        // Escape. Every record of both passes takes one key: SAM SYSOP's record 1
        // of USERS.INF is kept out and polls none, so the third key lands at
        // record 4, as in USERS with no USERS.INF record before it.
        FaultCase{
            .name = "EscapeInTheInfoPass",
            .keys = "printf 'xx\\033'",
            .status = 130,
            .said = "130 Aborted: Escape was pressed during the USERS.INF pass",
            .shown = {SideRow(" Press ESCape To Abort!                     Getting Record:  4"),
                      "  " + kAbort, "  " + std::string(kSupportLine)}},
        FaultCase{.name = "EscapeInTheUsersPass",
                  .options = [](BbsOptions& o) { o.infoRecords = 0; },
                  .keys = "printf 'xxx\\033'",
                  .status = 130,
                  .said = "130 Aborted: Escape was pressed during the USERS pass",
                  .shown = {SideRow(" Searching, Please Wait . . . ESCape To Abort!"), "", kAbort,
                            std::string(kSupportLine)},
                  .warned = {kInfoHoldsNoRecord}}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace podium
