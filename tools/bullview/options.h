#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bullview {

// What `bullview --help` prints.
extern const std::string_view kUsageText;

struct Options {
  bool help = false;
  bool version = false;
  bool html = false;
  bool colour = false;  // colours even when standard output is not a terminal
  std::string path;
  std::string error;  // empty when the command line was understood
};

// Reads the arguments after the program name. "--help" anywhere wins over
// everything else, then "--version"; otherwise exactly one FILE is needed, and
// any other word starting with '-' is an error.
Options ParseOptions(const std::vector<std::string>& arguments);

}  // namespace bullview
