#include "run/console_screens.h"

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

}  // namespace

void ConsoleScreens::PrintAt(int row, int column, std::string_view text, bool lineEnd) {
  screen_.Locate(row, column);
  screen_.Print(text);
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

void ConsoleScreens::StartFrame() {
  screen_.Color(kRunForeground, kRunBackground);
  screen_.Cls();
  ScreenBox(11);
}

void ConsoleScreens::WorkingLine(std::string_view infoPath) {
  line_.assign("Working The ").append(infoPath).append(" First, Please StandBy...");
  PrintAt(11, 3, line_);
}

std::string_view ConsoleScreens::FreeMemoryText() {
  const std::uint64_t kib = memory_.FreeBytes() / 1024;
  if (kib != freeKiB_) {
    freeKiB_ = kib;
    freeKiBText_ = PlainNumber(static_cast<double>(kib), NumberKind::kDouble);
  }
  return freeKiBText_;
}

void ConsoleScreens::InfoHeading(long recordNumber) {
  line_.assign("Press ESCape To Abort!                     Getting Record: ")
      .append(PlainNumber(static_cast<double>(recordNumber), NumberKind::kSingle));
  PrintAt(3, 3, line_);
  line_.assign(kTitleBanner).append("        Memory: ").append(FreeMemoryText()).push_back('K');
  PrintAt(2, 3, line_);
}

void ConsoleScreens::InfoUser(std::string_view name, double messagesRead, double messagesLeft) {
  line_.assign("User      : ").append(name);
  PrintAt(5, 3, line_);
  line_.assign("Msgs Read : ").append(PictureFormat("###,###", messagesRead, NumberKind::kSingle));
  PrintAt(6, 3, line_);
  line_.assign("Msgs Left : ").append(PictureFormat("###,###", messagesLeft, NumberKind::kSingle));
  PrintAt(7, 3, line_);
}

void ConsoleScreens::SearchScreen() {
  screen_.Cls();
  ScreenBox(21);
  PrintAt(18, 3, "Searching, Please Wait . . . ESCape To Abort!");
}

void ConsoleScreens::NameAndCity(const UserRecord& record) {
  line_.assign(record.nameText()).append("  ").append(record.cityText());
  PrintAt(21, 3, line_);
}

void ConsoleScreens::UsersProgress(std::string_view usersPath, long recordNumber, double recordCount) {
  line_.assign("Now Working The ")
      .append(usersPath)
      .append(" File, Please StandBy -- :")
      .append(FreeMemoryText())
      .append("K Remaining ");
  PrintAt(4, 3, line_);
  // Both figures are single precision, as the count is: a count with a fraction
  // (a partial record at the end of the file) shows it in the remaining figure.
  const double number = static_cast<double>(recordNumber);
  line_.assign("Searching Record: ")
      .append(PlainNumber(number, NumberKind::kSingle))
      .append(" Records Remaining: ")
      .append(PlainNumber(ToSingle(recordCount - number), NumberKind::kSingle));
  PrintAt(6, 3, line_, false);
  PrintAt(9, 3, kTitleBanner);
  PrintAt(13, 3, kSupportLine);
}

void ConsoleScreens::ShowComparing(Pass pass, int position) {
  line_.assign("Comparing : ").append(PlainNumber(position, NumberKind::kInteger));
  if (pass == Pass::kInfoPass) {
    PrintAt(5, 50, line_);
  } else {
    PrintAt(6, 55, line_);
  }
}

void ConsoleScreens::ShowPrinting(int slot) {
  line_.assign("Printing : ").append(PlainNumber(slot, NumberKind::kSingle));
  PrintAt(22, 2, line_);
}

void ConsoleScreens::ElapsedTime(double seconds) {
  screen_.Cls();
  line_.assign("Total Time Elapsed: ")
      .append(PictureFormat("###,###.##", seconds, NumberKind::kSingle))
      .append(" Seconds")
      .append(16, ' ');
  PrintAt(10, 3, line_);
}

void ConsoleScreens::AbortScreen(Pass pass) {
  screen_.Cls();
  constexpr std::string_view kWhy = "Something Went Wrong? Why Did You Abort?";
  if (pass == Pass::kInfoPass) {
    PrintAt(3, 3, kWhy);
    PrintAt(4, 3, kSupportLine);
  } else {
    screen_.LineEnd();
    screen_.Print(kWhy);
    screen_.LineEnd();
    screen_.Print(kSupportLine);
    screen_.LineEnd();
  }
}

}  // namespace podium
