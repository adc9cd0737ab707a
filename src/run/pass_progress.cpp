#include "run/pass_progress.h"

#include <algorithm>
#include <climits>
#include <span>

#include "bbsdata/proper_case_name.h"
#include "numbers/digit_string.h"
#include "numbers/number_text.h"
#include "numbers/picture_format.h"
#include "platform/title_banner.h"
#include "run/shortened_path.h"

namespace podium {

namespace {

int Size(std::string_view text) { return static_cast<int>(text.size()); }

// A number on its own: its text and one blank.
int PlainLength(double value, NumberKind kind) {
  return static_cast<int>(NumberToText(value, kind).size()) + 1;
}

int PictureLength(double value) {
  return static_cast<int>(PictureFormat(kMessagesPicture, value, NumberKind::kSingle).size());
}

// 10 to the power of `digits`, for up to 18 digits.
long TenToThe(int digits) {
  long power = 1;
  for (int i = 0; i < digits; ++i) {
    power *= 10;
  }
  return power;
}

int Digits(long whole) { return WholeDigitCount(static_cast<std::uint64_t>(whole)); }

// The single-precision record numbers whose plain numbers are as long as that
// of `number`, from `number` up to (not including) the returned one: those
// with as many digits, below the exponent form. `number` itself if it is not
// such a number.
long SameLengthRecordsEnd(long number) {
  constexpr long kExponentForm = 10000000;  // single precision's from 10^7 up
  if (number < 0 || number >= kExponentForm) {
    return number;
  }
  return std::min(TenToThe(Digits(number)), kExponentForm);
}

}  // namespace

PassProgress::PassProgress() {
  infoName_.assign(kNameWidth, ' ');
  nameAndCity_.fill(' ');
}

void PassProgress::SetFreeKiB(double freeKiB) {
  freeKiB_ = freeKiB;
  // A line's next write works its figure's length out.
  if (freeKiB != infoKiB_) {
    infoRecordHigh_ = LONG_MIN;
  }
  if (freeKiB != usersKiB_) {
    usersRecordHigh_ = LONG_MIN;
  }
}

void PassProgress::NewInfoHeading(long recordNumber) {
  const double freeKiB = freeKiB_;
  const int recordLength = PlainLength(static_cast<double>(recordNumber), NumberKind::kSingle);
  const int kibLength =
      freeKiB == infoKiB_ ? infoKiBLength_ : PlainLength(freeKiB, NumberKind::kDouble);
  if (LinePending(kInfoHeadingLine) &&
      (recordLength < infoRecordLength_ || kibLength < infoKiBLength_)) {
    DrawNow();
  }
  infoRecordLow_ = recordNumber;
  infoRecordHigh_ = SameLengthRecordsEnd(recordNumber);
  infoRecordLength_ = recordLength;
  infoKiB_ = freeKiB;
  infoKiBLength_ = kibLength;
}

void PassProgress::NewInfoName(std::string_view name) {
  if (LinePending(kInfoNameLine) && name.size() < infoName_.size()) {
    DrawNow();
  }
  infoName_.assign(name);
}

void PassProgress::NewCount(CountLine& count, Line line, double value) {
  // Throws before anything changes, as the write at once would.
  const int length = PictureLength(value);
  if (LinePending(line) && length < count.length) {
    DrawNow();
  }
  count.length = length;
  count.fills = FillsPicture(value);
}

void PassProgress::NewComparing(int which, int position) {
  ComparingLine& comparing = comparing_[static_cast<std::size_t>(which)];
  const int length = PlainLength(position, NumberKind::kInteger);
  if (LinePending(which == 0 ? kInfoComparingLine : kUsersComparingLine) &&
      length < comparing.length) {
    DrawNow();
  }
  comparing.position = position;
  comparing.length = length;
}

void PassProgress::BeginUsersPass(std::string_view usersPath, double recordCount) {
  // The pending progress shows the path and count it was written with.
  DrawNow();
  usersPathGiven_.assign(usersPath);
  usersRecordCount_ = recordCount;
  usersPathRoom_ = SIZE_MAX;
  usersKiB_ = -1;
  usersRecordHigh_ = LONG_MIN;
}

void PassProgress::NewUsersProgress(long recordNumber) {
  const double freeKiB = freeKiB_;
  const bool pending = LinePending(kUsersProgressLine);
  if (freeKiB != usersKiB_) {
    // Only a figure beyond the widest (a machine with more free memory than
    // that) makes the path shorter still, so the row never runs past the frame.
    const std::size_t figure = NumberToText(freeKiB, NumberKind::kDouble).size() + 1;
    const std::size_t others = kUsersRowOthers + std::max(figure, kWidestFreeMemoryText);
    const std::size_t room = PathRoom(others);
    if (room != usersPathRoom_) {
      if (pending) {
        DrawNow();
      }
      usersPathRoom_ = room;
      usersPathShown_ = ShortenedPath(usersPathGiven_, room);
    }
  }
  const double number = static_cast<double>(recordNumber);
  const double remaining = ToSingle(usersRecordCount_ - number);
  const int pathRowLength = Size(kUsersProgressBefore) + Size(usersPathShown_) +
                            Size(kUsersProgressMiddle) + PlainLength(freeKiB, NumberKind::kDouble) +
                            Size(kUsersProgressAfter);
  const int recordRowLength = Size(kUsersRecordLead) + PlainLength(number, NumberKind::kSingle) +
                              Size(kUsersRecordMiddle) +
                              PlainLength(remaining, NumberKind::kSingle);
  if (LinePending(kUsersProgressLine) &&
      (pathRowLength < usersPathRowLength_ || recordRowLength < usersRecordRowLength_)) {
    DrawNow();
  }
  usersKiB_ = freeKiB;
  usersPathRowLength_ = pathRowLength;
  usersRecordRowLength_ = recordRowLength;
  // The next records keep both figures' digit counts, and so the row's length,
  // until the record number gains a digit or the remaining count loses one.
  // That holds for whole counts below the exponent form, up to the count
  // itself; every other record is worked out as this one.
  usersRecordLow_ = recordNumber;
  usersRecordHigh_ = recordNumber;
  const double count = usersRecordCount_;
  if (count < 1e7 && count == static_cast<double>(static_cast<long>(count)) && recordNumber >= 0 &&
      number <= count) {
    const long whole = static_cast<long>(count);
    const int remainingDigits = Digits(whole - recordNumber);
    const long lastSameRemaining =
        remainingDigits > 1 ? whole - TenToThe(remainingDigits - 1) : whole;
    usersRecordHigh_ = std::min(SameLengthRecordsEnd(recordNumber), lastSameRemaining + 1);
  }
}

void PassProgress::Draw(const ScreenPen& pen, std::uint64_t since) {
  // The pending lines in the order of their last writes: a few, so each goes
  // in behind the ones written before it.
  std::array<Line, kLineCount> order{};
  std::size_t count = 0;
  for (int id = 0; id < kLineCount; ++id) {
    const Line line = static_cast<Line>(id);
    if (stamps_[line] <= since) {
      continue;
    }
    std::size_t place = count++;
    for (; place > 0 && stamps_[order[place - 1]] > stamps_[line]; --place) {
      order[place] = order[place - 1];
    }
    order[place] = line;
  }
  for (std::size_t i = 0; i < count; ++i) {
    DrawLine(pen, order[i]);
  }
}

void PassProgress::DrawLine(const ScreenPen& pen, Line line) {
  std::string& text = text_;
  switch (line) {
    case kInfoHeadingLine:
      text.assign(kInfoRecordLead)
          .append(PlainNumber(static_cast<double>(infoRecord_), NumberKind::kSingle));
      pen.Write(3, 3, text, true);
      text.assign(kTitleBanner)
          .append(kInfoMemoryLead)
          .append(PlainNumber(infoKiB_, NumberKind::kDouble))
          .append(kInfoMemoryAfter);
      pen.Write(2, 3, text, true);
      return;
    case kInfoNameLine:
      text.assign(kInfoUserLead).append(infoName_);
      ProperCaseName(std::span<char>(text).subspan(kInfoUserLead.size()));
      pen.Write(5, 3, text, true);
      return;
    case kInfoReadLine:
    case kInfoLeftLine: {
      const bool read = line == kInfoReadLine;
      text.assign(read ? kMessagesReadLead : kMessagesLeftLead)
          .append(PictureFormat(kMessagesPicture,
                                counts_[read ? kMessagesRead : kMessagesLeft].value,
                                NumberKind::kSingle));
      pen.Write(read ? 6 : 7, 3, text, true);
      return;
    }
    case kInfoComparingLine:
    case kUsersComparingLine: {
      const bool users = line == kUsersComparingLine;
      text.assign(kComparingLead)
          .append(PlainNumber(comparing_[users ? 1 : 0].position, NumberKind::kInteger));
      pen.Write(users ? 6 : 5, users ? 55 : 50, text, true);
      return;
    }
    case kNameAndCityLine:
      text.assign(nameAndCity_.data(), nameAndCity_.size());
      ProperCaseName(std::span<char>(text).first(layout::kNameWidth));
      pen.Write(21, 3, text, true);
      return;
    case kUsersProgressLine: {
      text.assign(kUsersProgressBefore)
          .append(usersPathShown_)
          .append(kUsersProgressMiddle)
          .append(PlainNumber(usersKiB_, NumberKind::kDouble))
          .append(kUsersProgressAfter);
      pen.Write(4, 3, text, true);
      // Both figures are single precision, as the count is: a count with a
      // fraction (a partial record at the end of the file) shows it in the
      // remaining figure.
      const double number = static_cast<double>(usersRecord_);
      text.assign(kUsersRecordLead)
          .append(PlainNumber(number, NumberKind::kSingle))
          .append(kUsersRecordMiddle)
          .append(PlainNumber(ToSingle(usersRecordCount_ - number), NumberKind::kSingle));
      pen.Write(6, 3, text, false);
      pen.Write(9, 3, kTitleBanner, true);
      pen.Write(13, 3, kSupportLine, true);
      return;
    }
    case kLineCount:
      return;
  }
}

}  // namespace podium
