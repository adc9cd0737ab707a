/*
 * Assembles the Windows platform: the console is prepared first, what it accepted decides which
 * observer draws the screen, and environment bundles the parts for the program.
 */
#include "platform/windows_platform.h"

#include "platform/terminal_plain_text.h"
#include "platform/terminal_renderer.h"

namespace podium {

namespace {

// The C runtime's descriptor of standard output, which the renderer and the
// plain-text output write to.
constexpr int kStandardOutput = 1;

std::unique_ptr<ScreenObserver> ObserverFor(const Screen& screen, const ConsoleOutputMode& mode) {
  if (mode.virtualTerminal()) {
    return std::make_unique<TerminalRenderer>(screen, kStandardOutput, mode.utf8());
  }
  return std::make_unique<PlainTextObserver>(screen, kStandardOutput);
}

}  // namespace

// The observer and the speaker read outputMode, so the class must declare it, and screen, ahead of
// them: members are built in declaration order, whatever the order here.
WindowsPlatform::WindowsPlatform()
    : outputMode(::GetStdHandle(STD_OUTPUT_HANDLE)),
      observer(ObserverFor(screen, outputMode)),
      keyboard(::GetStdHandle(STD_INPUT_HANDLE)),
      speaker(kStandardOutput, outputMode.console()) {
  screen.SetObserver(observer.get());
}

Environment WindowsPlatform::environment(std::vector<std::string> arguments) {
  return Environment{files, screen, keyboard, clock, speaker, memory, std::move(arguments)};
}

}  // namespace podium
