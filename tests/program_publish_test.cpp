// How the real podium program publishes its five bulletins when the world around
// it does not cooperate: signals at every moment of the run, a screen output
// nobody reads, a file size limit, temporary files of killed runs, bulletins
// owned by the BBS's user, a directory it may write but not read, header lines
// of hundreds of MiB. Whatever happens, the exit status must say what was
// written: 0 only when all five bulletins are new, the signal's status only when
// all five are as they were.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/bbs_directory.h"
#include "support/file_bytes.h"
#include "support/podium_process.h"

namespace podium {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::BbsDirectory;
using testing::BbsOptions;
using testing::kBulletins;
using testing::Podium;
using testing::ShellQuoted;

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;
constexpr int kBullLine = 20;

std::string OldBulletin(const std::string& name) { return "previous run's " + name + "\r\n"; }

bool SanitizedBuild() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#else
  return false;
#endif
#else
  return false;
#endif
}

// A pipe whose ends the test holds; each end closes with the object.
struct Pipe {
  Pipe() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) == 0) {
      read = ends[0];
      write = ends[1];
    }
  }
  ~Pipe() {
    CloseRead();
    CloseWrite();
  }
  void CloseRead() {
    if (read >= 0) {
      ::close(read);
      read = -1;
    }
  }
  void CloseWrite() {
    if (write >= 0) {
      ::close(write);
      write = -1;
    }
  }
  std::string Drain() {
    CloseWrite();
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = ::read(read, buffer, sizeof buffer)) > 0;) {
      text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
  }
  int read = -1;
  int write = -1;
};

int DevNull() { return ::open("/dev/null", O_RDWR | O_CLOEXEC); }

// A pseudo-terminal for podium's screen, so that its waits are watched waits
// that last; what podium draws is read and dropped as it comes.
class DrainedTerminal {
 public:
  DrainedTerminal() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
      return;
    }
    slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
    reader_ = std::thread([this] {
      char buffer[4096];
      while (::read(master_, buffer, sizeof buffer) > 0) {
      }
    });
  }
  ~DrainedTerminal() {
    if (slave_ >= 0) {
      ::close(slave_);  // the reader then sees the terminal hung up
    }
    if (reader_.joinable()) {
      reader_.join();
    }
    if (master_ >= 0) {
      ::close(master_);
    }
  }
  int slave() const { return slave_; }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::thread reader_;
};

// Whether a name is one of the temporary or kept files of a replacement.
bool IsTemporary(const std::string& name) { return testing::IsReplacementLeftover(name); }

std::vector<std::string> Temporaries(const BbsDirectory& bbs) {
  std::vector<std::string> found;
  for (const std::string& name : bbs.FileNames()) {
    if (IsTemporary(name)) {
      found.push_back(name);
    }
  }
  return found;
}

class ProgramPublishTest : public ::testing::Test {
 protected:
  void PlantOldBulletins(const BbsDirectory& bbs) {
    for (const std::string& name : kBulletins) {
      bbs.Write(name, OldBulletin(name));
    }
  }
  // How many of the five bulletins are still the previous run's.
  int OldCount(const BbsDirectory& bbs) {
    int old = 0;
    for (const std::string& name : kBulletins) {
      old += bbs.Read(name) == OldBulletin(name) ? 1 : 0;
    }
    return old;
  }
  // Waits until `done` holds, polling often; false at the timeout.
  template <typename Condition>
  static bool WaitUntil(Condition done, std::chrono::duration<double> timeout = 60s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) {
        return false;
      }
      std::this_thread::sleep_for(500us);
    }
    return true;
  }
};

