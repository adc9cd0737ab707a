#pragma once

#include <string>
#include <string_view>

#include "platform/screen.h"

namespace podium {

// The progress lines that change with every record, as screen fields: each
// holds its latest figures and becomes text only when the screen is looked at.
enum ProgressField : int {
  kInfoRecordField,     // row 3: "Getting Record: n"; first = record number
  kInfoMemoryField,     // row 2: banner and "Memory: nK"; first = free KiB
  kInfoUserField,       // row 5: "User      : " and the name in text
  kMessagesReadField,   // row 6: first = messages read
  kMessagesLeftField,   // row 7: first = messages left
  kComparingField,      // "Comparing : n"; first = position
  kNameAndCityField,    // row 21: text = the name, two blanks, the city
  kUsersMemoryField,    // row 4: text = the users path as shown, first = free KiB
  kUsersRecordField,    // row 6: first = record number, second = remaining
  kBannerField,         // row 9 of the search screen: the title banner
  kSupportField,        // row 13 of the search screen: where to find help
  kPrintingField,       // row 22: first = slot
  kProgressFieldCount
};
static_assert(kProgressFieldCount <= Screen::kFields);

// The texts around the shown users path and free-memory figure in row 4.
constexpr std::string_view kUsersProgressBefore = "Now Working The ";
constexpr std::string_view kUsersProgressMiddle = " File, Please StandBy -- :";
constexpr std::string_view kUsersProgressAfter = "K Remaining ";

// The texts of the progress fields, exactly as the screens have always written
// those lines: plain numbers (single precision for record numbers and message
// counts, with their trailing blank), "###,###" message counts.
//
// Every record changes a few of them, so the lengths are decided from the
// values: a whole number that its kind shows as its digits has a text one
// longer than its digits, however many it has, so a larger magnitude is never
// shorter; a "###,###" count of 0 to 999,999 is always 7 wide. Only other
// values have their exact lengths worked out.
class ProgressFieldRenderer final : public FieldRenderer {
 public:
  FieldMeasure Measure(int id, const FieldValue& value) override;
  bool NoShorter(int id, const FieldValue& pending, const FieldValue& next) override;
  void Render(int id, const FieldValue& value, std::string& out) override;

 private:
  // The exact length of the text Render makes.
  int TextLength(int id, const FieldValue& value) const;
  bool PictureNoShorter(double pending, double next) const;
  int LongestText(int id, const FieldValue& value) const;
};

}  // namespace podium
