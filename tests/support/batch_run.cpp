#include "support/batch_run.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace podium::testing {

BatchRun RunInBatch(const BbsDirectory& bbs, const std::string& input, const std::string& arguments,
                    const std::string& launcher) {
  // Standard error goes to a file beside the BBS's directory, not in it, so the
  // tests that compare the directory's entries see only what podium made.
  const std::filesystem::path errorFile = bbs.path().string() + ".stderr";
  // `timeout` turns a hang into a failed test instead of a stuck suite.
  const std::string command = "cd " + ShellQuoted(bbs.path().string()) + " && " + input +
                              " | timeout -k 5 " + std::to_string(kHungRunSeconds) + " " +
                              launcher + " " + ShellQuoted(PODIUM_BINARY) + " " + arguments +
                              " 2>" + ShellQuoted(errorFile.string());
  BatchRun run;
  const auto start = std::chrono::steady_clock::now();
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) {
    ADD_FAILURE() << "cannot run " << command;
    return run;
  }
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    run.log.append(buffer, got);
  }
  const int status = ::pclose(pipe);
  run.took = std::chrono::steady_clock::now() - start;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream errors(errorFile, std::ios::binary);
  run.errors.assign(std::istreambuf_iterator<char>(errors), std::istreambuf_iterator<char>());
  errors.close();
  std::error_code ignored;
  std::filesystem::remove(errorFile, ignored);
  return run;
}

std::vector<std::string> Lines(const std::string& log) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = log.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(log.substr(start, end - start));
  }
  if (start < log.size()) {
    lines.push_back(log.substr(start));
  }
  return lines;
}

bool HasControlBytes(const std::string& log) {
  for (unsigned char c : log) {
    if (c < 0x20 && c != '\n') {
      return true;
    }
  }
  return false;
}

}  // namespace podium::testing
