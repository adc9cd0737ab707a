#include "platform/posix/keyboard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/posix/signals.h"
#include "platform/run_failure.h"

namespace podium {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// A pipe standing in for standard input.
class InputPipe {
 public:
  InputPipe() {
    int ends[2];
    if (::pipe(ends) != 0) {
      throw std::runtime_error("pipe");
    }
    read_ = ends[0];
    write_ = ends[1];
  }
  ~InputPipe() {
    ::close(read_);
    Close();
  }
  int fd() const { return read_; }
  void Type(const std::string& bytes) {
    ASSERT_EQ(::write(write_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void Close() {
    if (write_ >= 0) {
      ::close(write_);
      write_ = -1;
    }
  }

 private:
  int read_ = -1;
  int write_ = -1;
};

TEST(PosixKeyboard, BytesOnTheInputAreKeysOneAtATime) {
  InputPipe input;
  PosixKeyboard keyboard(input.fd());
  EXPECT_EQ(keyboard.PollNow(), kNoKey);
  input.Type("ab");
  EXPECT_EQ(keyboard.PollNow(), 'a');
  EXPECT_EQ(keyboard.Poll(), 'b');  // taken from what was read before
  EXPECT_EQ(keyboard.PollNow(), kNoKey);
}

TEST(PosixKeyboard, PollAsksTheSystemAgainAfterItsInterval) {
  InputPipe input;
  PosixKeyboard keyboard(input.fd());
  EXPECT_EQ(keyboard.Poll(), kNoKey);
  input.Type("k");
  std::this_thread::sleep_for(kKeyPollInterval * 2);
  // The key is seen within the polls between two looks at the clock.
  int key = kNoKey;
  for (int poll = 0; poll < static_cast<int>(kPollsPerClockLook) && key == kNoKey; ++poll) {
    key = keyboard.Poll();
  }
  EXPECT_EQ(key, 'k');
}

TEST(PosixKeyboard, LoneEscapeIsEscapeOnceNothingFollowsItInTime) {
  InputPipe input;
  PosixKeyboard keyboard(input.fd());
  input.Type("\x1b");
  const auto start = Clock::now();
  EXPECT_EQ(keyboard.PollNow(), kEscapeKey);
  EXPECT_GE(Clock::now() - start, PosixKeyboard::kSequenceGap);
  EXPECT_EQ(keyboard.PollNow(), kNoKey);
}

TEST(PosixKeyboard, ArrowIsOneSequenceKeyEvenWhenItsBytesArriveApart) {
  InputPipe input;
  PosixKeyboard keyboard(input.fd());
  input.Type("\x1b[A");
  EXPECT_EQ(keyboard.PollNow(), kSequenceKey);
  EXPECT_EQ(keyboard.PollNow(), kNoKey);

  std::thread typist([&] {
    input.Type("\x1b");
    std::this_thread::sleep_for(milliseconds(5));
    input.Type("[");
    std::this_thread::sleep_for(milliseconds(5));
    input.Type("B");
  });
  int key = kNoKey;
  for (const auto deadline = Clock::now() + milliseconds(1000);
       key == kNoKey && Clock::now() < deadline;) {
    key = keyboard.PollNow();
  }
  typist.join();
  EXPECT_EQ(key, kSequenceKey);
  EXPECT_EQ(keyboard.PollNow(), kNoKey);
}

TEST(PosixKeyboard, EndOfInputMeansNoKeyForPollAndEndForWait) {
  InputPipe input;
  PosixKeyboard keyboard(input.fd());
  input.Type("x\x1b");
  input.Close();
  EXPECT_EQ(keyboard.WaitKey(), 'x');
  EXPECT_EQ(keyboard.WaitKey(), kEscapeKey);  // its sequence can never go on
  EXPECT_EQ(keyboard.Poll(), kNoKey);
  EXPECT_EQ(keyboard.PollNow(), kNoKey);
  EXPECT_EQ(keyboard.WaitKey(), kEndOfInput);
}

TEST(PosixKeyboard, ClosedOrEmptyInputIsEndOfInput) {
  const int devNull = ::open("/dev/null", O_RDONLY);
  PosixKeyboard nothing(devNull);
  EXPECT_EQ(nothing.PollNow(), kNoKey);
  EXPECT_EQ(nothing.WaitKey(), kEndOfInput);
  ::close(devNull);
  PosixKeyboard closed(devNull);  // not open any more
  EXPECT_EQ(closed.WaitKey(), kEndOfInput);
}

TEST(PosixKeyboard, WaitKeyWaitsForTheNextKey) {
  InputPipe input;
  PosixKeyboard keyboard(input.fd());
  std::thread typist([&] {
    std::this_thread::sleep_for(milliseconds(30));
    input.Type("\r");
  });
  EXPECT_EQ(keyboard.WaitKey(), '\r');
  typist.join();
}

class EndSignalTest : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(EndSignalTest, EverySignalThatEndsTheRunGivesItsExitStatus) {
  const auto [signalNumber, exitStatus] = GetParam();
  InputPipe input;
  input.Type("k");
  SignalGuard guard;
  PosixKeyboard keyboard(input.fd());
  ::raise(signalNumber);
  for (auto poll : {&PosixKeyboard::Poll, &PosixKeyboard::PollNow, &PosixKeyboard::WaitKey}) {
    try {
      (keyboard.*poll)();
      ADD_FAILURE() << "no end of run after signal " << signalNumber;
    } catch (const EndOfRun& end) {
      EXPECT_EQ(end.exitStatus(), exitStatus);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, EndSignalTest,
                         ::testing::Values(std::pair{SIGINT, 130}, std::pair{SIGTERM, 143},
                                           std::pair{SIGHUP, 129}));

// Keys read before a signal must not hide it: the next poll, which would take
// one of them, sees the signal first.
TEST(PosixKeyboard, SignalsAreSeenBeforeKeysReadEarlier) {
  InputPipe input;
  input.Type("abcd");
  SignalGuard guard;
  PosixKeyboard keyboard(input.fd());
  int redraws = 0;
  keyboard.OnContinue([&] { ++redraws; });
  ASSERT_EQ(keyboard.PollNow(), 'a');  // reads all four; three wait

  // A continue after a stop: the next poll takes the terminal again and
  // redraws, once, and then goes on with the keys.
  ::raise(SIGCONT);
  EXPECT_EQ(keyboard.Poll(), 'b');
  EXPECT_EQ(redraws, 1);
  EXPECT_EQ(keyboard.Poll(), 'c');
  EXPECT_EQ(redraws, 1);

  // An end signal ends the run at the next poll, key waiting or not, and at
  // every poll after it; once the run keeps its status, every poll says so.
  ::raise(SIGTERM);
  for (int poll = 0; poll < 3; ++poll) {
    try {
      keyboard.Poll();
      ADD_FAILURE() << "no end of run at poll " << poll;
    } catch (const EndOfRun& end) {
      EXPECT_EQ(end.exitStatus(), 143);
    }
  }
  keyboard.KeepRunStatus();
  EXPECT_EQ(keyboard.Poll(), kEndRequest);
  EXPECT_EQ(keyboard.Poll(), kEndRequest);
}

// A record's poll takes the keys read before one by one, as Poll would, and
// says Escape at just the poll that takes it; any other call in between goes
// on from the key the record polls left.
TEST(PosixKeyboard, RecordPollsTakeKeysInTurnAndStopAtTheEscape) {
  InputPipe input;
  PosixKeyboard keyboard(input.fd());
  input.Type("abcde\x1b");
  ASSERT_EQ(keyboard.PollNow(), 'a');  // reads all; the lone Escape after its gap
  for (const char key : std::string("bcde")) {
    EXPECT_FALSE(keyboard.PollTakesEscape()) << "at " << key;
  }
  EXPECT_TRUE(keyboard.PollTakesEscape());
  EXPECT_FALSE(keyboard.PollTakesEscape());

  input.Type("vwxyz");
  ASSERT_EQ(keyboard.PollNow(), 'v');
  EXPECT_FALSE(keyboard.PollTakesEscape());  // w
  EXPECT_EQ(keyboard.Poll(), 'x');
  EXPECT_FALSE(keyboard.PollTakesEscape());  // y
  EXPECT_EQ(keyboard.WaitKey(), 'z');
  input.Type("q");
  EXPECT_EQ(keyboard.PollNow(), 'q');
}

// With no keys read, record polls look at the system as Poll does: a key
// typed meanwhile is seen within the polls between two looks at the clock.
TEST(PosixKeyboard, RecordPollsSeeAnEscapeTypedDuringThem) {
  InputPipe input;
  PosixKeyboard keyboard(input.fd());
  ASSERT_EQ(keyboard.PollNow(), kNoKey);
  EXPECT_FALSE(keyboard.PollTakesEscape());
  input.Type("\x1b");
  std::this_thread::sleep_for(kKeyPollInterval * 2);
  int polls = 0;
  while (polls < 2 * static_cast<int>(kPollsPerClockLook) && !keyboard.PollTakesEscape()) {
    ++polls;
  }
  EXPECT_LT(polls, 2 * static_cast<int>(kPollsPerClockLook));
}

// An end signal that comes while record polls answer from keys read before
// ends the run within as many polls as there were keys.
TEST(PosixKeyboard, RecordPollsSeeAnEndSignalWithinTheKeysReadBefore) {
  InputPipe input;
  const std::string keys(200, 'y');
  input.Type(keys);
  SignalGuard guard;
  PosixKeyboard keyboard(input.fd());
  ASSERT_EQ(keyboard.PollNow(), 'y');
  EXPECT_FALSE(keyboard.PollTakesEscape());
  ::raise(SIGTERM);
  int status = 0;
  int polls = 0;
  try {
    for (; polls <= static_cast<int>(keys.size()); ++polls) {
      keyboard.PollTakesEscape();
    }
  } catch (const EndOfRun& end) {
    status = end.exitStatus();
  }
  EXPECT_EQ(status, 143);
  EXPECT_LT(polls, static_cast<int>(keys.size()));
}

TEST(PosixKeyboard, SignalWakesAWaitingKeyRead) {
  InputPipe input;
  SignalGuard guard;
  PosixKeyboard keyboard(input.fd());
  const pthread_t waiter = ::pthread_self();
  std::thread sender([&] {
    std::this_thread::sleep_for(milliseconds(50));
    ::pthread_kill(waiter, SIGTERM);
  });
  int status = 0;
  try {
    keyboard.WaitKey();
  } catch (const EndOfRun& end) {
    status = end.exitStatus();
  }
  sender.join();
  EXPECT_EQ(status, 143);
}

TEST(SignalGuard, PutsBackTheHandlersItFoundAndForgetsItsSignals) {
  struct sigaction before {};
  ::sigaction(SIGINT, nullptr, &before);
  {
    SignalGuard guard;
    ::raise(SIGINT);
    ::raise(SIGPIPE);  // ignored while the guard lives: the test goes on
    ::raise(SIGWINCH);
    EXPECT_EQ(PendingEndSignal(), SIGINT);
    EXPECT_TRUE(TakeResize());
    EXPECT_FALSE(TakeResize());
    EXPECT_GE(SignalWakeFd(), 0);
  }
  struct sigaction after {};
  ::sigaction(SIGINT, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
  EXPECT_EQ(PendingEndSignal(), 0);
  EXPECT_EQ(SignalWakeFd(), -1);
}

TEST(SignalGuard, FirstEndSignalIsTheOneThatCounts) {
  SignalGuard guard;
  ::raise(SIGHUP);
  ::raise(SIGTERM);
  EXPECT_EQ(PendingEndSignal(), SIGHUP);
}

// A pseudo-terminal, to see what the keyboard does to a real terminal's modes.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
      throw std::runtime_error("no pseudo-terminal");
    }
    slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
  }
  ~PseudoTerminal() {
    ::close(slave_);
    ::close(master_);
  }
  int terminal() const { return slave_; }
  int keyboardEnd() const { return master_; }
  tcflag_t LocalModes() const {
    termios modes{};
    ::tcgetattr(slave_, &modes);
    return modes.c_lflag;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
};

TEST(PosixKeyboard, TerminalTakesKeysWithoutEchoAndGetsItsModesBack) {
  PseudoTerminal pty;
  ASSERT_NE(pty.LocalModes() & ICANON, 0u);
  ASSERT_NE(pty.LocalModes() & ECHO, 0u);
  {
    PosixKeyboard keyboard(pty.terminal());
    EXPECT_EQ(pty.LocalModes() & (ICANON | ECHO), 0u);
    EXPECT_NE(pty.LocalModes() & ISIG, 0u);  // Ctrl-C still interrupts
    ASSERT_EQ(::write(pty.keyboardEnd(), "y", 1), 1);
    EXPECT_EQ(keyboard.WaitKey(), 'y');  // no Enter needed
    pollfd echoed{pty.keyboardEnd(), POLLIN, 0};
    EXPECT_EQ(::poll(&echoed, 1, 20), 0) << "the key was echoed";
  }
  EXPECT_NE(pty.LocalModes() & ICANON, 0u);
  EXPECT_NE(pty.LocalModes() & ECHO, 0u);
}

}  // namespace
}  // namespace podium
