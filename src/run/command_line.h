#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "periods/period_options.h"

namespace podium {

// The tops for the web a run is asked for, and the activity file the page's
// chart is drawn from.
struct WebOptions {
  std::string html;  // the page; empty when not asked
  std::string json;  // the JSON document; empty when not asked
  // The activity file; kept by a run asked any of the three.
  std::string activity = "podium.act";
  bool activityAsked = false;

  // Whether any is asked: a run asked none reads and writes no activity file.
  bool any() const { return !html.empty() || !json.empty() || activityAsked; }
};

// What the command line asks for besides a run.
enum class Request { kRun, kCheck, kHelp, kVersion };

// A command line split into its options and the words left (DEBUG, and any
// other word that is no option, which the run judges as before).
//
// Options that take a value are written "--week PATH" or "--week=PATH" (the same
// for "--month", "--year", "--history", "--log", "--html", "--json" and
// "--activity"); a value may be any word but
// an empty one or, in the first form, one that looks like an option itself (a
// forgotten value). An option is a word that starts with "--", with "-" and a
// letter, or, DOS-style, with "/" and a letter; only a word that is no option's
// value is one, so "--week /bbs/gen/WEEK" names a path.
struct CommandLine {
  Request request = Request::kRun;
  PeriodOptions periods;
  WebOptions web;
  // "-q"/"--quiet": no summary line, and no screen text where no one watches.
  bool quiet = false;
  // "--log FILE": where the run's lines are added, dated; empty for none.
  std::string log;
  // "--strict": every warning fails the run, which then publishes nothing.
  bool strict = false;
  std::vector<std::string> rest;
  // What is wrong with the command line, for "podium: <mistake>": an unknown
  // option, an option given twice or without its value, or "--help",
  // "--version" or "--check" with another of them or with a word left over.
  // Empty when the line is good.
  std::string mistake;
};
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// What `podium --help` prints. No line is wider than 80 columns.
extern const std::string_view kUsageText;

// The line after a command line's mistake, pointing to the usage.
extern const std::string_view kUsageHint;

// For "--help", "-h", "/?" (the usage text) and "--version" (the title banner),
// alone or with the run's other options: the text to print before exiting with
// status 0, without opening any file. Nothing for any other command line.
std::optional<std::string> InformationRequest(const CommandLine& line);

// The exit status of a command line that is refused: its mistake on standard error.
constexpr int kExitUsage = 2;

}  // namespace podium
