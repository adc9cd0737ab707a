#include "run/console_screens.h"

#include <algorithm>

#include "bulletin/number_text.h"
#include "bulletin/picture_format.h"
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

constexpr std::string_view kMessagesPicture = "###,###";

// Progress calls between two flushes: a few hundred records, some microseconds,
// far below the time between two frames a terminal is sent.
constexpr int kCallsPerFlush = 4096;
// The gauge is asked once in this many calls that show the figure; it refreshes
// itself only a few times a second anyway, and asking reads the clock.
constexpr int kCallsPerMemoryCheck = 64;

// Two lengths as one layout; every length here is far below 2^32.
std::int64_t Layout(std::size_t first, int second) {
  return static_cast<std::int64_t>(first) << 32 | static_cast<std::uint32_t>(second);
}

}  // namespace

ConsoleScreens::ConsoleScreens(Screen& screen, MemoryGauge& memory)
    : screen_(screen), memory_(memory), messagesShape_(ReadPicture(kMessagesPicture)) {}

bool ConsoleScreens::Admit(Line line, std::int64_t layout) {
  LineState& state = State(line);
  const bool now = !state.written;
  if (now || (state.waiting && state.layout != layout)) {
    Flush();
  }
  state.layout = layout;
  state.lastCall = ++calls_;
  return now;
}

void ConsoleScreens::Settle(Line line, bool now) {
  LineState& state = State(line);
  if (now) {
    Write(line);
    state.written = true;
    return;
  }
  state.waiting = true;
  if (++callsSinceFlush_ >= kCallsPerFlush) {
    Flush();
  }
}

void ConsoleScreens::Flush() {
  std::array<Line, kLineCount> waiting{};
  std::size_t count = 0;
  for (std::size_t i = 0; i < kLineCount; ++i) {
    if (lines_[i].waiting) {
      waiting[count++] = static_cast<Line>(i);
    }
  }
  std::sort(waiting.begin(), waiting.begin() + static_cast<std::ptrdiff_t>(count),
            [this](Line a, Line b) { return State(a).lastCall < State(b).lastCall; });
  for (std::size_t i = 0; i < count; ++i) {
    Write(waiting[i]);
    State(waiting[i]).waiting = false;
  }
  callsSinceFlush_ = 0;
}

void ConsoleScreens::Write(Line line) {
  switch (line) {
    case Line::kInfoRecord:
      PrintAt(3, 3,
              {"Press ESCape To Abort!                     Getting Record: ",
               PlainNumber(static_cast<double>(infoRecord_), NumberKind::kSingle)});
      return;
    case Line::kInfoMemory:
      PrintAt(2, 3,
              {kTitleBanner, "        Memory: ",
               PlainNumber(static_cast<double>(infoKiB_), NumberKind::kDouble), "K"});
      return;
    case Line::kInfoName:
      PrintAt(5, 3, {"User      : ", infoName_});
      return;
    case Line::kInfoRead:
      PrintAt(6, 3,
              {"Msgs Read : ", PictureFormat(kMessagesPicture, infoRead_, NumberKind::kSingle)});
      return;
    case Line::kInfoLeft:
      PrintAt(7, 3,
              {"Msgs Left : ", PictureFormat(kMessagesPicture, infoLeft_, NumberKind::kSingle)});
      return;
    case Line::kInfoComparing:
      PrintAt(5, 50, {"Comparing : ", PlainNumber(infoPosition_, NumberKind::kInteger)});
      return;
    case Line::kUsersName:
      PrintAt(21, 3, {usersRecord_.nameText(), "  ", usersRecord_.cityText()});
      return;
    case Line::kUsersWorking:
      PrintAt(4, 3,
              {"Now Working The ", usersPath_, " File, Please StandBy -- :",
               PlainNumber(static_cast<double>(usersKiB_), NumberKind::kDouble), "K Remaining "});
      return;
    case Line::kUsersCounts:
      PrintAt(6, 3,
              {"Searching Record: ",
               PlainNumber(static_cast<double>(usersNumber_), NumberKind::kSingle),
               " Records Remaining: ", PlainNumber(usersRemaining_, NumberKind::kSingle)},
              false);
      return;
    case Line::kUsersBanner:
      PrintAt(9, 3, {kTitleBanner});
      return;
    case Line::kUsersSupport:
      PrintAt(13, 3, {kSupportLine});
      return;
    case Line::kUsersComparing:
      PrintAt(6, 55, {"Comparing : ", PlainNumber(usersPosition_, NumberKind::kInteger)});
      return;
  }
}

void ConsoleScreens::PrintAt(int row, int column, std::initializer_list<std::string_view> pieces,
                             bool lineEnd) {
  screen_.Locate(row, column);
  screen_.Print(pieces);
  if (lineEnd) {
    screen_.LineEnd();
  }
}

void ConsoleScreens::Cls() {
  Flush();
  screen_.Cls();
  for (LineState& state : lines_) {
    state.written = false;
  }
}

