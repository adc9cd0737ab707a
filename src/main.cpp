// Wires the real platform into the run. The only file that knows whether it runs
// on a POSIX system or on Windows; everything below it talks to the Environment.

#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <vector>

#ifdef _WIN32
#include "platform/windows/file_system.h"
#include "platform/windows/platform.h"
using NativePlatform = podium::WindowsPlatform;
using NativeFileSystem = podium::WindowsFileSystem;
#else
#include "platform/posix/file_system.h"
#include "platform/posix/platform.h"
using NativePlatform = podium::PosixPlatform;
using NativeFileSystem = podium::PosixFileSystem;
#endif
#include "config/diagnostic_dump.h"
#include "platform/run_failure.h"
#include "run/command_line.h"
#include "run/configuration_check.h"
#include "run/run_sequence.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  const podium::CommandLine line = podium::ParseCommandLine(arguments);
  if (!line.mistake.empty()) {
    // Said before anything is opened: a mistyped option never becomes a run.
    const std::string text =
        "podium: " + line.mistake + "\npodium: " + std::string(podium::kUsageHint) + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
    return podium::kExitUsage;
  }
  if (auto text = podium::InformationRequest(line)) {
    std::fputs(text->c_str(), stdout);
    return 0;
  }
  if (line.request == podium::Request::kCheck) {
    // No screen, keyboard or signal handling: the check only reads files and
    // prints plain lines.
    try {
      NativeFileSystem files;
      const podium::CheckReport report =
          podium::CheckConfiguration(files, line.periods, line.strict, line.web);
      for (const std::string& checkLine : report.lines) {
        std::fputs((checkLine + "\n").c_str(), stdout);
      }
      return report.status;
    } catch (const std::exception& error) {
      std::fprintf(stderr, "podium: internal error: %s\n", error.what());
      return podium::kInternalError;
    }
  }
  // The diagnostic dump is shown as always, quiet or not.
  const bool quiet = line.quiet && !podium::IsDiagnosticRun(line.rest);
  try {
    NativePlatform platform(quiet);
    podium::Environment env = platform.environment(std::move(arguments));
    return podium::Run(env);
  } catch (const podium::EndOfRun& end) {
    // An end signal (or console end request) seen while the platform was being
    // set up or taken down.
    return end.exitStatus();
  } catch (const podium::RunFailure& failure) {
    // Setting up the terminal failed before any screen could show it.
    std::fprintf(stderr, "podium: %s\n", failure.what());
    return failure.code();
  } catch (const std::bad_alloc&) {
    std::fputs("podium: 07 Out Of Memory: while the console was set up\n", stderr);
    return podium::kOutOfMemory;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "podium: internal error: %s\n", error.what());
    return podium::kInternalError;
  }
}
