#include "run/command_line.h"

#include "platform/title_banner.h"

namespace podium {

const std::string_view kUsageText =
    R"(Usage: podium [PERIODS] [WEB] [-q] [--log FILE] [--strict] [DEBUG]
       podium [PERIODS] [WEB] [--strict] --check
       podium --help | -h | /?
       podium --version

Ranks the callers of a PCBoard BBS and writes the top-callers bulletins.
Run it in the directory that holds podium.cfg, while every BBS node is down.
It reads the USERS and USERS.INF files named in podium.cfg and never writes
to them; it writes the combined bulletin named by the "Bull" line and
podium.0 to podium.3 in the working directory.

  DEBUG       show the configuration as read, then end (exit status 0)
  --check     check podium.cfg and every file it names, as a run would, and
              print one line per setting, and a WARNING line for each
              warning; writes nothing. Exit status 0 when a run would find
              everything it needs, else the run's code
  --strict    make every warning (a USERS or USERS.INF file cut short or
              empty, files of different record counts, a typo in a number
              line, a header with LF-only line ends) a failure: exit status
              3, nothing published
  -q, --quiet no summary line, and no screen text unless standard output is
              a terminal: a good night under cron prints nothing. Warnings
              and failures still go to standard error
  --log FILE  add the summary, warning and failure lines to FILE, each
              starting with the run's date and time (also --log=FILE)
  --help      show this text
  --version   show the program's version

PERIODS, any of (also written --week=PATH and so on):
  --week PATH     this week's tables (weeks begin on Monday) as a combined
                  bulletin at PATH and topic bulletins PATH.0 to PATH.3
  --month PATH    this month's tables, the same way
  --year PATH     this year's tables, the same way
  --last-week PATH  last week's final tables, from its first run to the next
                  week's first run (kept in the history), the same way;
                  --last-month and --last-year the same; empty places until
                  the period has ended once
  --history FILE  the counters each period counts from (default podium.hist
                  in the working directory), rewritten on the first run of a
                  period; a period's first run shows empty places
A user is told apart by name and, in USERS, city: a record that moved is
found by a name and city held once in the period's snapshot and once in the
file, else by a name held once in each; any other moved record of a shared
name is left out of the period (the summary line counts such records).
Without a period option no history is read or written.

WEB, any of (with PERIODS too; also written --html=PATH and so on):
  --html PATH     the tables and a chart of the last 90 nights as one HTML
                  page at PATH, self-contained (UTF-8, no script)
  --json PATH     the same tables and nights as JSON for scripts
  --activity FILE the nights' totals the chart is drawn from (default
                  podium.act in the working directory), one line per night
Without --html, --json and --activity no activity file is read or written.

Exit status: 0 normal ending or DEBUG; 2 a mistake on the command line (an
unknown option, an option twice or without its value); 3 a warning with
--strict; else the failure's code (for example 53 file not found, 62 input
past end of file, 70 a BBS node is up, 75 access refused or a damaged history
or activity file, 76 path not found,
6 with periods a clock past the year 9999); 65 unsupported TPA count in
USERS.INF; 130 aborted with Escape or Ctrl-C; 143 SIGTERM; 129 SIGHUP.
Warnings and failures go to standard error as lines that begin "podium: ";
at a terminal they come once the run has ended.
At a terminal the closing wait of up to 10 seconds ends at any key; with
standard output redirected (a batch, cron, systemd) there is no wait.
A SysOp line (line 3) starting with PODIUMDEV skips the all-nodes-down test.
See the README and podium(1) for the configuration file and every message.
)";

const std::string_view kUsageHint = "'podium --help' shows the options";

