#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/environment.h"
#include "platform/posix/clock.h"
#include "platform/posix/file_system.h"
#include "platform/posix/keyboard.h"
#include "platform/posix/memory_gauge.h"
#include "platform/posix/signals.h"
#include "platform/posix/speaker.h"
#include "platform/terminal/log_lines.h"

namespace podium {

// The real world of a run, for main: files, the keyboard on standard input, the
// system clock, and the screen shown on standard output, by the terminal
// renderer when that is a terminal and as plain text lines otherwise.
//
// Members are made in order and go in reverse: the signal handlers are in place
// before the terminal changes mode and stay until it is restored; the screen
// outlives the observer that draws its last frame.
struct PosixPlatform {
  // `quiet`: no summary line, and no screen text where standard output is not
  // a terminal (a console), since no one watches it.
  explicit PosixPlatform(bool quiet = false);
  PosixPlatform(const PosixPlatform&) = delete;
  PosixPlatform& operator=(const PosixPlatform&) = delete;

  // `arguments`: the command-line words after the program name.
  Environment environment(std::vector<std::string> arguments);

  SignalGuard signals;
  PosixFileSystem files;
  Screen screen;
  std::unique_ptr<ScreenObserver> observer;
  PosixKeyboard keyboard;
  PosixClock clock;
  PosixSpeaker speaker;
  PosixMemoryGauge memory;
  LogLines diagnostics;
};

// Whether the locale the program runs in (LC_ALL, else LC_CTYPE, else LANG, the
// first that is set and not empty) uses UTF-8.
bool LocaleIsUtf8();

}  // namespace podium
