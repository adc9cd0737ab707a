#include "config/settings_loader.h"

#include <string>

#include "config/setting_names.h"
#include "config/text_line_reader.h"
#include "config/text_settings.h"
#include "numbers/number_text.h"
#include "platform/message_path.h"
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

Settings LoadSettings(FileSystem& files, std::string* subject) {
  std::string unused;
  std::string& reading = subject != nullptr ? *subject : unused;
  reading.clear();
  const auto file = files.OpenRead(kConfigurationFile);
  TextLineReader reader(*file, LineEnds::kAny);
  Settings settings;
  int line = 0;
  // Names the next line for the ending; a file that ends before it fails here
  // with a detail that says so, rather than with the reader's general one.
  auto next = [&] {
    ++line;
    reading = SettingName(line);
    if (reader.AtEnd()) {
      throw RunFailure(kInputPastEnd, std::string(kConfigurationFile) + " ends before line " +
                                          std::to_string(line) + " of its 24");
    }
  };
  for (std::string* text : TextSettings(settings)) {
    next();
    *text = reader.ReadTextLine();
  }
  next();
  settings.slToExc = TextToSingle(reader.ReadTextLine());
  ++line;
  reading = SettingName(line);
  settings.topCount = UsableTopCount(reader.ReadNumberItem());
  return settings;
}

void LoadSystemName(FileSystem& files, Settings& settings) {
  if (settings.dat.empty()) {
    throw RunFailure(kBadFileName, "the DAT setting is empty");
  }
  const auto file = files.OpenRead(settings.dat);
  TextLineReader reader(*file, LineEnds::kAny);
  std::string systemName;
  for (int line = 1; line <= kDataFileLinesRead; ++line) {
    if (reader.AtEnd()) {
      throw RunFailure(kInputPastEnd, MessagePath(settings.dat) + ": ends before line " + std::to_string(line) +
                                          " of the " + std::to_string(kDataFileLinesRead) +
                                          " read (line 94 is the BBS name)");
    }
    std::string text = reader.ReadTextLine();
    if (line == kSystemNameLine) {
      systemName = std::move(text);
    }
  }
  settings.bbsName = std::move(systemName);
}

}  // namespace podium
