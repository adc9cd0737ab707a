#pragma once

// What every fuzz target shares: a broken promise stops the process at once, so
// libFuzzer reports it with the input that broke it, and a RunFailure is checked
// against the codes the code under test may end a run with. Such a failure is
// the right answer to a hostile file, not a finding.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>

#include "platform/run_failure.h"

namespace podium::fuzz {

[[noreturn]] inline void Broken(const char* what) {
  std::fprintf(stderr, "broken promise: %s\n", what);
  __builtin_trap();
}

inline void Require(bool holds, const char* what) {
  if (!holds) {
    Broken(what);
  }
}

// Runs `action`; a RunFailure whose code is not one of `allowed` is a finding.
// Returns the failure's code, 0 when the action returned.
inline int FailureCodeWithin(std::initializer_list<int> allowed,
                             const std::function<void()>& action) {
  try {
    action();
  } catch (const RunFailure& failure) {
    for (int code : allowed) {
      if (failure.code() == code) {
        return code;
      }
    }
    std::fprintf(stderr, "unexpected failure %d: %s\n", failure.code(), failure.what());
    __builtin_trap();
  }
  return 0;
}

inline std::string Bytes(const std::uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace podium::fuzz
