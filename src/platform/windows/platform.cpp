#include "platform/windows/platform.h"

#include "platform/terminal/plain_text.h"
#include "platform/windows/console_output.h"
#include "platform/windows/console_renderer.h"

namespace podium {

namespace {

// The C runtime's descriptor of standard output, which the plain-text output
// and the bell write to.
constexpr int kStandardOutput = 1;
// And of standard error, which the diagnostic lines go to.
constexpr int kStandardError = 2;

bool OutputIsConsole() { return IsConsole(::GetStdHandle(STD_OUTPUT_HANDLE)); }

std::unique_ptr<ScreenObserver> ObserverFor(const Screen& screen, bool quiet) {
  if (OutputIsConsole()) {
    return std::make_unique<WindowsConsoleRenderer>(screen, ::GetStdHandle(STD_OUTPUT_HANDLE));
  }
  if (quiet) {
    return nullptr;
  }
  return std::make_unique<PlainTextObserver>(screen, kStandardOutput);
}

}  // namespace

WindowsPlatform::WindowsPlatform(bool quiet)
    : diagnostics(kStandardError, IsConsole(::GetStdHandle(STD_ERROR_HANDLE)), quiet),
      observer(ObserverFor(screen, quiet)),
      keyboard(::GetStdHandle(STD_INPUT_HANDLE)),
      speaker(kStandardOutput, OutputIsConsole()) {
  screen.SetObserver(observer.get());
}

Environment WindowsPlatform::environment(std::vector<std::string> arguments) {
  return Environment{files,
                     screen,
                     keyboard,
                     clock,
                     speaker,
                     memory,
                     diagnostics,
                     std::move(arguments),
                     OutputIsConsole()};
}

}  // namespace podium
