#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bbsdata/user_record.h"
#include "history/period_dates.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace podium {

// The totals of one night over every record of both BBS files, deleted and
// excluded records too.
struct ActivityNight {
  CalendarDate date;
  std::uint64_t infoRecords = 0;
  std::uint64_t infoLive = 0;  // records whose name does not start blank
  std::uint64_t usersRecords = 0;
  std::uint64_t usersLive = 0;  // records not marked deleted
  std::uint64_t calls = 0;
  std::uint64_t uploads = 0;
  std::uint64_t downloads = 0;
  double uploadBytes = 0;
  double downloadBytes = 0;
  std::int64_t messagesRead = 0;
  std::int64_t messagesLeft = 0;
};

// Sums the records as the passes read them; each pass gives its count of
// records read at its end.
class ActivityTotals {
 public:
  void TakeInfo(const InfoUserRecord& user) {
    // Names are stored from their first byte: a blank one starts blank.
    night_.infoLive += user.name[0] != ' ' && user.name[0] != '\0';
    night_.messagesRead += user.storedMessagesRead;
    night_.messagesLeft += user.storedMessagesLeft;
  }
  void TakeUsers(const UserRecord& record) {
    night_.usersLive += record.deleteFlag != 'Y';
    night_.calls += record.timesOn;
    night_.uploads += record.uploads;
    night_.downloads += record.downloads;
    night_.uploadBytes += record.uploadBytes;
    night_.downloadBytes += record.downloadBytes;
  }
  void CountInfoRecords(std::uint64_t count) { night_.infoRecords += count; }
  void CountUsersRecords(std::uint64_t count) { night_.usersRecords += count; }
  // Adds the sums of `other`, the date aside.
  void Add(const ActivityTotals& other) {
    const ActivityNight& o = other.night_;
    night_.infoRecords += o.infoRecords;
    night_.infoLive += o.infoLive;
    night_.usersRecords += o.usersRecords;
    night_.usersLive += o.usersLive;
    night_.calls += o.calls;
    night_.uploads += o.uploads;
    night_.downloads += o.downloads;
    night_.uploadBytes += o.uploadBytes;
    night_.downloadBytes += o.downloadBytes;
    night_.messagesRead += o.messagesRead;
    night_.messagesLeft += o.messagesLeft;
  }
  const ActivityNight& night() const { return night_; }

 private:
  ActivityNight night_;
};

// The nights of an activity file, oldest first, one per date.
using ActivityNights = std::vector<ActivityNight>;

// The first line of an activity file, which names its format version.
inline constexpr std::string_view kActivityMagic = "PodiumActivity 1";

// Reads the activity file at `path`: no nights when there is none yet;
// RunFailure 75 naming the path and what is wrong when it is damaged or of
// another format version, 76 when its directory is missing.
ActivityNights ReadActivityFile(FileSystem& files, const std::string& path);

// The nights with `tonight` among them in date order (replacing a night of the
// same date), without the nights ten years or more before it.
ActivityNights WithNight(const ActivityNights& nights, const ActivityNight& tonight);

// The file's text: the magic line, then one line per night, LF-ended.
std::string ActivityText(const ActivityNights& nights);

// "yyyy-mm-dd".
std::string IsoDate(const CalendarDate& date);

}  // namespace podium
