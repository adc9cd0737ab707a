#pragma once

#include <cstddef>
#include <string_view>

namespace podium {

// Every text of the console screens, shared by the screens (ConsoleScreens,
// PassProgress) and their eager reference, so that a text is changed in one
// place.

// Row 11 of the start frame, around the users-information path.
constexpr std::string_view kWorkingBefore = "Working The ";
constexpr std::string_view kWorkingAfter = " First, Please StandBy...";

// The users-information pass: rows 3 and 2, then 5 to 7.
constexpr std::string_view kInfoRecordLead =
    "Press ESCape To Abort!                     Getting Record: ";
constexpr std::string_view kInfoMemoryLead = "        Memory: ";
constexpr std::string_view kInfoMemoryAfter = "K";
constexpr std::string_view kInfoUserLead = "User      : ";
constexpr std::string_view kMessagesReadLead = "Msgs Read : ";
constexpr std::string_view kMessagesLeftLead = "Msgs Left : ";
constexpr std::string_view kMessagesPicture = "###,###";

// "Comparing : n", at row 5, column 50 in the users-information pass and row
// 6, column 55 in the users pass.
constexpr std::string_view kComparingLead = "Comparing : ";

// The users pass: the texts around the shown users path and free-memory
// figure in row 4, and row 6.
constexpr std::string_view kUsersProgressBefore = "Now Working The ";
constexpr std::string_view kUsersProgressMiddle = " File, Please StandBy -- :";
constexpr std::string_view kUsersProgressAfter = "K Remaining ";
constexpr std::string_view kUsersRecordLead = "Searching Record: ";
constexpr std::string_view kUsersRecordMiddle = " Records Remaining: ";

// A text of our own on the screens: where to find help.
constexpr std::string_view kSupportLine =
    "Need help? Podium's README explains every message and setting.";

// The search screen's row 18, the bulletin's "Printing : n" at row 22, the
// elapsed time at row 10 and the abort screen.
constexpr std::string_view kSearchingText = "Searching, Please Wait . . . ESCape To Abort!";
constexpr std::string_view kPrintingLead = "Printing : ";
constexpr std::string_view kElapsedLead = "Total Time Elapsed: ";
constexpr std::string_view kElapsedPicture = "###,###.##";
constexpr std::string_view kElapsedAfter = " Seconds                ";
constexpr std::string_view kAbortQuestion = "Something Went Wrong? Why Did You Abort?";

// What a framed row has room for between the frame's sides (columns 3 to 78).
constexpr std::size_t kRowRoom = 76;
// The widest free-memory figure a path's fit is decided against: ten digits
// with their blanks, up to 9,999,999,999 KiB (about 9 TiB) available. A fixed
// width, so that the path keeps one form for the whole run however the figure
// moves.
constexpr std::size_t kWidestFreeMemoryText = 12;
// The texts of the users pass's row 4 besides the path and the figure.
constexpr std::size_t kUsersRowOthers =
    kUsersProgressBefore.size() + kUsersProgressMiddle.size() + kUsersProgressAfter.size();

// Room for a path in a framed row whose other texts take `others` characters.
constexpr std::size_t PathRoom(std::size_t others) {
  return others >= kRowRoom ? 0 : kRowRoom - others;
}

}  // namespace podium