// An output that is an input: the log's line names both settings and the path.
TEST_F(ProgramPublishTest, AnOutputThatIsAnInputIsNamedOnTheLogWithBothSettings) {
  const BbsDirectory bbs;
  PlantOldBulletins(bbs);
  bbs.SetConfigLine(kBullLine, "USERS");
  const std::string users = bbs.Read("USERS");
  Pipe log;
  {
    const int yes = ::open("/dev/zero", O_RDONLY | O_CLOEXEC);
    Podium podium(bbs.path(), yes, log.write, log.write);
    ::close(yes);
    EXPECT_EQ(podium.Wait(60s), 75);
  }
  const std::string text = log.Drain();
  EXPECT_NE(text.find("podium: 75 Path/File Access Error: Bull (podium.cfg line 20) is the same "
                      "file as Users (podium.cfg line 14): USERS\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(bbs.Read("USERS"), users);
}

// Once publishing has begun, the run's status is its own: a signal in the
// closing wait only ends the wait.
TEST_F(ProgramPublishTest, ASignalInTheClosingWaitEndsItAtOnceWithStatusZero) {
  for (const int number : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(strsignal(number));
    const BbsDirectory bbs;
    PlantOldBulletins(bbs);
    Pipe keys;  // held open and silent: the closing wait would last its 10 s
    DrainedTerminal screen;
    ASSERT_GE(screen.slave(), 0) << "no pseudo-terminal";
    Podium podium(bbs.path(), keys.read, screen.slave(), screen.slave());
    ASSERT_TRUE(WaitUntil([&] { return OldCount(bbs) == 0; })) << "the bulletins never came";
    // Some time in the closing wait, which on a watched screen lasts 10 s.
    std::this_thread::sleep_for(300ms);
    ASSERT_FALSE(podium.Wait(0s).has_value()) << "the closing wait did not last";
    const auto signalled = std::chrono::steady_clock::now();
    podium.Signal(number);
    EXPECT_EQ(podium.Wait(5s), 0);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - signalled).count(),
              5.0);
    EXPECT_EQ(OldCount(bbs), 0);
    EXPECT_EQ(Temporaries(bbs), std::vector<std::string>{});
  }
}

// Before publishing, a signal ends the run with its status and nothing
// published, also when it comes while the bulletins are being written.
TEST_F(ProgramPublishTest, ASignalWhileTheBulletinsAreWrittenPublishesNone) {
  struct Case {
    int number;
    int status;
  };
  for (const Case c :
       {Case{SIGTERM, 143}, Case{SIGINT, 130}, Case{SIGHUP, 129}, Case{SIGQUIT, 131}}) {
    SCOPED_TRACE(strsignal(c.number));
    const BbsDirectory bbs;
    testing::WriteBigHeaders(bbs, 8 << 20);
    bool caught = false;
    for (int attempt = 0; attempt < 5 && !caught; ++attempt) {
      PlantOldBulletins(bbs);
      Pipe keys;
      const int sink = DevNull();
      Podium podium(bbs.path(), keys.read, sink, sink);
      ::close(sink);
      // The combined bulletin's temporary file is the first one made.
      ASSERT_TRUE(WaitUntil([&] { return !Temporaries(bbs).empty(); }));
      podium.Signal(c.number);
      const std::optional<int> status = podium.Wait(5s);
      ASSERT_TRUE(status.has_value()) << "the signal did not end the run";
      if (*status == 0) {
        continue;  // the writing was done before the signal came: try again
      }
      caught = true;
      EXPECT_EQ(*status, c.status);
      EXPECT_EQ(OldCount(bbs), static_cast<int>(kBulletins.size()));
      EXPECT_EQ(Temporaries(bbs), std::vector<std::string>{});
    }
    EXPECT_TRUE(caught) << "no signal landed while the bulletins were written";
  }
}

// A run whose screen goes to a pipe that nobody reads (already full when it
// starts) blocks on its first frame; a termination signal must still end it, at
// once, and its status must say what it published.
TEST_F(ProgramPublishTest, ASignalEndsARunBlockedOnAFullScreenPipe) {
  const BbsDirectory bbs;
  PlantOldBulletins(bbs);
  Pipe screen;
  ASSERT_GE(::fcntl(screen.write, F_SETPIPE_SZ, 4096), 0);
  ASSERT_EQ(::fcntl(screen.write, F_SETFL, O_NONBLOCK), 0);
  while (::write(screen.write, "x", 1) == 1) {
  }
  ASSERT_EQ(::fcntl(screen.write, F_SETFL, 0), 0);
  const int yes = ::open("/dev/zero", O_RDONLY | O_CLOEXEC);  // keys pending: no wait lasts
  Podium podium(bbs.path(), yes, screen.write, screen.write);
  ::close(yes);
  // A run that is not held by its screen ends in a few milliseconds.
  ASSERT_FALSE(podium.Wait(1s).has_value()) << "the run did not block on its screen";
  const auto signalled = std::chrono::steady_clock::now();
  podium.Signal(SIGTERM);
  const std::optional<int> status = podium.Wait(5s);
  ASSERT_TRUE(status.has_value()) << "SIGTERM did not end a run blocked on its screen";
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - signalled).count(),
            5.0);
  // Its first frame comes before the passes: nothing is published.
  EXPECT_EQ(*status, 143);
  EXPECT_EQ(OldCount(bbs), static_cast<int>(kBulletins.size()));
  EXPECT_EQ(Temporaries(bbs), std::vector<std::string>{});
}