namespace {

// The options that take a value: the periods' in the order of
// PeriodOptions::bulletins, the history's, the log's, the web options', then
// the last periods' in the order of PeriodOptions::lastBulletins.
constexpr std::string_view kValueOptions[] = {
    "--week", "--month",    "--year",      "--history",    "--log",      "--html",
    "--json", "--activity", "--last-week", "--last-month", "--last-year"};
constexpr std::size_t kHistoryOption = 3;
constexpr std::size_t kLogOption = 4;
constexpr std::size_t kActivityOption = 7;
constexpr std::size_t kLastWeekOption = 8;

std::string& OptionValue(CommandLine& line, std::size_t option) {
  switch (option) {
    case kHistoryOption:
      return line.periods.history;
    case kLogOption:
      return line.log;
    case kLogOption + 1:
      return line.web.html;
    case kLogOption + 2:
      return line.web.json;
    case kActivityOption:
      line.web.activityAsked = true;
      return line.web.activity;
    default:
      return option >= kLastWeekOption ? line.periods.lastBulletins[option - kLastWeekOption]
                                       : line.periods.bulletins[option];
  }
}

struct RequestWord {
  std::string_view word;
  Request request;
};
constexpr RequestWord kRequestWords[] = {
    {"--help", Request::kHelp},       {"-h", Request::kHelp},       {"/?", Request::kHelp},
    {"--version", Request::kVersion}, {"--check", Request::kCheck},
};

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// "--anything" and "-x": after an option that takes a value, a forgotten value.
bool LooksLikeAnOption(std::string_view word) {
  return word.starts_with("--") || (word.size() >= 2 && word[0] == '-' && IsLetter(word[1]));
}

// The same, or a DOS-style switch ("/x"): never a word for the run. A path such
// as "/bbs/gen/WEEK" is one only where no option takes it as its value.
bool IsOptionWord(std::string_view word) {
  return LooksLikeAnOption(word) || (word.size() >= 2 && word[0] == '/' && IsLetter(word[1]));
}

std::string Quoted(std::string_view word) {
  std::string quoted(1, '\'');
  quoted.append(word).push_back('\'');
  return quoted;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  std::array<bool, std::size(kValueOptions)> given{};
  std::string_view requestWord;
  // The first mistake is the one said.
  const auto mistake = [&](std::string text) {
    if (line.mistake.empty()) {
      line.mistake = std::move(text);
    }
  };
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& word = arguments[i];
    std::size_t option = std::size(kValueOptions);
    std::optional<std::string> value;
    for (std::size_t o = 0; o < std::size(kValueOptions); ++o) {
      const std::string_view name = kValueOptions[o];
      if (word == name) {
        option = o;
        if (i + 1 < arguments.size() && !LooksLikeAnOption(arguments[i + 1])) {
          value = arguments[++i];
        }
      } else if (word.starts_with(name) && word.size() > name.size() && word[name.size()] == '=') {
        option = o;
        value = word.substr(name.size() + 1);
      }
    }
    if (option != std::size(kValueOptions)) {
      const std::string name(kValueOptions[option]);
      if (given[option]) {
        mistake("option " + Quoted(name) + " given twice");
      } else if (!value || value->empty()) {
        mistake("option " + Quoted(name) + " needs " +
                (option == kHistoryOption || option == kLogOption || option == kActivityOption
                     ? "a file"
                     : "a path"));
      }
      given[option] = true;
      if (value && !value->empty()) {
        OptionValue(line, option) = *value;
      }
      continue;
    }
    if (word == "-q" || word == "--quiet" || word == "--strict") {
      bool& flag = word == "--strict" ? line.strict : line.quiet;
      if (flag) {
        mistake("option " + Quoted(word) + " given twice");
      }
      flag = true;
      continue;
    }
    const RequestWord* request = nullptr;
    for (const RequestWord& known : kRequestWords) {
      if (word == known.word) {
        request = &known;
      }
    }
    if (request != nullptr) {
      if (!requestWord.empty()) {
        mistake(requestWord == word ? "option " + Quoted(word) + " given twice"
                                    : "options " + Quoted(requestWord) + " and " + Quoted(word) +
                                          " do not go together");
      }
      requestWord = request->word;
      line.request = request->request;
      continue;
    }
    if (IsOptionWord(word)) {
      mistake("unknown option " + Quoted(word));
      continue;
    }
    line.rest.push_back(word);
  }
  if (line.mistake.empty() && !requestWord.empty() && !line.rest.empty()) {
    line.mistake = Quoted(requestWord) + " takes no word " + Quoted(line.rest.front());
  }
  return line;
}

std::optional<std::string> InformationRequest(const CommandLine& line) {
  if (!line.mistake.empty()) {
    return std::nullopt;
  }
  if (line.request == Request::kHelp) {
    return std::string(kUsageText);
  }
  if (line.request == Request::kVersion) {
    return std::string(kTitleBanner) + "\n";
  }
  return std::nullopt;
}

}  // namespace podium
