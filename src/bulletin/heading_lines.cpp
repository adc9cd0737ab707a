#include "bulletin/heading_lines.h"

#include "bulletin/bulletin_file.h"
#include "numbers/clock_text.h"
#include "numbers/number_text.h"

namespace podium {

namespace {
constexpr std::size_t kHoursAndMinutes = 5;  // "hh:mm" of "hh:mm:ss"
}  // namespace

std::string HeadingLines(const Settings& settings, std::string_view titleBanner,
                         const TimeOfDay& time, const CalendarDate& date,
                         std::string_view periodWords, std::string_view headingEnd) {
  std::string lines = settings.firstAt;
  lines.append(kLineEnd);
  lines.append(settings.firstAt).append(titleBanner).append(kLineEnd);
  lines.append("Top").append(settings.thirdAt);
  lines.append(PlainNumber(settings.topCount, NumberKind::kSingle));
  lines.append(settings.fifthAt).append("Callers Ranked").append(periodWords);
  if (!headingEnd.empty()) {
    return lines.append(headingEnd).append(kLineEnd);
  }
  lines.append(" - Last Processed At ");
  lines.append(ClockTime(time).substr(0, kHoursAndMinutes));
  lines.append(" On ").append(ClockDate(date)).append(kLineEnd);
  return lines;
}

}  // namespace podium