void ConsoleScreens::ScreenBox(int sideRows) {
  Flush();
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

void ConsoleScreens::StartFrame() {
  Flush();
  screen_.Color(kRunForeground, kRunBackground);
  Cls();
  ScreenBox(11);
}

void ConsoleScreens::WorkingLine(std::string_view infoPath) {
  Flush();
  PrintAt(11, 3, {"Working The ", infoPath, " First, Please StandBy..."});
}

std::uint64_t ConsoleScreens::FreeKiB() {
  if (callsUntilMemoryCheck_ > 0) {
    --callsUntilMemoryCheck_;
    return freeKiB_;
  }
  callsUntilMemoryCheck_ = kCallsPerMemoryCheck - 1;
  const std::uint64_t kib = memory_.FreeBytes() / 1024;
  if (kib != freeKiB_) {
    freeKiB_ = kib;
    freeKiBLength_ = NumberTextLength(static_cast<double>(kib), NumberKind::kDouble);
  }
  return freeKiB_;
}

int ConsoleScreens::ComparingLength(int position) {
  if (position != comparingPosition_) {
    comparingPosition_ = position;
    comparingLength_ = NumberTextLength(position, NumberKind::kInteger);
  }
  return comparingLength_;
}

void ConsoleScreens::InfoHeading(long recordNumber) {
  const double number = static_cast<double>(recordNumber);
  bool now = Admit(Line::kInfoRecord, NumberTextLength(number, NumberKind::kSingle));
  infoRecord_ = recordNumber;
  Settle(Line::kInfoRecord, now);

  const std::uint64_t kib = FreeKiB();
  now = Admit(Line::kInfoMemory, freeKiBLength_);
  infoKiB_ = kib;
  Settle(Line::kInfoMemory, now);
}

void ConsoleScreens::InfoUser(std::string_view name, double messagesRead, double messagesLeft) {
  bool now = Admit(Line::kInfoName, static_cast<std::int64_t>(name.size()));
  infoName_.assign(name);
  Settle(Line::kInfoName, now);

  now = Admit(Line::kInfoRead, PictureWidth(messagesShape_, messagesRead, NumberKind::kSingle));
  infoRead_ = messagesRead;
  Settle(Line::kInfoRead, now);

  now = Admit(Line::kInfoLeft, PictureWidth(messagesShape_, messagesLeft, NumberKind::kSingle));
  infoLeft_ = messagesLeft;
  Settle(Line::kInfoLeft, now);
}

void ConsoleScreens::SearchScreen() {
  Cls();
  ScreenBox(21);
  PrintAt(18, 3, {"Searching, Please Wait . . . ESCape To Abort!"});
}

void ConsoleScreens::NameAndCity(const UserRecord& record) {
  const bool now = Admit(Line::kUsersName, 0);
  usersRecord_.name = record.name;
  usersRecord_.city = record.city;
  Settle(Line::kUsersName, now);
}

void ConsoleScreens::UsersProgress(std::string_view usersPath, long recordNumber,
                                   double recordCount) {
  const std::uint64_t kib = FreeKiB();
  bool now = Admit(Line::kUsersWorking, Layout(usersPath.size(), freeKiBLength_));
  usersPath_ = usersPath;
  usersKiB_ = kib;
  Settle(Line::kUsersWorking, now);

  // Both figures are single precision, as the count is: a count with a fraction
  // (a partial record at the end of the file) shows it in the remaining figure.
  const double number = static_cast<double>(recordNumber);
  const double remaining = ToSingle(recordCount - number);
  now = Admit(Line::kUsersCounts,
              Layout(static_cast<std::size_t>(NumberTextLength(number, NumberKind::kSingle)),
                     NumberTextLength(remaining, NumberKind::kSingle)));
  usersNumber_ = recordNumber;
  usersRemaining_ = remaining;
  Settle(Line::kUsersCounts, now);

  Settle(Line::kUsersBanner, Admit(Line::kUsersBanner, 0));
  Settle(Line::kUsersSupport, Admit(Line::kUsersSupport, 0));
}

void ConsoleScreens::ShowComparing(Pass pass, int position) {
  const std::int64_t layout = ComparingLength(position);
  if (pass == Pass::kInfoPass) {
    const bool now = Admit(Line::kInfoComparing, layout);
    infoPosition_ = position;
    Settle(Line::kInfoComparing, now);
  } else {
    const bool now = Admit(Line::kUsersComparing, layout);
    usersPosition_ = position;
    Settle(Line::kUsersComparing, now);
  }
}

void ConsoleScreens::ShowPrinting(int slot) {
  Flush();
  PrintAt(22, 2, {"Printing : ", PlainNumber(slot, NumberKind::kSingle)});
}

void ConsoleScreens::ElapsedTime(double seconds) {
  Cls();
  PrintAt(10, 3,
          {"Total Time Elapsed: ", PictureFormat("###,###.##", seconds, NumberKind::kSingle),
           " Seconds                "});
}

void ConsoleScreens::AbortScreen(Pass pass) {
  Cls();
  constexpr std::string_view kWhy = "Something Went Wrong? Why Did You Abort?";
  if (pass == Pass::kInfoPass) {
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
