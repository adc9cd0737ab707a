#include "run/testing/eager_console_screens.h"

#include <algorithm>
#include <array>
#include <string>

#include "bbsdata/proper_case_name.h"
#include "numbers/number_text.h"
#include "numbers/picture_format.h"
#include "platform/title_banner.h"
#include "run/screen_texts.h"
#include "run/shortened_path.h"

namespace podium {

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
  PrintAt(screen_, 3, 3, {kInfoRecordLead, recordText_});
  PrintAt(screen_, 2, 3, {kTitleBanner, kInfoMemoryLead, FreeMemoryText(), kInfoMemoryAfter});
}

void EagerConsoleScreens::ShowInfoUser(std::string_view name, double messagesRead,
                                       double messagesLeft) {
  std::string shown(name);
  ProperCaseName(shown);
  PrintAt(screen_, 5, 3, {kInfoUserLead, shown});
  PrintAt(screen_, 6, 3,
          {kMessagesReadLead, PictureFormat(kMessagesPicture, messagesRead, NumberKind::kSingle)});
  PrintAt(screen_, 7, 3,
          {kMessagesLeftLead, PictureFormat(kMessagesPicture, messagesLeft, NumberKind::kSingle)});
}

void EagerConsoleScreens::ShowNameAndCity(const UserRecord& record) {
  std::array<char, layout::kNameWidth> name = record.name;
  ProperCaseName(name);
  PrintAt(screen_, 21, 3, {{name.data(), name.size()}, "  ", record.cityText()});
}

void EagerConsoleScreens::UsersProgress(std::string_view usersPath, long recordNumber,
                                        double recordCount) {
  const std::string_view freeMemory = FreeMemoryText();
  // Only a figure beyond the widest (a machine with more free memory than that)
  // makes the path shorter still, so the row never runs past the frame.
  const std::size_t room =
      PathRoom(kUsersRowOthers + std::max(freeMemory.size(), kWidestFreeMemoryText));
  if (usersPath != usersPathGiven_ || room != usersPathRoom_) {
    usersPathGiven_.assign(usersPath);
    usersPathRoom_ = room;
    usersPathShown_ = ShortenedPath(usersPath, room);
  }
  PrintAt(screen_, 4, 3,
          {kUsersProgressBefore, usersPathShown_, kUsersProgressMiddle, freeMemory,
           kUsersProgressAfter});
  // Both figures are single precision, as the count is: a count with a fraction
  // (a partial record at the end of the file) shows it in the remaining figure.
  const double number = static_cast<double>(recordNumber);
  AssignPlainNumber(recordText_, number, NumberKind::kSingle);
  AssignPlainNumber(remainingText_, ToSingle(recordCount - number), NumberKind::kSingle);
  PrintAt(screen_, 6, 3, {kUsersRecordLead, recordText_, kUsersRecordMiddle, remainingText_},
          kStayOnRow);
  PrintAt(screen_, 9, 3, {kTitleBanner});
  PrintAt(screen_, 13, 3, {kSupportLine});
}

void EagerConsoleScreens::ShowComparing(Pass pass, int position) {
  // Every insertion of a run shows the same position: make its text once.
  if (position != comparingPosition_) {
    comparingPosition_ = position;
    AssignPlainNumber(comparingText_, position, NumberKind::kInteger);
  }
  if (pass == Pass::kInfo) {
    PrintAt(screen_, 5, 50, {kComparingLead, comparingText_});
  } else {
    PrintAt(screen_, 6, 55, {kComparingLead, comparingText_});
  }
}

}  // namespace podium
