#pragma once

// The podium program run as a nightly batch runs it: standard output a pipe,
// standard input whatever the batch gives it.

#include <chrono>
#include <string>
#include <vector>

#include "support/bbs_directory.h"

namespace podium::testing {

struct BatchRun {
  int status = -1;     // the exit status; -1 when podium died of a signal or was not run
  std::string log;     // standard output: the screens as plain lines
  std::string errors;  // standard error: the diagnostic lines
  std::chrono::duration<double> took{};
};

// How long a run may take before it counts as hung and is killed (status 124).
inline constexpr int kHungRunSeconds = 120;

// Runs `input | podium arguments` in the BBS's directory with standard output a
// pipe and standard error a file. `arguments` is shell text, quoted by the caller.
// `launcher`, shell text too, goes before the program when it is not empty: a
// command that runs podium as its child (faketime, for runs on other dates).
BatchRun RunInBatch(const BbsDirectory& bbs, const std::string& input,
                    const std::string& arguments = "", const std::string& launcher = "");

// The log's lines, without their line feeds.
std::vector<std::string> Lines(const std::string& log);

// Any byte below a blank other than the line feed: escape sequences, carriage
// returns, backspaces, bells.
bool HasControlBytes(const std::string& log);

}  // namespace podium::testing
