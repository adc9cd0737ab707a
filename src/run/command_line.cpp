#include "run/command_line.h"

#include "run/title_banner.h"

namespace podium {

const std::string_view kUsageText =
    R"(Usage: podium [DEBUG]
       podium --check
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

Exit status: 0 normal ending or DEBUG; 2 unknown option; the failure's code (for example
53 file not found, 62 input past end of file, 70 a BBS node is up,
75 access refused, 76 path not found); 65 unsupported TPA count in USERS.INF;
130 aborted with Escape or Ctrl-C; 143 SIGTERM; 129 SIGHUP.
At a terminal the closing wait of up to 10 seconds ends at any key; with
standard output redirected (a batch, cron, systemd) there is no wait.
A SysOp line (line 3) starting with PODIUMDEV skips the all-nodes-down test.
See the README and podium(1) for the configuration file and every message.
)";

namespace {

constexpr std::string_view kKnownOptions[] = {"--help", "-h", "/?", "--version", "--check"};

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

bool IsRefusedCommandLine(const std::vector<std::string>& arguments) {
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

bool IsCheckRequest(const std::vector<std::string>& arguments) {
  return arguments.size() == 1 && arguments.front() == "--check";
}

std::optional<std::string> InformationRequest(const std::vector<std::string>& arguments) {
  if (arguments.size() != 1) {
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
