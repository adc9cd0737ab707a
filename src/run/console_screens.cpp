#include "run/console_screens.h"

#include <algorithm>
#include <cstring>

#include "numbers/number_text.h"
#include "numbers/picture_format.h"
#include "run/shortened_path.h"
#include "run/title_banner.h"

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
    : screen_(screen), memory_(memory), previousRenderer_(screen.fieldRenderer()) {
  screen_.SetFieldRenderer(&renderer_);
}

ConsoleScreens::~ConsoleScreens() { screen_.SetFieldRenderer(previousRenderer_); }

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
constexpr std::size_t kUsersRowOthers =
    kUsersProgressBefore.size() + kUsersProgressMiddle.size() + kUsersProgressAfter.size();
constexpr std::size_t kRowRoom = 76;
// The widest free-memory figure a path's fit is decided against: ten digits
// with their blanks, up to 9,999,999,999 KiB (about 9 TiB) available. A fixed
// width, so that the path keeps one form for the whole run however the figure
// moves.
constexpr std::size_t kWidestFreeMemoryText = 12;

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

FieldValue Figures(double first, double second = 0) {
  FieldValue value;
  value.first = first;
  value.second = second;
  return value;
}

FieldValue Words(std::string_view text, double first = 0) {
  FieldValue value;
  value.first = first;
  value.text = text;
  return value;
}

}  // namespace

double ConsoleScreens::FreeKiB() {
  if (--linesUntilMemoryCheck_ > 0) {
    return freeKiB_;
  }
  linesUntilMemoryCheck_ = kLinesPerMemoryCheck;
  freeKiB_ = static_cast<double>(memory_.FreeBytes() / 1024);
  return freeKiB_;
}

void ConsoleScreens::ShowInfoHeading(long recordNumber) {
  Field(kInfoRecordField, 3, 3, Figures(static_cast<double>(recordNumber)));
  Field(kInfoMemoryField, 2, 3, Figures(FreeKiB()));
}

void ConsoleScreens::ShowInfoUser(std::string_view name, double messagesRead, double messagesLeft) {
  Field(kInfoUserField, 5, 3, Words(name));
  Field(kMessagesReadField, 6, 3, Figures(messagesRead));
  Field(kMessagesLeftField, 7, 3, Figures(messagesLeft));
}

void ConsoleScreens::SearchScreen() {
  screen_.Cls();
  ScreenBox(21);
  PrintAt(18, 3, {"Searching, Please Wait . . . ESCape To Abort!"});
}

void ConsoleScreens::ShowNameAndCity(const UserRecord& record) {
  // Both fields whole, as wide as the file keeps them.
  char* out = nameAndCity_.data();
  std::memcpy(out, record.name.data(), sizeof record.name);
  out[sizeof record.name] = ' ';
  out[sizeof record.name + 1] = ' ';
  std::memcpy(out + sizeof record.name + 2, record.city.data(), sizeof record.city);
  Field(kNameAndCityField, 21, 3, Words({nameAndCity_.data(), nameAndCity_.size()}));
}

void ConsoleScreens::UsersProgress(std::string_view usersPath, long recordNumber, double recordCount) {
  const double freeKiB = FreeKiB();
  if (usersPath != usersPathGiven_ || freeKiB != usersPathKiB_) {
    // Only a figure beyond the widest (a machine with more free memory than
    // that) makes the path shorter still, so the row never runs past the frame.
    const std::size_t figure = NumberToText(freeKiB, NumberKind::kDouble).size() + 1;
    const std::size_t room = PathRoom(kUsersRowOthers + std::max(figure, kWidestFreeMemoryText));
    if (usersPath != usersPathGiven_ || room != usersPathRoom_) {
      usersPathGiven_.assign(usersPath);
      usersPathRoom_ = room;
      usersPathShown_ = ShortenedPath(usersPath, room);
    }
    usersPathKiB_ = freeKiB;
  }
  Field(kUsersMemoryField, 4, 3, Words(usersPathShown_, freeKiB));
  // Both figures are single precision, as the count is: a count with a fraction
  // (a partial record at the end of the file) shows it in the remaining figure.
  const double number = static_cast<double>(recordNumber);
  Field(kUsersRecordField, 6, 3, Figures(number, ToSingle(recordCount - number)),
        kStayOnRow);
  Field(kBannerField, 9, 3, FieldValue{});
  Field(kSupportField, 13, 3, FieldValue{});
}

void ConsoleScreens::ShowComparing(Pass pass, int position) {
  if (pass == Pass::kInfo) {
    Field(kComparingField, 5, 50, Figures(position));
  } else {
    Field(kComparingField, 6, 55, Figures(position));
  }
}

void ConsoleScreens::ShowPrinting(int slot) {
  Field(kPrintingField, 22, 2, Figures(slot));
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
