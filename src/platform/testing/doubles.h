#pragma once

// In-memory stand-ins for the platform, shared by every layer's tests: with them
// a test drives a whole run in-process, sees every cell of the screen and never
// waits for real time to pass.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/environment.h"
#include "platform/run_failure.h"

namespace podium::testing {

// The code of the RunFailure that `action` throws; 0 when it returns.
inline int FailureCodeOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const RunFailure& failure) {
    return failure.code();
  }
  return 0;
}

// A clock that moves only when told to, or by Pause, or by a fixed step on every
// reading (so a loop that waits on it always ends).
class ManualClock : public Clock {
 public:
  double SecondsSinceMidnight() override;
  TimeOfDay Now() override;
  CalendarDate Today() override { return date; }
  void Pause(double seconds) override { Advance(seconds); }

  void Set(int hours, int minutes, int seconds, int hundredths = 0);
  // Moves on, past midnight to the next day as a real clock does.
  void Advance(double seconds);

  double seconds = 0;  // since midnight
  CalendarDate date{1996, 11, 30};
  double stepPerReading = 0;  // added after every SecondsSinceMidnight
};

// Keys queued by the test. `keyAfterPolls` lets a key arrive at a given poll.
class ScriptedKeyboard : public Keyboard {
 public:
  int Poll() override;
  int PollNow() override { return Poll(); }
  int WaitKey() override;

  void CheckEndRequest() override;
  void KeepRunStatus() override;

  void Type(std::string_view keys);
  void PressAfterPolls(int polls, int key) { scheduled_.emplace(polls, key); }

  std::deque<int> pending;
  int polls = 0;
  int waits = 0;
  // An end request with this exit status is pending (0: none), as a signal
  // would leave it.
  int endRequestStatus = 0;
  // An end request with this status arrives just as the run makes its last
  // check before publishing, or just as it begins to keep its own status
  // (after that check, or once it has failed) (0: none).
  int endRequestAtCheck = 0;
  int endRequestWhenKept = 0;
  bool runStatusKept = false;
  int endRequestChecks = 0;

 private:
  std::multimap<int, int> scheduled_;
};

class RecordingSpeaker : public Speaker {
 public:
  void Bell() override { ++bells; }
  void Tone(int hertz, double ticks) override { tones.push_back({hertz, ticks}); }

  struct ToneCall {
    int hertz;
    double ticks;
  };
  int bells = 0;
  std::vector<ToneCall> tones;
};

class FixedMemoryGauge : public MemoryGauge {
 public:
  std::uint64_t FreeBytes() override { return freeBytes; }
  std::uint64_t freeBytes = 600 * 1024;
};

// Keeps every diagnostic line, without the "podium: " that the real one adds.
class RecordingDiagnostics : public Diagnostics {
 public:
  void Line(std::string_view text) override { lines.emplace_back(text); }
  std::vector<std::string> lines;
};

// The steps of publishing a replacement file, each of which a test can make fail.
enum class PublishStep { kSeal, kKeepOld, kInstall, kSyncDirectory, kPutBack };

// Files held in memory. Records every open and how, so a test can assert that the
// BBS files were never opened for writing. Failures can be planted per path and
// per publishing step. A path's identity is the path itself, or what `links`
// says it names.
class MemoryFileSystem : public FileSystem {
 public:
  std::unique_ptr<ReadFile> OpenRead(const std::string& path) override;
  std::unique_ptr<ReadFile> OpenReadIfExists(const std::string& path) override;
  // Memory keeps no dead run's copies: only counts the calls per path.
  void TidyDeadRunCopies(const std::string& path) override { ++tidied[path]; }
  std::string TestNoWriters(const std::string& path) override;
  void TestWritable(const std::string& path) override;
  std::optional<FileIdentity> IdentifyInput(const std::string& path) override;
  FileIdentity IdentifyOutput(const std::string& path, std::string_view label = {}) override;
  std::unique_ptr<ReplacementFile> BeginReplace(const std::string& path,
                                                std::string_view label = {}) override;
  // Held in `lockedOutputs` until the lock goes; a path held already (by a run
  // the test plays, or one not finished) is 75 with kAnotherRunDetail.
  std::unique_ptr<OutputsLock> LockOutputs(const std::string& path,
                                           std::string_view label = {}) override;
  // Adds to `files[path]`; fails as IdentifyOutput and CheckPath do, and for
  // `existingOnly` on a missing file (53) or one in `secondNames` (75).
  std::unique_ptr<AppendFile> OpenAppend(const std::string& path, std::string_view label,
                                         bool existingOnly) override;

  // Step `step` of replacing `path` fails with `code`.
  void FailStep(const std::string& path, PublishStep step, int code) {
    stepFailures[{path, step}] = code;
  }

  // Opening `path` (for anything) fails with `code`.
  void FailOpen(const std::string& path, int code) { openFailures[path] = code; }
  // A writer that has written this many bytes in all finds the disk full (61).
  void LimitWrites(std::uint64_t bytes) { writeLimit = bytes; }

  std::map<std::string, std::string> files;
  std::set<std::string> directories;  // when not empty, a path's directory must be in it (else 76)
  std::set<std::string> heldForWriting;  // TestNoWriters on these fails with 70
  std::string partialNoWritersTest;      // what TestNoWriters returns when it passes
  std::map<std::string, int> openFailures;
  std::uint64_t writeLimit = UINT64_MAX;
  std::uint64_t written = 0;

  struct OpenCall {
    std::string path;
    enum Kind { kRead, kNoWritersTest, kReplace, kWritableTest, kAppend } kind;
  };
  std::vector<OpenCall> opens;
  std::vector<std::string> commits;     // paths replaced, in order (undone ones included)
  std::vector<std::string> putBacks;    // paths put back after a failure, in order
  std::map<std::string, int> tidied;    // TidyDeadRunCopies calls per path
  std::set<std::string> lockedOutputs;  // paths whose run lock is held
  int pendingReplacements = 0;          // replacement files alive and not installed
  std::map<std::pair<std::string, PublishStep>, int> stepFailures;
  std::map<std::string, std::string> links;           // a path and the path it names
  std::map<std::string, std::string> outputRefusals;  // IdentifyOutput fails with 75 and this why
  std::set<std::string> secondNames;                  // files that have another name (a hard link)
  // Appending to these paths fails with this text.
  std::map<std::string, std::string> appendFailures;
  // An owner that Seal cannot keep: the text it returns.
  std::string ownerNotKept;

 private:
  void CheckPath(const std::string& path);
};

// Owns one of each double and hands them out as an Environment.
struct TestPlatform {
  MemoryFileSystem files;
  Screen screen;
  ScriptedKeyboard keyboard;
  ManualClock clock;
  RecordingSpeaker speaker;
  FixedMemoryGauge memory;
  RecordingDiagnostics diagnostics;

  Environment environment(std::vector<std::string> arguments = {}) {
    return Environment{files,   screen, keyboard,    clock,
                       speaker, memory, diagnostics, std::move(arguments)};
  }
};

}  // namespace podium::testing
