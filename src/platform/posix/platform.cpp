#include "platform/posix/platform.h"

#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "platform/posix/terminal_renderer.h"
#include "platform/terminal/plain_text.h"

namespace podium {

namespace {

std::unique_ptr<ScreenObserver> ObserverFor(const Screen& screen, int fd, bool quiet) {
  if (::isatty(fd) != 0) {
    return std::make_unique<TerminalRenderer>(screen, fd, LocaleIsUtf8());
  }
  if (quiet) {
    return nullptr;
  }
  return std::make_unique<PlainTextObserver>(screen, fd);
}

// Lowers ASCII letters and drops hyphens, so "en_US.UTF-8" becomes "en_us.utf8" and both common
// spellings match one search.
bool NamesUtf8(std::string_view locale) {
  std::string folded;
  for (char c : locale) {
    if (c != '-') {
      folded.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
  }
  return folded.find("utf8") != std::string::npos;
}

}  // namespace

bool LocaleIsUtf8() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    // The first non-empty value settles it even when the answer is no: LC_ALL=C hides
    // LANG=en_US.UTF-8.
    if (value != nullptr && *value != '\0') {
      return NamesUtf8(value);
    }
  }
  return false;
}

PosixPlatform::PosixPlatform(bool quiet)
    : diagnostics(STDERR_FILENO, ::isatty(STDERR_FILENO) != 0, quiet),
      observer(ObserverFor(screen, STDOUT_FILENO, quiet)),
      keyboard(STDIN_FILENO),
      speaker(STDOUT_FILENO, ::isatty(STDOUT_FILENO) != 0) {
  screen.SetObserver(observer.get());
  // After a stop and continue the terminal may show anything: the whole screen
  // is drawn again (the continue also counts as a resize, which redraws all).
  keyboard.OnContinue([this] { screen.Present(); });
}

Environment PosixPlatform::environment(std::vector<std::string> arguments) {
  return Environment{files,
                     screen,
                     keyboard,
                     clock,
                     speaker,
                     memory,
                     diagnostics,
                     std::move(arguments),
                     ::isatty(STDOUT_FILENO) != 0};
}

}  // namespace podium
