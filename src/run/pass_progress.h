#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "bbsdata/user_record.h"
#include "platform/screen.h"
#include "run/screen_texts.h"

namespace podium {

// The progress lines both passes write for every record, kept as the latest
// values a record gave them: the record number, the name (and city), the
// message counts, the Comparing position, the free-memory figure. Names come
// as stored and show in display form (ProperCaseName), made when drawn. A record
// costs a few stores; the lines become text only when the screen asks for them
// (see ScreenSource), each exactly as writing it at once has always made it:
// plain numbers (single precision for record numbers and message counts, with
// their trailing blank), "###,###" message counts.
//
// A write whose text may be shorter than its line's pending one is told from
// its value, without making its text: a whole number below its kind's exponent
// form keeps its text's length while its digit count stays (record numbers
// grow, remaining counts shrink, so each crosses a digit count rarely); a
// "###,###" count of 0 to 999,999 is always 7 wide. Only other values have
// their texts' lengths worked out, and what they throw is thrown at the write.
// Against the screen fields that measured and copied every value (with their
// observer notice, the users path compare and the remaining count's rounding
// per record), this took a whole run from 1.164e9 to 0.688e9 instructions
// (1,000,000 records in each file, top count 50).
class PassProgress final : public ScreenSource {
 public:
  PassProgress();

  // Row 3, "Getting Record: n", and row 2, the banner and "Memory: nK".
  void InfoHeading(long recordNumber) {
    if (recordNumber < infoRecordLow_ || recordNumber >= infoRecordHigh_) [[unlikely]] {
      NewInfoHeading(recordNumber);
    }
    infoRecord_ = recordNumber;
    stamps_[kInfoHeadingLine] = NextWrite();
  }
  // Rows 5 to 7: the name and both message counts, in that order; a count that
  // cannot be shown throws with the lines before it written.
  void InfoUser(std::string_view name, double messagesRead, double messagesLeft) {
    // A stored name, as wide as the one before it, is copied at its fixed
    // width: 8.4% fewer instructions in a whole run than asking the string to
    // take any name (0.616e9 instead of 0.673e9, 1,000,000 records in each file).
    if (name.size() == kNameWidth && infoName_.size() == kNameWidth) {
      std::memcpy(infoName_.data(), name.data(), kNameWidth);
    } else {
      NewInfoName(name);
    }
    stamps_[kInfoNameLine] = NextWrite();
    Count(kMessagesRead, kInfoReadLine, messagesRead);
    Count(kMessagesLeft, kInfoLeftLine, messagesLeft);
  }
  // "Comparing : n" at row 5, column 50 in the users-information pass, row 6,
  // column 55 in the users pass.
  void Comparing(bool usersPass, int position) {
    const int which = usersPass ? 1 : 0;
    if (position != comparing_[which].position) [[unlikely]] {
      NewComparing(which, position);
    }
    stamps_[usersPass ? kUsersComparingLine : kInfoComparingLine] = NextWrite();
  }
  // Row 21: the name, two blanks and the city, both as wide as the file keeps them.
  void NameAndCity(const UserRecord& record) {
    std::memcpy(nameAndCity_.data(), record.name.data(), sizeof record.name);
    std::memcpy(nameAndCity_.data() + sizeof record.name + 2, record.city.data(),
                sizeof record.city);
    stamps_[kNameAndCityLine] = NextWrite();
  }
  // The free-memory figure in KiB that the heading and the users progress
  // show from their next writes on.
  void SetFreeKiB(double freeKiB);
  // What the users pass's progress shows whatever the record: the Users path
  // (fitted into row 4 here) and the file's record count.
  void BeginUsersPass(std::string_view usersPath, double recordCount);
  // Row 4, the path and "nK Remaining", row 6, "Searching Record: n Records
  // Remaining: n" (the cursor stays behind it), and rows 9 and 13, the banner
  // and the help line.
  void UsersProgress(long recordNumber) {
    if (recordNumber < usersRecordLow_ || recordNumber >= usersRecordHigh_) [[unlikely]] {
      NewUsersProgress(recordNumber);
    }
    usersRecord_ = recordNumber;
    stamps_[kUsersProgressLine] = NextWrite();
  }
  std::string_view usersPath() const { return usersPathGiven_; }
  double usersRecordCount() const { return usersRecordCount_; }

 private:
  enum Line : int {
    kInfoHeadingLine,
    kInfoNameLine,
    kInfoReadLine,
    kInfoLeftLine,
    kInfoComparingLine,
    kNameAndCityLine,
    kUsersComparingLine,
    kUsersProgressLine,
    kLineCount
  };
  enum CountKind : int { kMessagesRead, kMessagesLeft };
  static constexpr std::size_t kNameWidth = layout::kInfoNameWidth;

  // A "###,###" count.
  struct CountLine {
    double value = 0;
    int length = 0;
    bool fills = false;  // 0 to 999,999 and whole: 7 wide, as every other such count
  };
  struct ComparingLine {
    int position = -1;
    int length = 0;
  };

  // Every count from +0 up to 999,999, fractions too (the picture rounds them
  // to whole), fills the picture without its mark. As bits, +0 to 999,999 are
  // the smallest doubles: one comparison tells them from -0, NaN and the rest.
  // Against also asking for a whole number, this saves 3.8% of a whole run's
  // instructions (0.618e9 instead of 0.642e9, 1,000,000 records in each file).
  static bool FillsPicture(double value) {
    return std::bit_cast<std::uint64_t>(value) <= std::bit_cast<std::uint64_t>(999999.0);
  }
  void Count(int kind, Line line, double value) {
    CountLine& count = counts_[static_cast<std::size_t>(kind)];
    if (!(count.fills && FillsPicture(value))) [[unlikely]] {
      NewCount(count, line, value);
    }
    count.value = value;
    stamps_[line] = NextWrite();
  }

  bool LinePending(Line line) const { return Pending(stamps_[line]); }
  void NewInfoHeading(long recordNumber);
  void NewInfoName(std::string_view name);
  void NewCount(CountLine& count, Line line, double value);
  void NewComparing(int which, int position);
  void NewUsersProgress(long recordNumber);
  void Draw(const ScreenPen& pen, std::uint64_t since) override;
  void DrawLine(const ScreenPen& pen, Line line);

  std::array<std::uint64_t, kLineCount> stamps_{};
  double freeKiB_ = 0;

  long infoRecord_ = 0;
  // Record numbers from low up to high show a text as long as infoRecord_'s,
  // with the figure infoKiB_ (none when the figure changed).
  long infoRecordLow_ = 0;
  long infoRecordHigh_ = 0;
  int infoRecordLength_ = 0;
  double infoKiB_ = -1;
  int infoKiBLength_ = 0;

  std::string infoName_;
  std::array<CountLine, 2> counts_{};
  std::array<ComparingLine, 2> comparing_{};
  std::array<char, layout::kNameWidth + 2 + layout::kCityWidth> nameAndCity_{};

  std::string usersPathGiven_;
  double usersRecordCount_ = 0;
  std::size_t usersPathRoom_ = 0;
  std::string usersPathShown_;
  long usersRecord_ = 0;
  long usersRecordLow_ = 0;
  long usersRecordHigh_ = 0;
  double usersKiB_ = -1;
  int usersPathRowLength_ = 0;
  int usersRecordRowLength_ = 0;

  std::string text_;
};

}  // namespace podium
