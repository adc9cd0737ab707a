#pragma once

// The podium program as a process of its own that a test starts, signals and
// waits for, with its standard streams as the test gives them.

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace podium::testing {

// A podium process started by the test, with its standard streams as given.
class Podium {
 public:
  // `prefix`: words run before podium (setpriv, sh -c, env ...); podium's path
  // follows them, then `arguments`.
  Podium(const std::filesystem::path& dir, int in, int out, int err,
         std::vector<std::string> prefix = {}, const std::vector<std::string>& arguments = {}) {
    prefix.push_back(PODIUM_BINARY);
    prefix.insert(prefix.end(), arguments.begin(), arguments.end());
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(in, STDIN_FILENO);
      ::dup2(out, STDOUT_FILENO);
      ::dup2(err, STDERR_FILENO);
      if (::chdir(dir.c_str()) != 0) {
        ::_exit(126);
      }
      std::vector<char*> argv;
      for (std::string& word : prefix) {
        argv.push_back(word.data());
      }
      argv.push_back(nullptr);
      ::execvp(argv[0], argv.data());
      ::_exit(127);
    }
  }
  ~Podium() {
    if (pid_ > 0 && !status_) {
      ::kill(pid_, SIGKILL);
      Wait(std::chrono::seconds(5));
    }
  }
  Podium(const Podium&) = delete;
  Podium& operator=(const Podium&) = delete;

  pid_t pid() const { return pid_; }
  void Signal(int number) const { ::kill(pid_, number); }

  // The exit status (-1 for a death by signal) once podium has ended, or nothing
  // at the timeout.
  std::optional<int> Wait(std::chrono::duration<double> timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!status_) {
      int status = 0;
      const pid_t done = ::wait4(pid_, &status, WNOHANG, &usage_);
      if (done == pid_) {
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      } else if (std::chrono::steady_clock::now() > deadline) {
        return std::nullopt;
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    }
    return status_;
  }
  // The most memory podium held, in bytes, once it has ended.
  long PeakBytes() const { return usage_.ru_maxrss * 1024L; }

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
  struct rusage usage_ {};
};

}  // namespace podium::testing
