#pragma once

#include <chrono>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace podium::testing {

// A command running in a real terminal: a detached tmux session of an exact size
// on a private tmux server of its own, so a test never touches anyone's tmux and
// tests never touch each other. Destroying the session kills its server.
//
// The command runs in a UTF-8 locale under `sh`, with its exit status kept for
// WaitForExit; afterwards the pane stays open, so the last screen can still be
// read. Without tmux the constructor throws: the tests that need a terminal fail
// rather than pass unseen.
class TmuxSession {
 public:
  static constexpr std::chrono::milliseconds kDefaultTimeout{5000};

  explicit TmuxSession(int columns = 80, int rows = 25);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Runs `command`, a shell command line, in `workingDirectory`. Once per session.
  void Start(const std::string& command, const std::string& workingDirectory);

  // Keys by tmux's names, each its own key: "Escape", "Up", "Enter", "C-c", "a".
  void SendKeys(std::initializer_list<std::string> keys);
  // Text typed as it stands, byte by byte.
  void SendText(const std::string& text);

  // Waits until `text` is on the screen; false if it has not come by the timeout.
  bool WaitForText(const std::string& text, std::chrono::milliseconds timeout = kDefaultTimeout);

  // The pane's rows, one string each, trailing blanks dropped, UTF-8.
  std::vector<std::string> Screen();
  // The rows joined by newlines, for failure messages.
  std::string ScreenText();
  // The rows with the SGR sequences of their colours, as tmux keeps them.
  std::string ScreenWithColours();

  // The command's exit status once it has ended; nothing if it is still running
  // at the timeout.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout = kDefaultTimeout);

  // What tmux knows of the pane, by one of its formats: "#{cursor_flag}" (1 while
  // the cursor shows), "#{pane_tty}" (the terminal's device).
  std::string PaneFormat(const std::string& format);

  // Gives the terminal a new size, as a SysOp dragging a window does.
  void Resize(int columns, int rows);

  int rows() const { return rows_; }

 private:
  // Runs tmux on this session's server; its standard output. Throws when tmux
  // cannot be run or fails.
  std::string Tmux(std::vector<std::string> arguments);

  int columns_;
  int rows_;
  std::string directory_;  // private: the tmux configuration and the status file
  std::string socketName_;
  bool started_ = false;
};

}  // namespace podium::testing
