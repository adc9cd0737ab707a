#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/environment.h"
#include "platform/terminal/log_lines.h"
#include "platform/windows/clock.h"
#include "platform/windows/console_control.h"
#include "platform/windows/file_system.h"
#include "platform/windows/keyboard.h"
#include "platform/windows/memory_gauge.h"
#include "platform/windows/speaker.h"

namespace podium {

// The real world of a run on Windows, for main: files, the keyboard on standard
// input, the system clock, and the screen shown on standard output, by the
// console renderer when that is a console and as plain text lines otherwise.
//
// Members are made in order and go in reverse: the control handler is in place
// before the console changes and stays until it is restored; the screen outlives
// the observer that draws its last frame.
struct WindowsPlatform {
  // `quiet`: no summary line, and no screen text where standard output is not
  // a terminal (a console), since no one watches it.
  explicit WindowsPlatform(bool quiet = false);
  WindowsPlatform(const WindowsPlatform&) = delete;
  WindowsPlatform& operator=(const WindowsPlatform&) = delete;

  // `arguments`: the command-line words after the program name.
  Environment environment(std::vector<std::string> arguments);

  ConsoleControlGuard control;
  // Goes after the renderer and the keyboard have given the terminal back, so
  // the lines it held show below the last screen.
  LogLines diagnostics;
  WindowsFileSystem files;
  Screen screen;
  std::unique_ptr<ScreenObserver> observer;
  WindowsKeyboard keyboard;
  WindowsClock clock;
  WindowsSpeaker speaker;
  WindowsMemoryGauge memory;
};

}  // namespace podium
