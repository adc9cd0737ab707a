/*
 * Drives a command in a detached tmux session by running the tmux program once for each request
 * and reading its output. Start wraps the command in shells that leave its exit status in a file
 * in the session's temporary directory. The waiting methods poll, one the captured screen and the
 * other that file, until a deadline. Start must come before anything that addresses the pane, and
 * the destructor stops the server before deleting the directory.
 */
#include "support/tmux_session.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace podium::testing {

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(20);
constexpr char kSessionName[] = "podium";

// 'text' for sh, whatever it holds.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    // A single quote cannot be escaped inside single quotes, so it closes the string, adds an
    // escaped quote and reopens: it's becomes 'it'\''s'.
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

// Runs a program with these arguments and gives its standard output; throws if
// it cannot start or does not exit with 0.
std::string Run(const std::vector<std::string>& arguments) {
  int output[2];
  if (::pipe(output) != 0) {
    throw std::runtime_error("pipe: " + std::string(std::strerror(errno)));
  }
  const pid_t child = ::fork();
  if (child < 0) {
    throw std::runtime_error("fork: " + std::string(std::strerror(errno)));
  }
  if (child == 0) {
    ::dup2(output[1], STDOUT_FILENO);
    ::close(output[0]);
    ::close(output[1]);
    // tmux and everything it starts speak UTF-8, whatever the test runs under.
    ::setenv("LC_ALL", "C.UTF-8", 1);
    // The pointers borrow from `arguments`, which stays alive until execvp replaces the process
    // image.
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
      argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(output[1]);
  // Output is drained before waitpid, since a child that fills the pipe would block and never
  // exit. The parent has closed its own write end, otherwise read would not report the end.
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = ::read(output[0], buffer, sizeof buffer)) != 0;) {
    if (got > 0) {
      text.append(buffer, static_cast<std::size_t>(got));
    } else if (errno != EINTR) {
      break;
    }
  }
  ::close(output[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::string line;
    for (const std::string& argument : arguments) {
      line += argument + " ";
    }
    // 127 is what the child exits with when execvp fails, hence the hint about installation.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
      throw std::runtime_error("cannot run \"" + arguments[0] +
                               "\": is it installed? The real-terminal tests need tmux.");
    }
    throw std::runtime_error("failed: " + line);
  }
  return text;
}

}  // namespace

TmuxSession::TmuxSession(int columns, int rows) : columns_(columns), rows_(rows) {
  // Checks for tmux before the directory exists: a constructor that throws gets no destructor call
  // to remove it.
  Run({"tmux", "-V"});
  // mkdtemp replaces the X's in place, so the path must be a writable string.
  std::string pattern = (std::filesystem::temp_directory_path() / "podium-tmux-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot create a directory for the tmux session");
  }
  directory_ = pattern;
  // The unique directory name also makes the socket name unique, which gives each session its own
  // server.
  socketName_ = "podium-test-" + std::filesystem::path(directory_).filename().string();
  // No status line: the pane is the whole terminal, of exactly the size asked.
  std::ofstream(directory_ + "/tmux.conf") << "set -g status off\n";
}

TmuxSession::~TmuxSession() {
  if (started_) {
    try {
      Tmux({"kill-server"});
    } catch (const std::exception&) {
      // The server has gone already.
    }
  }
  // The error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(directory_, ignored);
}

std::string TmuxSession::Tmux(std::vector<std::string> arguments) {
  // These are options of tmux itself and must stand before the subcommand, so they go in at the
  // front.
  arguments.insert(arguments.begin(),
                   {"tmux", "-u", "-L", socketName_, "-f", directory_ + "/tmux.conf"});
  return Run(arguments);
}

void TmuxSession::Start(const std::string& command, const std::string& workingDirectory) {
  if (started_) {
    throw std::logic_error("a tmux session runs one command");
  }
  const std::string status = directory_ + "/status";
  // An interrupt typed at the terminal reaches every process of the pane. Both
  // shells trap it, so they outlive it: the command line goes on after its
  // program has ended, and the outer shell records the status and keeps the
  // pane open. Programs started from them get the default handling back.
  const std::string kTrap = "trap : INT TERM HUP; ";
  // The inner sh confines an "exit" in the command, so the outer shell still records the status.
  // Writing to ".new" and renaming it means WaitForExit cannot read a file that exists but is
  // still empty. If cd fails, the shell leaves before any status is written.
  const std::string script = kTrap + "cd " + Quoted(workingDirectory) + " || exit 99; sh -c " +
                             Quoted(kTrap + command) + "; echo $? > " + Quoted(status + ".new") +
                             "; mv " + Quoted(status + ".new") + " " + Quoted(status) +
                             "; exec sleep 86400";
  Tmux({"new-session", "-d", "-s", kSessionName, "-x", std::to_string(columns_), "-y",
        std::to_string(rows_), "sh", "-c", script});
  // Set only after tmux succeeded, so the destructor does not try to stop a server that failed to
  // start.
  started_ = true;
}

void TmuxSession::SendKeys(std::initializer_list<std::string> keys) {
  std::vector<std::string> arguments{"send-keys", "-t", kSessionName};
  arguments.insert(arguments.end(), keys.begin(), keys.end());
  Tmux(arguments);
}

void TmuxSession::SendText(const std::string& text) {
  // With -l the text is literal: "Enter" types five letters, whereas SendKeys would press the key.
  Tmux({"send-keys", "-t", kSessionName, "-l", text});
}

std::vector<std::string> TmuxSession::Screen() {
  std::istringstream text(Tmux({"capture-pane", "-p", "-t", kSessionName}));
  std::vector<std::string> lines;
  for (std::string line; std::getline(text, line);) {
    // On a blank row find_last_not_of returns npos, and npos + 1 wraps to 0, which leaves an empty
    // string.
    lines.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
  }
  // Callers can index every row up to rows_, whatever number of lines tmux printed.
  lines.resize(static_cast<std::size_t>(rows_));
  return lines;
}

std::string TmuxSession::ScreenText() {
  std::string text;
  for (const std::string& line : Screen()) {
    text += line + "\n";
  }
  return text;
}

std::string TmuxSession::PaneFormat(const std::string& format) {
  std::string value = Tmux({"display-message", "-p", "-t", kSessionName, format});
  while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) {
    value.pop_back();
  }
  return value;
}

std::string TmuxSession::ScreenWithColours() {
  return Tmux({"capture-pane", "-p", "-e", "-t", kSessionName});
}

bool TmuxSession::WaitForText(const std::string& text, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // The screen is checked before the deadline, so even a zero timeout gets one look.
    if (ScreenText().find(text) != std::string::npos) {
      return true;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      return false;
    }
    std::this_thread::sleep_for(kPollInterval);
  }
}

std::optional<int> TmuxSession::WaitForExit(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    std::ifstream status(directory_ + "/status");
    int code = 0;
    // Extraction fails while the file is absent, so it is opened afresh on each round.
    if (status >> code) {
      return code;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      return std::nullopt;
    }
    std::this_thread::sleep_for(kPollInterval);
  }
}

void TmuxSession::Resize(int columns, int rows) {
  Tmux({"resize-window", "-t", kSessionName, "-x", std::to_string(columns), "-y",
        std::to_string(rows)});
  // Updated after tmux accepts the size; if the call throws, Screen keeps using the old row count.
  columns_ = columns;
  rows_ = rows;
}

}  // namespace podium::testing
