#pragma once

#include <string>
#include <vector>

#include "generator_options.h"

namespace bbsgen {

// The text files of the made-up BBS, each as its lines (written with CR LF).
// podium.cfg names the other files by relative paths, so a run started in the
// output directory finds them all.
struct TextFile {
  std::string name;
  std::vector<std::string> lines;
};

std::vector<TextFile> BbsTextFiles(const GeneratorOptions& options);

// File names in the output directory.
inline constexpr const char* kUsersFileName = "USERS";
inline constexpr const char* kInfoFileName = "USERS.INF";

}  // namespace bbsgen
