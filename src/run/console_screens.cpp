#include "run/console_screens.h"

#include <bit>
#include <cstdint>

#include "numbers/number_text.h"
#include "numbers/picture_format.h"
#include "run/shortened_path.h"
#include "platform/title_banner.h"

namespace podium {

namespace {

constexpr char kTopLeft = static_cast<char>(201);
constexpr char kTopRight = static_cast<char>(187);
constexpr char kBottomLeft = static_cast<char>(200);
constexpr char kBottomRight = static_cast<char>(188);
constexpr char kBar = static_cast<char>(205);
constexpr char kSide = static_cast<char>(186);
constexpr int kFrameInside = 77;

constexpr int kRunForeground = 3;
constexpr int kRunBackground = 0;

}  // namespace

ConsoleScreens::ConsoleScreens(Screen& screen, MemoryGauge& memory)
    : screen_(screen), memory_(memory), previousSource_(screen.SetSource(&progress_)) {}

ConsoleScreens::~ConsoleScreens() { screen_.SetSource(previousSource_); }

void ConsoleScreens::PrintAt(int row, int column, std::initializer_list<std::string_view> pieces,
                             bool lineEnd) {
  screen_.Locate(row, column);
  screen_.Print(pieces);
  if (lineEnd) {
    screen_.LineEnd();
  }
}

void ConsoleScreens::ScreenBox(int sideRows) {
  line_.assign(1, kTopLeft).append(kFrameInside, kBar).push_back(kTopRight);
  screen_.Print(line_);
  screen_.LineEnd();
  line_.assign(1, kSide).append(kFrameInside, ' ').push_back(kSide);
  for (int row = 0; row < sideRows; ++row) {
    screen_.Print(line_);
    screen_.LineEnd();
  }
  line_.assign(1, kBottomLeft).append(kFrameInside, kBar).push_back(kBottomRight);
  screen_.Print(line_);
  screen_.LineEnd();
}

void ConsoleScreens::ShowStartFrame() {
  screen_.SetColours(kRunForeground, kRunBackground);
  screen_.Cls();
  ScreenBox(11);
}

namespace {

// The texts of the framed rows that hold a configured path, and what a row has
// room for between the frame's sides (columns 3 to 78).
constexpr std::string_view kWorkingBefore = "Working The ";
constexpr std::string_view kWorkingAfter = " First, Please StandBy...";
constexpr std::size_t kRowRoom = 76;
// Room for a path in a row whose other texts take `others` characters.
std::size_t PathRoom(std::size_t others) { return others >= kRowRoom ? 0 : kRowRoom - others; }

}  // namespace

void ConsoleScreens::ShowWorkingLine(std::string_view infoPath) {
  const std::string shown =
      ShortenedPath(infoPath, PathRoom(kWorkingBefore.size() + kWorkingAfter.size()));
  PrintAt(11, 3, {kWorkingBefore, shown, kWorkingAfter});
}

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

void ConsoleScreens::SearchScreen() {
  screen_.Cls();
  ScreenBox(21);
  PrintAt(18, 3, {"Searching, Please Wait . . . ESCape To Abort!"});
}

void ConsoleScreens::UsersProgress(std::string_view usersPath, long recordNumber,
                                   double recordCount) {
  if (usersPath != progress_.usersPath() ||
      std::bit_cast<std::uint64_t>(recordCount) !=
          std::bit_cast<std::uint64_t>(progress_.usersRecordCount())) {
    BeginUsersProgress(usersPath, recordCount);
  }
  UsersProgress(recordNumber);
}

void ConsoleScreens::ShowPrinting(int slot) {
  PrintAt(22, 2, {"Printing : ", PlainNumber(slot, NumberKind::kSingle)});
}

void ConsoleScreens::ShowElapsedTime(double seconds) {
  screen_.Cls();
  PrintAt(10, 3, {"Total Time Elapsed: ", PictureFormat("###,###.##", seconds, NumberKind::kSingle),
                  " Seconds                "});
}

void ConsoleScreens::ShowAbort(Pass pass) {
  screen_.Cls();
  constexpr std::string_view kWhy = "Something Went Wrong? Why Did You Abort?";
  if (pass == Pass::kInfo) {
    PrintAt(3, 3, {kWhy});
    PrintAt(4, 3, {kSupportLine});
  } else {
    screen_.LineEnd();
    screen_.Print(kWhy);
    screen_.LineEnd();
    screen_.Print(kSupportLine);
    screen_.LineEnd();
  }
}

}  // namespace podium
