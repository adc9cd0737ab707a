#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "bbsdata/user_record.h"
#include "bulletin/picture_format.h"
#include "platform/memory_gauge.h"
#include "platform/screen.h"

namespace podium {

enum class Pass { kInfoPass, kUsersPass };

// Texts of our own on the screens: where to find help.
constexpr std::string_view kSupportLine =
    "Need help? Podium's README explains every message and setting.";
constexpr std::string_view kSupportLineTwo =
    "Please report problems to the Podium developers with your USERS.INF header.";

// Everything the run shows while it works, at its fixed rows and columns. Texts
// are written in place without clearing first, so a shorter text leaves the tail
// of a longer one standing, as SysOps know these screens.
//
// The progress lines (InfoHeading, InfoUser, NameAndCity, UsersProgress,
// ShowComparing) come for every record of a big run, far faster than any
// terminal shows them, so they reach the screen in batches: each call keeps its
// figures, and Flush writes the latest call of every line, in the order of those
// calls. As long as no line changes its layout (the lengths of its texts) within
// a batch, every cell then ends as writing every call in turn would leave it,
// tails of longer texts and lines written over one another included; a call that
// changes a line's layout flushes the batch first. Lines are flushed every few
// thousand calls (some microseconds, so a terminal frame shows every line as one
// of its latest calls left it), before anything else these screens write or
// clear, and at the end of every pass; a line's first call after a clear is
// written at once. So the screen is exact before every clear and every wait, and
// whenever a pass ends.
class ConsoleScreens {
 public:
  ConsoleScreens(Screen& screen, MemoryGauge& memory);

  // A double-line frame 79 columns wide from the cursor, with `sideRows` rows inside.
  void ScreenBox(int sideRows);
  // Colours 3 on 0, cleared screen, a frame over rows 1 to 13.
  void StartFrame();
  void WorkingLine(std::string_view infoPath);
  void InfoHeading(long recordNumber);
  void InfoUser(std::string_view name, double messagesRead, double messagesLeft);
  void SearchScreen();
  void NameAndCity(const UserRecord& record);
  // `usersPath` must keep its bytes until the next Flush.
  void UsersProgress(std::string_view usersPath, long recordNumber, double recordCount);
  void ShowComparing(Pass pass, int position);
  void ShowPrinting(int slot);
  void ElapsedTime(double seconds);
  void AbortScreen(Pass pass);

  // Writes every progress line still waiting. Whatever writes on the screen other
  // than through these screens must call it first; each pass does when it ends,
  // by failure too.
  void Flush();

 private:
  // The progress lines, each written whole from its latest call's figures.
  enum class Line {
    kInfoRecord,
    kInfoMemory,
    kInfoName,
    kInfoRead,
    kInfoLeft,
    kInfoComparing,
    kUsersName,
    kUsersWorking,
    kUsersCounts,
    kUsersBanner,
    kUsersSupport,
    kUsersComparing,
  };
  static constexpr std::size_t kLineCount = 12;
  struct LineState {
    bool written = false;  // since the last clear
    bool waiting = false;  // its latest call is not on the screen yet
    std::uint64_t lastCall = 0;
    std::int64_t layout = 0;
  };

  // Whether this call of `line` is to be written at once (its first since a
  // clear); flushes the batch first when the call changes the line's layout.
  bool Admit(Line line, std::int64_t layout);
  // Writes the call at once or leaves it waiting, as Admit said.
  void Settle(Line line, bool now);
  void Write(Line line);
  // The free-memory figure in KiB; the gauge is asked only every few calls.
  // freeKiBLength_ is the length of its text.
  std::uint64_t FreeKiB();
  // The length of the text of a comparing position, made once per position.
  int ComparingLength(int position);
  void PrintAt(int row, int column, std::initializer_list<std::string_view> pieces,
               bool lineEnd = true);
  void Cls();
  LineState& State(Line line) { return lines_[static_cast<std::size_t>(line)]; }

  Screen& screen_;
  MemoryGauge& memory_;
  PictureShape messagesShape_;  // "###,###", read once
  std::string line_;
  std::array<LineState, kLineCount> lines_{};
  std::uint64_t calls_ = 0;
  int callsSinceFlush_ = 0;
  int callsUntilMemoryCheck_ = 0;
  std::uint64_t freeKiB_ = 0;
  int freeKiBLength_ = 2;
  int comparingPosition_ = -1;
  int comparingLength_ = 0;

  // The latest call's figures of each progress line.
  long infoRecord_ = 0;
  std::uint64_t infoKiB_ = 0;
  std::string infoName_;
  double infoRead_ = 0;
  double infoLeft_ = 0;
  int infoPosition_ = 0;
  UserRecord usersRecord_;  // its name and city
  std::string_view usersPath_;
  std::uint64_t usersKiB_ = 0;
  long usersNumber_ = 0;
  double usersRemaining_ = 0;
  int usersPosition_ = 0;
};

}  // namespace podium
