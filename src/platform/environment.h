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
};

}  // namespace podium
