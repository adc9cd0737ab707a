#include "run/console_screens.h"

namespace podium {

ConsoleScreens::ConsoleScreens(Screen& screen, MemoryGauge& memory)
    : screen_(screen), memory_(memory), previousSource_(screen.SetSource(&progress_)) {}

ConsoleScreens::~ConsoleScreens() { screen_.SetSource(previousSource_); }

namespace {

// How many progress lines show the same free-memory figure before the gauge is
// asked again: the figure moves slowly and asking costs more than a line.
constexpr int kLinesPerMemoryCheck = 64;

// How many records go by between two notices to the screen's observer: a
// terminal draws at most about 30 frames a second, and a pass reads millions
// of records in that time.
constexpr int kRecordsPerNotice = 64;

}  // namespace

void ConsoleScreens::AskMemoryGauge() {
  linesUntilMemoryCheck_ = kLinesPerMemoryCheck;
  const double freeKiB = static_cast<double>(memory_.FreeBytes() / 1024);
  if (freeKiB != freeKiB_) {
    freeKiB_ = freeKiB;
    progress_.SetFreeKiB(freeKiB);
  }
  screen_.NoteProgress();
}

void ConsoleScreens::NoteProgress() {
  recordsUntilNotice_ = kRecordsPerNotice;
  screen_.NoteProgress();
}

void ConsoleScreens::UsersProgress(std::string_view usersPath, long recordNumber,
                                   double recordCount) {
  if (usersPath != progress_.usersPath() || recordCount != progress_.usersRecordCount()) {
    BeginUsersProgress(usersPath, recordCount);
  }
  UsersProgress(recordNumber);
}

}  // namespace podium
