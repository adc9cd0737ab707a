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
#include "platform/run_failure.h"
#include "run/command_line.h"
#include "run/configuration_check.h"
#include "run/run_sequence.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  if (podium::IsRefusedCommandLine(arguments)) {
    std::fwrite(podium::kUsageText.data(), 1, podium::kUsageText.size(), stderr);
    return podium::kExitUsage;
  }
  if (auto text = podium::InformationRequest(arguments)) {
    std::fputs(text->c_str(), stdout);
    return 0;
  }
  if (podium::IsCheckRequest(arguments)) {
    // No screen, keyboard or signal handling: the check only reads files and
    // prints plain lines.
    try {
      NativeFileSystem files;
      const podium::CommandLine line = podium::ParseCommandLine(arguments);
      const podium::CheckReport report =
          podium::CheckConfiguration(files, line.periods, line.strict);
      for (const std::string& line : report.lines) {
        std::fputs((line + "\n").c_str(), stdout);
      }
      return report.status;
    } catch (const std::exception& error) {
      std::fprintf(stderr, "podium: internal error: %s\n", error.what());
      return podium::kInternalError;
    }
  }
  try {
    NativePlatform platform;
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
