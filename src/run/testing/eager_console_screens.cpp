#include "run/testing/eager_console_screens.h"

#include <algorithm>
#include <array>
#include <string>

#include "bbsdata/proper_case_name.h"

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

void EagerConsoleScreens::PrintAt(int row, int column, std::initializer_list<std::string_view> pieces,
                             bool lineEnd) {
  screen_.Locate(row, column);
  screen_.Print(pieces);
  if (lineEnd) {
    screen_.LineEnd();
  }
}

void EagerConsoleScreens::ScreenBox(int sideRows) {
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

void EagerConsoleScreens::ShowStartFrame() {
  screen_.SetColours(kRunForeground, kRunBackground);
  screen_.Cls();
  ScreenBox(11);
}

namespace {

// The texts of the framed rows that hold a configured path, and what a row has
// room for between the frame's sides (columns 3 to 78).
constexpr std::string_view kWorkingBefore = "Working The ";
constexpr std::string_view kWorkingAfter = " First, Please StandBy...";
constexpr std::string_view kUsersBefore = "Now Working The ";
constexpr std::string_view kUsersMiddle = " File, Please StandBy -- :";
constexpr std::string_view kUsersAfter = "K Remaining ";
constexpr std::size_t kRowRoom = 76;
// The widest free-memory figure a path's fit is decided against: ten digits
// with their blanks, up to 9,999,999,999 KiB (about 9 TiB) available. A fixed
// width, so that the path keeps one form for the whole run however the figure
// moves.
constexpr std::size_t kWidestFreeMemoryText = 12;

// Room for a path in a row whose other texts take `others` characters.
std::size_t PathRoom(std::size_t others) { return others >= kRowRoom ? 0 : kRowRoom - others; }

}  // namespace

void EagerConsoleScreens::ShowWorkingLine(std::string_view infoPath) {
  const std::string shown =
      ShortenedPath(infoPath, PathRoom(kWorkingBefore.size() + kWorkingAfter.size()));
  PrintAt(11, 3, {kWorkingBefore, shown, kWorkingAfter});
}

namespace {

// How many progress lines show the same free-memory figure before the gauge is
// asked again: the figure moves slowly and asking costs more than a line.
constexpr int kLinesPerMemoryCheck = 64;

// PlainNumber into `text`, reusing its storage.
void AssignPlainNumber(std::string& text, double value, NumberKind kind) {
  AssignNumberText(text, value, kind);
  text.push_back(' ');
}

}  // namespace

std::string_view EagerConsoleScreens::FreeMemoryText() {
  if (--linesUntilMemoryCheck_ > 0) {
    return freeKiBText_;
  }
  linesUntilMemoryCheck_ = kLinesPerMemoryCheck;
  const std::uint64_t kib = memory_.FreeBytes() / 1024;
  if (kib != freeKiB_) {
    freeKiB_ = kib;
    AssignPlainNumber(freeKiBText_, static_cast<double>(kib), NumberKind::kDouble);
  }
  return freeKiBText_;
}

void EagerConsoleScreens::ShowInfoHeading(long recordNumber) {
  AssignPlainNumber(recordText_, static_cast<double>(recordNumber), NumberKind::kSingle);
  PrintAt(3, 3, {"Press ESCape To Abort!                     Getting Record: ", recordText_});
  PrintAt(2, 3, {kTitleBanner, "        Memory: ", FreeMemoryText(), "K"});
}

void EagerConsoleScreens::ShowInfoUser(std::string_view name, double messagesRead, double messagesLeft) {
  std::string shown(name);
  ProperCaseName(shown);
  PrintAt(5, 3, {"User      : ", shown});
  PrintAt(6, 3, {"Msgs Read : ", PictureFormat("###,###", messagesRead, NumberKind::kSingle)});
  PrintAt(7, 3, {"Msgs Left : ", PictureFormat("###,###", messagesLeft, NumberKind::kSingle)});
}

void EagerConsoleScreens::SearchScreen() {
  screen_.Cls();
  ScreenBox(21);
  PrintAt(18, 3, {"Searching, Please Wait . . . ESCape To Abort!"});
}

void EagerConsoleScreens::ShowNameAndCity(const UserRecord& record) {
  std::array<char, layout::kNameWidth> name = record.name;
  ProperCaseName(name);
  PrintAt(21, 3, {{name.data(), name.size()}, "  ", record.cityText()});
}

void EagerConsoleScreens::UsersProgress(std::string_view usersPath, long recordNumber, double recordCount) {
  const std::string_view freeMemory = FreeMemoryText();
  // Only a figure beyond the widest (a machine with more free memory than that)
  // makes the path shorter still, so the row never runs past the frame.
  const std::size_t room =
      PathRoom(kUsersBefore.size() + kUsersMiddle.size() + kUsersAfter.size() +
               std::max(freeMemory.size(), kWidestFreeMemoryText));
  if (usersPath != usersPathGiven_ || room != usersPathRoom_) {
    usersPathGiven_.assign(usersPath);
    usersPathRoom_ = room;
    usersPathShown_ = ShortenedPath(usersPath, room);
  }
  PrintAt(4, 3, {kUsersBefore, usersPathShown_, kUsersMiddle, freeMemory, kUsersAfter});
  // Both figures are single precision, as the count is: a count with a fraction
  // (a partial record at the end of the file) shows it in the remaining figure.
  const double number = static_cast<double>(recordNumber);
  AssignPlainNumber(recordText_, number, NumberKind::kSingle);
  AssignPlainNumber(remainingText_, ToSingle(recordCount - number), NumberKind::kSingle);
  PrintAt(6, 3, {"Searching Record: ", recordText_, " Records Remaining: ", remainingText_},
          kStayOnRow);
  PrintAt(9, 3, {kTitleBanner});
  PrintAt(13, 3, {kSupportLine});
}

void EagerConsoleScreens::ShowComparing(Pass pass, int position) {
  // Every insertion of a run shows the same position: make its text once.
  if (position != comparingPosition_) {
    comparingPosition_ = position;
    AssignPlainNumber(comparingText_, position, NumberKind::kInteger);
  }
  if (pass == Pass::kInfo) {
    PrintAt(5, 50, {"Comparing : ", comparingText_});
  } else {
    PrintAt(6, 55, {"Comparing : ", comparingText_});
  }
}

void EagerConsoleScreens::ShowPrinting(int slot) {
  PrintAt(22, 2, {"Printing : ", PlainNumber(slot, NumberKind::kSingle)});
}

void EagerConsoleScreens::ShowElapsedTime(double seconds) {
  screen_.Cls();
  PrintAt(10, 3, {"Total Time Elapsed: ", PictureFormat("###,###.##", seconds, NumberKind::kSingle),
                  " Seconds                "});
}

void EagerConsoleScreens::ShowAbort(Pass pass) {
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
