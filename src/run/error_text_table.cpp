/*
 * Holds the failure texts and reads the code back out of a text, so that each code is written only
 * once, at the front of its entry. CommonEnding compares that number with the failure code to pick
 * the text.
 */
#include "run/error_text_table.h"

namespace podium {

const std::array<std::string_view, 43> kErrorTextTable = {
    "02 Syntax Error",
    "03 Return WithOut Gosub",
    "04 Out of DATA",
    "05 Illegal Function Call",
    "06 Overflow ",
    "07 Out Of Memory",
    "09 Subscript Out Of Range",
    "10 Duplicate Definition",
    "11 Division By Zero",
    "13 TYPE MisMatch",
    "14 Out Of String Space",
    "16 String Formula Too Complex",
    "19 No Resume",
    "20 RESUME Without Error",
    "24 Device Timeout",
    "25 Device Fault",
    "27 Out Of Paper",
    "39 CASE ELSE Expected",
    "40 Variable Required",
    "50 FIELD Overflow",
    "51 Internal Error",
    "52 Bad File Name Or Number",
    "53 File NOT Found",
    "54 Bad File Mode",
    "55 File Already Open",
    "56 Field Statement Active",
    "57 Device l/O Error",
    "58 File Already Exists",
    "59 Bad Record Length",
    "61 Disk Full",
    "62 Input Past End Of File",
    "63 Bad Record Number",
    "64 Bad File Name",
    "67 Too Many Files",
    "68 Device UnAvailable",
    "69 Communications-Buffer Overflow",
    "70 Permission Denied",
    "71 Disk NOT Ready",
    "72 Disk-Media Error",
    "73 Advanced Feature UnAvailable",
    "74 Rename Across Disks",
    "75 Path/File Access Error",
    "76 Path NOT Found",
};

int ErrorTextCode(std::string_view entry) {
  // Keeps the two reads below inside the text; -1 cannot equal a two-digit code.
  if (entry.size() < 2) {
    return -1;
  }
  // Expects two decimal digits: "53 File NOT Found" gives 5 * 10 + 3 = 53, and "06 Overflow "
  // gives 6.
  return (entry[0] - '0') * 10 + (entry[1] - '0');
}

}  // namespace podium
