#include "bulletin/bulletin_rows.h"

#include <string_view>

#include "bulletin/bulletin_file.h"
#include "numbers/number_text.h"
#include "numbers/picture_format.h"

namespace podium {

namespace {

constexpr std::string_view kPlacePicture = "##";
constexpr std::string_view kWidePicture = "###,###,###,###";
constexpr std::string_view kNarrowPicture = "###,###";
constexpr std::string_view kSlotEmpty = "  (Slot Empty)             ";

double SlotValue(const RankSlot& slot) { return TextToNumber(slot.valueText); }

std::string PlaceText(int place) {
  // Appended rather than "(" + text, which GCC 12 at -O3 takes for an
  // overlapping copy and warns about.
  std::string text = "(";
  text.append(PictureFormat(kPlacePicture, place, NumberKind::kSingle)).push_back(')');
  return text;
}

std::string WithoutTrailingBlanks(std::string_view text) {
  const auto end = text.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1));
}

// `length` characters of `text` from the 0-based `start`, or as many as there are:
// a short date text from a table gives a short date, never a fault.
std::string_view Piece(std::string_view text, std::size_t start, std::size_t length) {
  return start < text.size() ? text.substr(start, length) : std::string_view{};
}

// yymmdd as mm/dd/yy.
std::string CallDate(std::string_view dateText) {
  std::string date(Piece(dateText, 2, 2));
  date.append("/").append(Piece(dateText, 4, 2));
  date.append("/").append(Piece(dateText, 0, 2));
  return date;
}

}  // namespace

std::string LeftHalf(int place, const RankSlot& slot) {
  const double value = SlotValue(slot);
  if (value < 0) {
    return {};
  }
  std::string half = PlaceText(place) + PictureFormat(kWidePicture, value, NumberKind::kDouble);
  if (value > 0) {
    half.append("  ").append(slot.nameText);
  } else {
    half.append(kSlotEmpty);
  }
  return half;
}

std::string RightHalf(const RankSlot& slot) {
  const double value = SlotValue(slot);
  if (value < 0) {
    return {};
  }
  std::string half = PictureFormat(kNarrowPicture, value, NumberKind::kDouble);
  if (value > 0) {
    half.append("  ").append(WithoutTrailingBlanks(slot.nameText));
  } else {
    half.append(kSlotEmpty);
  }
  half.append(kLineEnd);
  return half;
}

std::string CallersRow(int place, const RankSlot& slot) {
  const double value = SlotValue(slot);
  if (!(value > 0)) {
    return {};
  }
  std::string row = PlaceText(place) + PictureFormat(kWidePicture, value, NumberKind::kDouble);
  row.append("  ").append(slot.nameText).append("     ").append(slot.timeText);
  row.append(" On ").append(CallDate(slot.dateText)).append(kLineEnd);
  return row;
}

}  // namespace podium
