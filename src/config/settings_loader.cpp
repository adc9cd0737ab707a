#include "config/settings_loader.h"

#include <string>

#include "config/text_line_reader.h"
#include "config/text_settings.h"
#include "numbers/number_text.h"
#include "platform/run_failure.h"

namespace podium {

namespace {

constexpr double kDefaultTopCount = 10;
constexpr int kSystemNameLine = 94;
constexpr int kDataFileLinesRead = 96;

double UsableTopCount(double topCount) {
  if (topCount <= 0) {
    topCount = kDefaultTopCount;
  }
  if (topCount > kMostPlaces) {
    topCount = kMostPlaces;
  }
  return topCount;
}

}  // namespace

Settings LoadSettings(FileSystem& files) {
  const auto file = files.OpenRead(kConfigurationFile);
  TextLineReader reader(*file);
  Settings settings;
  for (std::string* text : TextSettings(settings)) {
    *text = reader.ReadTextLine();
  }
  settings.slToExc = TextToSingle(reader.ReadTextLine());
  settings.topCount = UsableTopCount(reader.ReadNumberItem());
  return settings;
}

void LoadSystemName(FileSystem& files, Settings& settings) {
  if (settings.dat.empty()) {
    throw RunFailure(kBadFileName, "the DAT setting is empty");
  }
  const auto file = files.OpenRead(settings.dat);
  TextLineReader reader(*file);
  std::string systemName;
  for (int line = 1; line <= kDataFileLinesRead; ++line) {
    std::string text = reader.ReadTextLine();
    if (line == kSystemNameLine) {
      systemName = std::move(text);
    }
  }
  settings.bbsName = std::move(systemName);
}

}  // namespace podium
