#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "bbsdata/user_record.h"
#include "platform/memory_gauge.h"
#include "platform/screen.h"
#include "run/console_screens.h"
#include "run/screen_frames.h"

namespace podium {

// The console screens as they were when every write went into the grid at once:
// the reference that ConsoleScreens, which keeps the per-record progress as
// values drawn only when the screen is looked at, is compared with. Same calls,
// same texts, every one drawn now. Names come as stored and show in display
// form.
class EagerConsoleScreens {
 public:
  EagerConsoleScreens(Screen& screen, MemoryGauge& memory) : screen_(screen), memory_(memory) {}

  // Colours 3 on 0, cleared screen, a frame over rows 1 to 13.
  void ShowStartFrame() { DrawStartFrame(screen_); }
  void ShowWorkingLine(std::string_view infoPath) { DrawWorkingLine(screen_, infoPath); }
  void ShowInfoHeading(long recordNumber);
  void ShowInfoUser(std::string_view name, double messagesRead, double messagesLeft);
  void SearchScreen() { DrawSearchScreen(screen_); }
  void ShowNameAndCity(const UserRecord& record);
  void UsersProgress(std::string_view usersPath, long recordNumber, double recordCount);
  // The path and count for UsersProgress(recordNumber).
  void BeginUsersProgress(std::string_view usersPath, double recordCount) {
    usersPath_.assign(usersPath);
    usersRecordCount_ = recordCount;
  }
  void UsersProgress(long recordNumber) {
    UsersProgress(usersPath_, recordNumber, usersRecordCount_);
  }
  void ShowComparing(Pass pass, int position);
  void ShowPrinting(int slot) { DrawPrinting(screen_, slot); }
  void ShowElapsedTime(double seconds) { DrawElapsedTime(screen_, seconds); }
  void ShowAbort(Pass pass) { DrawAbort(screen_, pass); }

 private:
  // The free-memory figure in KiB as a plain number; its text is remade only
  // when the figure changes.
  std::string_view FreeMemoryText();

  Screen& screen_;
  MemoryGauge& memory_;
  // The free-memory figure: the gauge is asked every few lines, its text remade
  // only when it changes.
  int linesUntilMemoryCheck_ = 0;
  std::uint64_t freeKiB_ = UINT64_MAX;
  std::string freeKiBText_;
  int comparingPosition_ = -1;
  std::string comparingText_;  // the plain number of comparingPosition_
  std::string recordText_;
  std::string remainingText_;
  // The Users path as the progress row shows it, made again only when the path
  // or the room for it changes.
  std::string usersPathGiven_;
  std::size_t usersPathRoom_ = 0;
  std::string usersPathShown_;
  std::string usersPath_;
  double usersRecordCount_ = 0;
};

}  // namespace podium
