#include "run/command_line.h"

#include "run/title_banner.h"

namespace podium {

const std::string_view kUsageText =
    R"(Usage: podium [DEBUG]
       podium --help | -h | /?
       podium --version

Ranks the callers of a PCBoard BBS and writes the top-callers bulletins.
Run it in the directory that holds podium.cfg, while every BBS node is down.
It reads the USERS and USERS.INF files named in podium.cfg and never writes
to them; it writes the combined bulletin named by the "Bull" line and
podium.0 to podium.3 in the working directory.

  DEBUG      show the configuration as read, then end (exit status 0)
  --help     show this text
  --version  show the program's version

Exit status: 0 normal ending or DEBUG; the failure's code (for example
53 file not found, 62 input past end of file, 70 a BBS node is up,
75 access refused, 76 path not found); 65 unsupported TPA count in USERS.INF;
130 aborted with Escape or Ctrl-C; 143 SIGTERM; 129 SIGHUP.
At a terminal the closing wait of up to 10 seconds ends at any key; with
standard output redirected (a batch, cron, systemd) there is no wait.
A SysOp line (line 3) starting with PODIUMDEV skips the all-nodes-down test.
See the README and podium(1) for the configuration file and every message.
)";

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
