#include "config/settings_loader.h"

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "config/setting_names.h"
#include "config/text_line_reader.h"
#include "config/text_settings.h"
#include "numbers/number_text.h"
#include "platform/message_path.h"
#include "platform/run_failure.h"

namespace podium {

namespace {

constexpr double kDefaultTopCount = 10;
constexpr int kBbsNameLine = 2;
constexpr int kSlToExcLine = 23;
constexpr int kSystemNameLine = 94;
constexpr int kDataFileLinesRead = 96;

bool HoldsText(std::string_view text) {
  return text.find_first_not_of(" \t") != std::string_view::npos;
}

// A number setting as read, "1", "12.5", "-3".
std::string ValueText(double value) {
  std::string text = PlainNumber(value, NumberKind::kSingle);
  text.erase(0, text.find_first_not_of(' '));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// What a number line holds that its value leaves out: text after the number,
// or text with no number at all. `written` is the line as written, `item` the
// part its number is read from.
void WarnAboutNumberText(int line, std::string_view written, std::string_view item, double value,
                         std::vector<std::string>& warnings) {
  const NumberPrefix prefix = ReadNumberPrefix(item);
  const std::string name = SettingName(line) + ": \"" + std::string(written) + "\"";
  if (!prefix.anyDigit) {
    if (HoldsText(written)) {
      warnings.push_back(name + " holds no number: it is read as 0");
    }
  } else if (HoldsText(written.substr(prefix.length))) {
    warnings.push_back(name + " is read as " + ValueText(value) +
                       ": the text after the number is ignored");
  }
}

// What the top count's rules made of the value read.
void WarnAboutTopCount(std::string_view written, double read, double usable,
                       std::vector<std::string>& warnings) {
  const std::string name = SettingName(kTopCountLine) + ": \"" + std::string(written) + "\"";
  const std::string places = ValueText(std::floor(usable));
  if (read <= 0) {
    warnings.push_back(name + " gives " + places +
                       " places: a top count that is 0, empty or no number gives 10");
  } else if (read > kMostPlaces) {
    warnings.push_back(name + " gives " + places + " places: a table has at most 50");
  } else if (std::floor(read) != read) {
    warnings.push_back(name + " gives " + places + " places: the fraction is dropped");
  }
}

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

Settings LoadSettings(FileSystem& files, std::string* subject, std::vector<std::string>* warnings) {
  std::string unused;
  std::string& reading = subject != nullptr ? *subject : unused;
  std::vector<std::string> unusedWarnings;
  std::vector<std::string>& warned = warnings != nullptr ? *warnings : unusedWarnings;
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
    // The BBS name is line 94 of the BBS data file: line 2 is never used.
    if (line == kBbsNameLine) {
      reader.SkipTextLine();
    } else {
      *text = reader.ReadTextLine();
    }
  }
  next();
  const std::string slToExc = reader.ReadTextLine();
  settings.slToExc = TextToSingle(slToExc);
  WarnAboutNumberText(kSlToExcLine, slToExc, slToExc, settings.slToExc, warned);
  ++line;
  reading = SettingName(line);
  const TextLineReader::NumberLine topCount = reader.ReadNumberLine();
  settings.topCount = UsableTopCount(topCount.value);
  const std::string written = topCount.item + topCount.rest;
  WarnAboutNumberText(kTopCountLine, written, topCount.item, topCount.value, warned);
  WarnAboutTopCount(written, topCount.value, settings.topCount, warned);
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
      throw RunFailure(kInputPastEnd, MessagePath(settings.dat) + ": ends before line " +
                                          std::to_string(line) + " of the " +
                                          std::to_string(kDataFileLinesRead) +
                                          " read (line 94 is the BBS name)");
    }
    if (line != kSystemNameLine) {
      reader.SkipTextLine();
      continue;
    }
    systemName = reader.ReadTextLine(TextLineReader::kLongestUsedLine,
                                     settings.dat + ": line 94 (the BBS name)");
  }
  settings.bbsName = std::move(systemName);
}

}  // namespace podium