// A file size limit makes writes fail with EFBIG (and would kill the process
// with SIGXFSZ): a full disk for the run, which keeps every old bulletin.
TEST_F(ProgramPublishTest, AFileSizeLimitIsADiskFull) {
  const BbsDirectory bbs;
  PlantOldBulletins(bbs);
  testing::WriteBigHeaders(bbs, 256 << 10);
  Pipe keys;
  Pipe log;
  {
    const int yes = ::open("/dev/zero", O_RDONLY | O_CLOEXEC);  // a key always pending
    Podium podium(bbs.path(), yes, log.write, log.write,
                  {"sh", "-c", "ulimit -f 128 && exec \"$0\""});
    ::close(yes);
    EXPECT_EQ(podium.Wait(60s), 61);
  }
  EXPECT_NE(log.Drain().find("61 Disk Full"), std::string::npos);
  EXPECT_EQ(OldCount(bbs), static_cast<int>(kBulletins.size()));
  EXPECT_EQ(Temporaries(bbs), std::vector<std::string>{});
}

// Files of earlier runs beside the bulletins: removed only when their run is
// gone, they are regular files of ours, and their names are exactly a
// replacement's.
TEST_F(ProgramPublishTest, StaleTemporariesOfDeadRunsAreRemovedAndNothingElse) {
  const BbsDirectory bbs;
  PlantOldBulletins(bbs);
  const fs::path dir = bbs.path();
  const std::vector<std::string> stale = {
      ".PODIUM.BLT.podium-new-a1B2c3",  // a killed run's temporary file
      ".podium.0.podium-old-Zz9yX8",    // a killed run's kept old file
      ".podium.1.podium-q7w8e9",        // the unlocked kind, 20 minutes old
  };
  for (const std::string& name : stale) {
    bbs.Write(name, std::string(4096, 'x'));
  }
  const auto twentyMinutesAgo = fs::file_time_type::clock::now() - 20min;
  fs::last_write_time(dir / ".podium.1.podium-q7w8e9", twentyMinutesAgo);

  const std::vector<std::string> kept = {
      ".podium.1.podium-r4t5y6",        // the unlocked kind, fresh: may be a live run's
      ".podium.2.podium-new-live01",    // held by a live run (this test)
      ".podium.2.podium-new-fifo01",    // a FIFO someone planted: never opened to block
      ".podium.3.podium-new-other1",    // another user's file
      ".podium.3.podium-new-toolong1",  // not the exact pattern
      ".USERS.podium-new-abcdef",       // beside a file that is not an output
  };
  for (const std::string& name : kept) {
    if (name.find("fifo") == std::string::npos) {
      bbs.Write(name, "keep");
    }
  }
  ASSERT_EQ(::mkfifo((dir / ".podium.2.podium-new-fifo01").c_str(), 0644), 0);
  const bool asRoot = ::geteuid() == 0;
  if (asRoot) {
    ASSERT_EQ(::chown((dir / ".podium.3.podium-new-other1").c_str(), kNobody, kNogroup), 0);
  }
  // The lock a live run holds on its temporary file.
  const int live = ::open((dir / ".podium.2.podium-new-live01").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(live, 0);
  struct flock lock {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(1) << 62;
  lock.l_len = 1;
  ASSERT_EQ(::fcntl(live, F_OFD_SETLK, &lock), 0);

  {
    const int yes = ::open("/dev/zero", O_RDONLY | O_CLOEXEC);
    const int sink = DevNull();
    Podium podium(dir, yes, sink, sink);
    ::close(yes);
    ::close(sink);
    EXPECT_EQ(podium.Wait(60s), 0);
  }
  ::close(live);
  EXPECT_EQ(OldCount(bbs), 0);
  std::vector<std::string> left = Temporaries(bbs);
  std::vector<std::string> expected = kept;
  if (!asRoot) {
    // Without root the "other user's" file is ours, and stale.
    std::erase(expected, ".podium.3.podium-new-other1");
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(left, expected);
}

// A run killed after renaming an old bulletin aside and before the new one took
// its place leaves the old one under its kept name only: the next run puts it
// back, so that even when that run fails the bulletin is there.
TEST_F(ProgramPublishTest, AKeptOldBulletinWithoutItsNameIsPutBack) {
  const BbsDirectory bbs;
  PlantOldBulletins(bbs);
  fs::rename(bbs.path() / "podium.1", bbs.path() / ".podium.1.podium-old-k3pt0l");
  fs::remove(bbs.path() / "FOOT.TXT");  // this run fails, after opening the bulletins
  Pipe log;
  {
    const int yes = ::open("/dev/zero", O_RDONLY | O_CLOEXEC);
    Podium podium(bbs.path(), yes, log.write, log.write);
    ::close(yes);
    EXPECT_EQ(podium.Wait(60s), 53);
  }
  EXPECT_EQ(OldCount(bbs), static_cast<int>(kBulletins.size()));
  EXPECT_EQ(Temporaries(bbs), std::vector<std::string>{});
}

// A root run keeps the owner and group of each bulletin it replaces, so the BBS
// that reads them as its own user still can.
TEST_F(ProgramPublishTest, ARootRunKeepsTheBulletinsOwnerAndMode) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "needs root to own the bulletins as another user";
  }
  const BbsDirectory bbs;
  PlantOldBulletins(bbs);
  for (const std::string& name : kBulletins) {
    ASSERT_EQ(::chown((bbs.path() / name).c_str(), kNobody, kNogroup), 0);
    ASSERT_EQ(::chmod((bbs.path() / name).c_str(), 0640), 0);
  }
  Pipe log;
  {
    const int yes = ::open("/dev/zero", O_RDONLY | O_CLOEXEC);
    Podium podium(bbs.path(), yes, log.write, log.write);
    ::close(yes);
    EXPECT_EQ(podium.Wait(60s), 0);
  }
  EXPECT_EQ(log.Drain().find("not kept"), std::string::npos);
  EXPECT_EQ(OldCount(bbs), 0);
  for (const std::string& name : kBulletins) {
    struct stat status {};
    ASSERT_EQ(::stat((bbs.path() / name).c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, kNobody) << name;
    EXPECT_EQ(status.st_gid, kNogroup) << name;
    EXPECT_EQ(status.st_mode & 07777, 0640u) << name;
  }
}

// The cases that need an ordinary user: podium run as nobody with setpriv, on a
// BBS that nobody owns.
class UnprivilegedPublishTest : public ProgramPublishTest {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) {
      GTEST_SKIP() << "needs root to run podium as another user";
    }
    if (std::system("command -v setpriv >/dev/null 2>&1") != 0) {
      GTEST_SKIP() << "needs setpriv (util-linux) to run podium as nobody";
    }
    bbs_.emplace();
    PlantOldBulletins(*bbs_);
    const std::string chown = "chown -R 65534:65534 " + ShellQuoted(bbs_->path().string()) +
                              " && chmod 0755 " + ShellQuoted(bbs_->path().string());
    ASSERT_EQ(std::system(chown.c_str()), 0);
  }

  // Runs podium as nobody; its exit status, its log in `log`.
  std::optional<int> RunAsNobody(std::string& log) {
    Pipe out;
    std::optional<int> status;
    {
      const int yes = ::open("/dev/zero", O_RDONLY | O_CLOEXEC);
      Podium podium(bbs_->path(), yes, out.write, out.write,
                    {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
      ::close(yes);
      status = podium.Wait(60s);
    }
    log = out.Drain();
    return status;
  }

  std::optional<BbsDirectory> bbs_;
};

// A bulletin directory that may be written but not read (mode 0300) cannot be
// synced after the renames: found before any bulletin is replaced.
TEST_F(UnprivilegedPublishTest, ADirectoryThatCannotBeReadIsFoundBeforeAnyRename) {
  const fs::path bulls = bbs_->path() / "BULLS";
  fs::create_directory(bulls);
  bbs_->Write("BULLS/BLT5", OldBulletin("BLT5"));
  ASSERT_EQ(::chown(bulls.c_str(), kNobody, kNogroup), 0);
  ASSERT_EQ(::chown((bulls / "BLT5").c_str(), kNobody, kNogroup), 0);
  ASSERT_EQ(::chmod(bulls.c_str(), 0300), 0);
  bbs_->SetConfigLine(kBullLine, "BULLS/BLT5");
  std::string log;
  EXPECT_EQ(RunAsNobody(log), 75) << log;
  ::chmod(bulls.c_str(), 0755);
  EXPECT_EQ(bbs_->Read("BULLS/BLT5"), OldBulletin("BLT5"));
  for (const std::string name : {"podium.0", "podium.1", "podium.2", "podium.3"}) {
    EXPECT_EQ(bbs_->Read(name), OldBulletin(name)) << name;
  }
  EXPECT_EQ(Temporaries(*bbs_), std::vector<std::string>{});
  for (const auto& entry : fs::directory_iterator(bulls)) {
    if (!testing::IsEmptyRunLock(entry.path())) {
      EXPECT_EQ(entry.path().filename(), "BLT5");
    }
  }
}

// A bulletin of another user in nobody's directory: the kernel's hard-link
// protection refuses to keep it by a link, so it is kept by renaming it aside;
// its owner cannot be kept, which the log says once, and the run goes on.
TEST_F(UnprivilegedPublishTest, ABulletinOfAnotherUserIsReplacedAndTheLostOwnerLoggedOnce) {
  for (const std::string name : {"podium.0", "podium.2"}) {
    ASSERT_EQ(::chown((bbs_->path() / name).c_str(), 0, 0), 0);
    ASSERT_EQ(::chmod((bbs_->path() / name).c_str(), 0644), 0);
  }
  std::string log;
  EXPECT_EQ(RunAsNobody(log), 0) << log;
  EXPECT_EQ(OldCount(*bbs_), 0);
  EXPECT_EQ(Temporaries(*bbs_), std::vector<std::string>{});
  std::size_t lines = 0;
  for (std::size_t at = log.find("podium: owner or group of a replaced bulletin not kept: ");
       at != std::string::npos;
       at = log.find("podium: owner or group of a replaced bulletin not kept: ", at + 1)) {
    ++lines;
  }
  EXPECT_EQ(lines, 1u) << log;
}

// Header and footer files are copied in pieces, whatever their line lengths: a
// header of one line of 256 MiB leaves the run's memory small.
TEST_F(ProgramPublishTest, AHeaderOfOneHugeLineIsCopiedInLittleMemory) {
  if (SanitizedBuild()) {
    GTEST_SKIP() << "memory is measured in builds without sanitizers, whose shadow memory "
                    "would dwarf the figure";
  }
  constexpr std::size_t kLine = 256u << 20;
  const BbsDirectory bbs;
  {
    std::ofstream out(bbs.path() / "HEAD.TXT", std::ios::binary | std::ios::trunc);
    const std::string block(1 << 20, 'H');
    for (std::size_t written = 0; written < kLine; written += block.size()) {
      out << block;
    }
  }
  const std::uintmax_t withoutHeader = [&] {
    const BbsDirectory plain;
    const std::string run = "cd " + ShellQuoted(plain.path().string()) + " && yes | " +
                            ShellQuoted(PODIUM_BINARY) + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(run.c_str()), 0);
    return fs::file_size(plain.path() / "PODIUM.BLT") - plain.Read("HEAD.TXT").size();
  }();
  {
    const int yes = ::open("/dev/zero", O_RDONLY | O_CLOEXEC);
    const int sink = DevNull();
    Podium podium(bbs.path(), yes, sink, sink);
    ::close(yes);
    ::close(sink);
    ASSERT_EQ(podium.Wait(120s), 0);
    EXPECT_LT(podium.PeakBytes(), 16L << 20);
    std::cout << "peak memory with a 256 MiB header line: " << podium.PeakBytes() / 1024
              << " KiB\n";
  }
  // The line and its line end, in place of the usual header.
  EXPECT_EQ(fs::file_size(bbs.path() / "PODIUM.BLT"), withoutHeader + kLine + 2);
}

}  // namespace
}  // namespace podium
