#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace podium::testing {

// A process that keeps a file open for writing, as a running BBS node keeps
// USERS, until the object goes. It writes nothing to the file.
class WriterHoldingOpen {
 public:
  explicit WriterHoldingOpen(const std::filesystem::path& file) {
    int ready[2];
    if (::pipe(ready) != 0) {
      return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
      const char opened = ::open(file.c_str(), O_WRONLY | O_APPEND) >= 0 ? 1 : 0;
      [[maybe_unused]] const ssize_t written = ::write(ready[1], &opened, 1);
      for (;;) {
        ::pause();
      }
    }
    ::close(ready[1]);
    char opened = 0;
    opened_ = pid_ > 0 && ::read(ready[0], &opened, 1) == 1 && opened == 1;
    ::close(ready[0]);
  }
  ~WriterHoldingOpen() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  WriterHoldingOpen(const WriterHoldingOpen&) = delete;
  WriterHoldingOpen& operator=(const WriterHoldingOpen&) = delete;

  bool opened() const { return opened_; }

 private:
  pid_t pid_ = -1;
  bool opened_ = false;
};

}  // namespace podium::testing
