// A whole run in-process over a fuzzed USERS and USERS.INF, with the screen
// model, no keys and a clock that moves on every reading, so the closing waits
// pass without real time. The input is split into the two files:
//
//   bytes 0-1  length of the USERS part, little-endian (cut to what is there)
//   byte 2     run options: bits 0-2 pick the top count, bit 3 the SLtoEXC line,
//              bit 4 asks this week's and this month's tables
//   then       the USERS bytes, then the USERS.INF bytes
//
// Whatever the files hold, the run must end with one of its exit statuses,
// leave both BBS files byte for byte as they were and never open them for
// writing, leave no bulletin half written, and publish all five bulletins and
// leave a cleared grey screen whenever it ends normally. With the periods
// asked, a first night (taking the snapshot) comes before: the users file as
// it was with its first record and a copy of its last, so that tonight's
// records have moved and tonight's names meet the snapshot's out of step; a
// normal run then publishes the period bulletins too and leaves the history,
// which counts from that night, as it was.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/testing/doubles.h"
#include "run/run_sequence.h"
#include "run/testing/run_test_bbs.h"

namespace {

using namespace podium;
using namespace podium::testing;

constexpr std::size_t kPreamble = 3;

// The statuses a run without keys or signals can end with: normal, the TPA
// stop, and the failures a hostile USERS or USERS.INF can bring: record length
// 0 or less (5), a record longer than its record length (59), a number beyond
// its kind (6).
constexpr int kAllowedStatuses[] = {0, 65, kIllegalFunctionCall, kOverflow, kBadRecordLength};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kPreamble) {
    return 0;
  }
  const std::size_t usersLength =
      std::min<std::size_t>(static_cast<std::size_t>(data[0] | data[1] << 8), size - kPreamble);
  const std::string users = fuzz::Bytes(data + kPreamble, usersLength);
  const std::string info =
      fuzz::Bytes(data + kPreamble + usersLength, size - kPreamble - usersLength);

  static const char* const kTopCounts[] = {"10", "1", "50", "2", "25", "0", "12.5", "99"};
  TestConfig config;
  config.topCount = kTopCounts[data[2] & 7];
  config.slToExc = (data[2] & 8) != 0 ? "0" : "100";

  TestPlatform platform;
  platform.clock.Set(9, 5, 12);
  platform.clock.stepPerReading = 0.25;
  InstallBbs(platform.files, config);
  platform.files.files[config.users] = users;
  platform.files.files[config.info] = info;

  const bool periods = (data[2] & 16) != 0;
  const std::vector<std::string> periodOptions = {"--week", "WEEK", "--month", "MONTH"};
  std::string history;
  if (periods) {
    platform.clock.date = {2027, 1, 4};
    const std::size_t record = 400;
    std::string earlier = users.substr(0, std::min(record, users.size())) + users;
    if (users.size() >= record) {
      earlier += users.substr(users.size() - users.size() % record - record, record);
    }
    platform.files.files[config.users] = earlier;
    Environment first = platform.environment(periodOptions);
    if (Run(first) != 0) {
      return 0;  // nothing to count from; the run's own checks are made below on other inputs
    }
    history = platform.files.files.at("podium.hist");
    platform.files.files[config.users] = users;
    platform.files.commits.clear();
    platform.files.opens.clear();
    platform.clock.date = {2027, 1, 5};
  }

  Environment env = platform.environment(periods ? periodOptions : std::vector<std::string>{});
  const int status = Run(env);

  fuzz::Require(std::find(std::begin(kAllowedStatuses), std::end(kAllowedStatuses), status) !=
                    std::end(kAllowedStatuses),
                "the run ended with an unexpected status");
  const MemoryFileSystem& files = platform.files;
  fuzz::Require(files.files.at(config.users) == users, "USERS changed");
  fuzz::Require(files.files.at(config.info) == info, "USERS.INF changed");
  for (const auto& open : files.opens) {
    if (open.path == config.users || open.path == config.info) {
      fuzz::Require(open.kind != MemoryFileSystem::OpenCall::kReplace,
                    "a BBS file was opened for writing");
    }
  }
  fuzz::Require(files.pendingReplacements == 0, "a bulletin was left half written");
  if (status == 0) {
    std::vector<std::string> commits = files.commits;
    std::sort(commits.begin(), commits.end());
    std::vector<std::string> published = {config.bull, "podium.0", "podium.1", "podium.2",
                                          "podium.3"};
    if (periods) {
      for (const char* path : {"MONTH", "MONTH.0", "MONTH.1", "MONTH.2", "MONTH.3", "WEEK",
                               "WEEK.0", "WEEK.1", "WEEK.2", "WEEK.3"}) {
        published.push_back(path);
      }
      std::sort(published.begin(), published.end());
      fuzz::Require(files.files.at("podium.hist") == history,
                    "a night that took no snapshot changed the history");
    }
    fuzz::Require(commits == published,
                  "a normal run did not publish the five bulletins once each");
    // The closing screen is wiped and the console left in light grey on black.
    const Screen& screen = platform.screen;
    fuzz::Require(screen.foreground() == 7 && screen.background() == 0,
                  "a normal run left the console coloured");
    for (int row = 1; row <= Screen::kRows; ++row) {
      for (int column = 1; column <= Screen::kColumns; ++column) {
        const Screen::Cell cell = screen.At(row, column);
        fuzz::Require(cell.character == ' ' && cell.colour == 0x07,
                      "a normal run left the screen uncleared");
      }
    }
  } else {
    fuzz::Require(files.commits.empty(), "a failed run published bulletins");
  }
  return 0;
}
