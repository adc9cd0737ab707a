#pragma once

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/diagnostics.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/memory_gauge.h"
#include "platform/screen.h"
#include "platform/speaker.h"

namespace podium {

// Everything the run touches of the world, handed to it as one bundle: main wires
// the real ones, tests the doubles of platform/testing.
struct Environment {
  FileSystem& files;
  Screen& screen;
  Keyboard& keyboard;
  Clock& clock;
  Speaker& speaker;
  MemoryGauge& memory;
  Diagnostics& diagnostics;
  // The command-line words after the program name.
  std::vector<std::string> arguments;
  // Whether the screen is shown to someone: standard output is a terminal (on
  // Windows a console). When it is not (a log, a pipe), no one reads the screen,
  // so the timed waits that give a reader time end at once.
  bool screenIsWatched = true;
};

}  // namespace podium
