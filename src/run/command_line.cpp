#include "run/command_line.h"

#include "platform/title_banner.h"

namespace podium {

const std::string_view kUsageText =
    R"(Usage: podium [PERIODS] [DEBUG]
       podium [PERIODS] --check
       podium --help | -h | /?
       podium --version

Ranks the callers of a PCBoard BBS and writes the top-callers bulletins.
Run it in the directory that holds podium.cfg, while every BBS node is down.
It reads the USERS and USERS.INF files named in podium.cfg and never writes
to them; it writes the combined bulletin named by the "Bull" line and
podium.0 to podium.3 in the working directory.

  DEBUG      show the configuration as read, then end (exit status 0)
  --check    check podium.cfg and every file it names, as a run would, and
             print one line per setting; writes nothing. Exit status 0 when
             a run would find everything it needs, else the run's code
  --help     show this text
  --version  show the program's version
Any other option is refused with exit status 2.

PERIODS, any of (also written --week=PATH and so on):
  --week PATH     this week's tables (weeks begin on Monday) as a combined
                  bulletin at PATH and topic bulletins PATH.0 to PATH.3
  --month PATH    this month's tables, the same way
  --year PATH     this year's tables, the same way
  --history FILE  the counters each period counts from (default podium.hist
                  in the working directory), rewritten on the first run of a
                  period; a period's first run shows empty places
A user whose record moved is found by a name held once in the period's
snapshot and once in the file; a moved record of a shared name is left out
of the period (the summary line counts such records).
Without --week, --month and --year no history is read or written.

Exit status: 0 normal ending or DEBUG; 2 unknown option; the failure's code
(for example 53 file not found, 62 input past end of file, 70 a BBS node is
up, 75 access refused, 76 path not found, 6 with periods a clock past the
year 9999); 65 unsupported TPA count in USERS.INF; 130 aborted with Escape
or Ctrl-C; 143 SIGTERM; 129 SIGHUP.
At a terminal the closing wait of up to 10 seconds ends at any key; with
standard output redirected (a batch, cron, systemd) there is no wait.
A SysOp line (line 3) starting with PODIUMDEV skips the all-nodes-down test.
See the README and podium(1) for the configuration file and every message.
)";

namespace {

constexpr std::string_view kKnownOptions[] = {"--help", "-h", "/?", "--version", "--check"};

// The options that take a path, in the order of PeriodOptions::bulletins, then
// the history's.
constexpr std::string_view kPathOptions[] = {"--week", "--month", "--year", "--history"};
constexpr std::size_t kHistoryOption = 3;

bool LooksLikeAnOption(std::string_view word) {
  if (word.starts_with("--")) {
    return true;
  }
  if (word.size() < 2 || word[0] != '-') {
    return false;
  }
  const char c = word[1];
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  std::array<bool, std::size(kPathOptions)> given{};
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& word = arguments[i];
    std::size_t option = std::size(kPathOptions);
    std::optional<std::string> path;
    for (std::size_t o = 0; o < std::size(kPathOptions); ++o) {
      const std::string_view name = kPathOptions[o];
      if (word == name) {
        option = o;
        // A next word that is an option is a forgotten path, not a path.
        if (i + 1 < arguments.size() && !arguments[i + 1].starts_with("--")) {
          path = arguments[++i];
        }
      } else if (word.starts_with(name) && word.size() > name.size() && word[name.size()] == '=') {
        option = o;
        path = word.substr(name.size() + 1);
      }
    }
    if (option == std::size(kPathOptions)) {
      line.rest.push_back(word);
      continue;
    }
    if (!path || path->empty() || given[option]) {
      line.refused = true;
      continue;
    }
    given[option] = true;
    (option == kHistoryOption ? line.periods.history : line.periods.bulletins[option]) = *path;
  }
  return line;
}

bool IsRefusedCommandLine(const std::vector<std::string>& all) {
  const CommandLine line = ParseCommandLine(all);
  if (line.refused) {
    return true;
  }
  const std::vector<std::string>& arguments = line.rest;
  bool anyOption = false;
  for (const std::string& word : arguments) {
    anyOption = anyOption || LooksLikeAnOption(word);
  }
  if (!anyOption) {
    return false;
  }
  if (arguments.size() == 1) {
    for (std::string_view known : kKnownOptions) {
      if (arguments.front() == known) {
        return false;
      }
    }
  }
  return true;
}

bool IsCheckRequest(const std::vector<std::string>& all) {
  const CommandLine line = ParseCommandLine(all);
  return !line.refused && line.rest.size() == 1 && line.rest.front() == "--check";
}

std::optional<std::string> InformationRequest(const std::vector<std::string>& all) {
  const CommandLine line = ParseCommandLine(all);
  const std::vector<std::string>& arguments = line.rest;
  if (line.refused || arguments.size() != 1) {
    return std::nullopt;
  }
  const std::string& word = arguments.front();
  if (word == "--help" || word == "-h" || word == "/?") {
    return std::string(kUsageText);
  }
  if (word == "--version") {
    return std::string(kTitleBanner) + "\n";
  }
  return std::nullopt;
}

}  // namespace podium
