#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "bbsdata/user_record.h"
#include "platform/memory_gauge.h"
#include "platform/screen.h"
#include "run/progress_fields.h"

namespace podium {

// The two passes of a run: over USERS.INF, then over USERS.
enum class Pass { kInfo, kUsers };

// For a write that leaves the cursor behind its text rather than at the start
// of the next row (the `lineEnd` of the writes below).
constexpr bool kStayOnRow = false;

// A text of our own on the screens: where to find help.
constexpr std::string_view kSupportLine = "Need help? Podium's README explains every message and setting.";

// Everything the run shows while it works, at its fixed rows and columns. Texts
// are written in place without clearing first, so a shorter text leaves the tail
// of a longer one standing, as SysOps know these screens.
//
// The per-record progress (record numbers, names and cities, message counts,
// the Comparing and Printing lines) goes to the screen as fields (see
// Screen::WriteField): a record costs a few copied figures, and the texts are
// made only as often as the screen is looked at. A field's text is what the
// same line, written at once, has always been.
class ConsoleScreens {
 public:
  ConsoleScreens(Screen& screen, MemoryGauge& memory);
  // Draws what is pending and gives the screen back the field renderer it had
  // before (tests make a ConsoleScreens inside another's life; the renderers
  // keep no state, so either draws the other's fields alike).
  ~ConsoleScreens();
  ConsoleScreens(const ConsoleScreens&) = delete;
  ConsoleScreens& operator=(const ConsoleScreens&) = delete;

  // A double-line frame 79 columns wide from the cursor, with `sideRows` rows inside.
  void ScreenBox(int sideRows);
  // Colours 3 on 0, cleared screen, a frame over rows 1 to 13.
  void ShowStartFrame();
  void ShowWorkingLine(std::string_view infoPath);
  void ShowInfoHeading(long recordNumber);
  void ShowInfoUser(std::string_view name, double messagesRead, double messagesLeft);
  void SearchScreen();
  void ShowNameAndCity(const UserRecord& record);
  void UsersProgress(std::string_view usersPath, long recordNumber, double recordCount);
  void ShowComparing(Pass pass, int position);
  void ShowPrinting(int slot);
  void ShowElapsedTime(double seconds);
  void ShowAbort(Pass pass);

 private:
  // The free-memory figure in KiB; the gauge is asked every few lines.
  double FreeKiB();
  void PrintAt(int row, int column, std::initializer_list<std::string_view> pieces,
               bool lineEnd = true);
  void Field(ProgressField id, int row, int column, const FieldValue& value,
             bool lineEnd = true) {
    screen_.WriteField(id, row, column, lineEnd, value);
  }

  Screen& screen_;
  MemoryGauge& memory_;
  ProgressFieldRenderer renderer_;
  FieldRenderer* previousRenderer_;
  std::string line_;
  std::array<char, layout::kNameWidth + 2 + layout::kCityWidth> nameAndCity_{};
  int linesUntilMemoryCheck_ = 0;
  double freeKiB_ = 0;
  // The Users path as the progress row shows it, made again only when the path
  // or the room for it changes, and the free-memory figure it was fitted to.
  std::string usersPathGiven_;
  std::size_t usersPathRoom_ = 0;
  std::string usersPathShown_;
  double usersPathKiB_ = -1;
};

}  // namespace podium
