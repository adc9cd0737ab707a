#include "config/setting_names.h"

#include <array>

#include "config/text_settings.h"
#include "platform/message_path.h"

namespace podium {

namespace {

constexpr std::array<std::string_view, 24> kLabels = {
    "Stats",  "BBS Name", "SysOp",    "First AT", "Second AT", "Third AT", "Fourth AT", "Fifth AT",
    "Exc 1",  "Exc 2",    "Exc 3",    "Exc 4",    "Exc 5",     "Users",    "Head",      "Foot",
    "Caller", "DownHead", "ReadHead", "Bull",     "DAT",       "Info",     "SLtoEXC",   "top count",
};
constexpr int kFirstPathLine = kUsersLine;
constexpr int kLastPathLine = kInfoLine;

// The file layer shows an empty path as this.
}  // namespace

bool DetailBeginsWithPath(std::string_view detail, std::string_view path) {
  const std::string shown = MessagePath(path);
  if (!detail.starts_with(shown)) {
    return false;
  }
  const std::string_view rest = detail.substr(shown.size());
  return rest.empty() || rest.starts_with(": ") || rest.starts_with(" (in ");
}

std::string SettingName(int line) {
  std::string name(kLabels.at(static_cast<std::size_t>(line - 1)));
  return name + " (podium.cfg line " + std::to_string(line) + ")";
}

std::string SettingsNamingPath(const Settings& settings, std::string_view detail) {
  const auto texts = TextSettings(settings);
  std::string names;
  for (int line = kFirstPathLine; line <= kLastPathLine; ++line) {
    if (DetailBeginsWithPath(detail, *texts[static_cast<std::size_t>(line - 1)])) {
      names += (names.empty() ? "" : ", ") + SettingName(line);
    }
  }
  return names;
}

}  // namespace podium
