#pragma once

// The podium program run as a nightly batch runs it: standard output a pipe,
// standard input whatever the batch gives it.

#include <chrono>
#include <string>
#include <vector>

#include "support/bbs_directory.h"

namespace podium::testing {

struct BatchRun {
  int status = -1;  // the exit status; -1 when podium died of a signal or was not run
  std::string log;  // standard output and standard error together
  std::chrono::duration<double> took{};
};

// How long a run may take before it counts as hung and is killed (status 124).
inline constexpr int kHungRunSeconds = 120;

// Runs `input | podium` in the BBS's directory with standard output a pipe.
BatchRun RunInBatch(const BbsDirectory& bbs, const std::string& input);

// The log's lines, without their line feeds.
std::vector<std::string> Lines(const std::string& log);

// Any byte below a blank other than the line feed: escape sequences, carriage
// returns, backspaces, bells.
bool HasControlBytes(const std::string& log);

}  // namespace podium::testing
