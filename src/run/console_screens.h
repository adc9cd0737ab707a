#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "bbsdata/user_record.h"
#include "platform/memory_gauge.h"
#include "platform/screen.h"
#include "run/pass_progress.h"
#include "run/screen_frames.h"

namespace podium {

// For a write that leaves the cursor behind its text rather than at the start
// of the next row (the `lineEnd` of the writes below).
constexpr bool kStayOnRow = false;

// Everything the run shows while it works, at its fixed rows and columns. Texts
// are written in place without clearing first, so a shorter text leaves the tail
// of a longer one standing, as SysOps know these screens.
//
// The per-record progress (record numbers, names and cities, message counts,
// the Comparing lines) goes to the screen's source, a PassProgress: a record
// costs a few stores, and the texts are made only as often as the screen is
// looked at, each what the same line, written at once, has always been.
class ConsoleScreens {
 public:
  ConsoleScreens(Screen& screen, MemoryGauge& memory);
  // Draws what is pending and gives the screen back the source it had before
  // (tests make a ConsoleScreens inside another's life).
  ~ConsoleScreens();
  ConsoleScreens(const ConsoleScreens&) = delete;
  ConsoleScreens& operator=(const ConsoleScreens&) = delete;

  // Colours 3 on 0, cleared screen, a frame over rows 1 to 13.
  void ShowStartFrame() { DrawStartFrame(screen_); }
  void ShowWorkingLine(std::string_view infoPath) { DrawWorkingLine(screen_, infoPath); }
  void ShowInfoHeading(long recordNumber) {
    CountMemoryLine();
    progress_.InfoHeading(recordNumber);
  }
  // Throws kOverflow for a count beyond the picture's reach, with the name
  // (and a read count before it) written.
  void ShowInfoUser(std::string_view name, double messagesRead, double messagesLeft) {
    progress_.InfoUser(name, messagesRead, messagesLeft);
  }
  void SearchScreen() { DrawSearchScreen(screen_); }
  void ShowNameAndCity(const UserRecord& record) {
    progress_.NameAndCity(record);
    NoteRecord();
  }
  // The users pass's path and record count, once before its first record.
  void BeginUsersProgress(std::string_view usersPath, double recordCount) {
    progress_.BeginUsersPass(usersPath, recordCount);
  }
  void UsersProgress(long recordNumber) {
    CountMemoryLine();
    progress_.UsersProgress(recordNumber);
  }
  // BeginUsersProgress when the path or count is not the one handed over, then
  // UsersProgress.
  void UsersProgress(std::string_view usersPath, long recordNumber, double recordCount);
  void ShowComparing(Pass pass, int position) {
    progress_.Comparing(pass == Pass::kUsers, position);
  }
  void ShowPrinting(int slot) { DrawPrinting(screen_, slot); }
  void ShowElapsedTime(double seconds) { DrawElapsedTime(screen_, seconds); }
  void ShowAbort(Pass pass) { DrawAbort(screen_, pass); }

 private:
  // A line that shows the free-memory figure: the gauge is asked every few,
  // and the screen's observer told then that the progress moves on.
  void CountMemoryLine() {
    if (--linesUntilMemoryCheck_ == 0) [[unlikely]] {
      AskMemoryGauge();
    }
  }
  void AskMemoryGauge();
  // Tells the screen's observer now and then that the progress moves on, in
  // the users pass also for records that only show their name and city.
  void NoteRecord() {
    if (--recordsUntilNotice_ == 0) [[unlikely]] {
      NoteProgress();
    }
  }
  void NoteProgress();

  Screen& screen_;
  MemoryGauge& memory_;
  PassProgress progress_;
  ScreenSource* previousSource_;
  int linesUntilMemoryCheck_ = 1;
  double freeKiB_ = -1;
  int recordsUntilNotice_ = 1;
};

}  // namespace podium
