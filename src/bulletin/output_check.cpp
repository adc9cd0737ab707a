#include "bulletin/output_check.h"

#include <optional>
#include <vector>

#include "config/setting_names.h"
#include "config/settings_loader.h"
#include "platform/message_path.h"
#include "platform/run_failure.h"

namespace podium {

namespace {

using NamedPath = NamedOutput;

std::vector<NamedPath> Inputs(const Settings& settings) {
  return {
      {SettingName(14), settings.users},        {SettingName(22), settings.info},
      {kConfigurationFile, kConfigurationFile}, {SettingName(21), settings.dat},
      {SettingName(15), settings.head},         {SettingName(16), settings.foot},
      {SettingName(17), settings.caller},       {SettingName(18), settings.downHead},
      {SettingName(19), settings.readHead},
  };
}

[[noreturn]] void ThrowClash(const NamedPath& output, const NamedPath& other) {
  throw RunFailure(kPathFileAccess, output.label + " is the same file as " + other.label + ": " +
                                        MessagePath(output.path));
}

}  // namespace

std::string BullLabel() { return SettingName(kBullLine); }

std::string TopicPath(std::size_t table) { return "podium." + std::to_string(table); }

std::vector<NamedOutput> BulletinOutputs(const Settings& settings) {
  std::vector<NamedOutput> outputs{{BullLabel(), settings.bull}};
  for (std::size_t table = 0; table < 4; ++table) {
    outputs.push_back({TopicPath(table), TopicPath(table)});
  }
  return outputs;
}

void CheckOutputs(FileSystem& files, const Settings& settings) {
  CheckOutputs(files, settings, BulletinOutputs(settings));
}

void CheckOutputs(FileSystem& files, const Settings& settings,
                  std::span<const NamedOutput> outputs) {
  std::vector<FileIdentity> outputIds;
  for (const NamedPath& output : outputs) {
    outputIds.push_back(files.IdentifyOutput(output.path, output.label));
    for (std::size_t earlier = 0; earlier + 1 < outputIds.size(); ++earlier) {
      if (outputIds.back().Meets(outputIds[earlier])) {
        ThrowClash(output, outputs[earlier]);
      }
    }
  }
  for (const NamedPath& input : Inputs(settings)) {
    if (input.path.empty()) {
      continue;  // fails as an empty path where it is read
    }
    const std::optional<FileIdentity> inputId = files.IdentifyInput(input.path);
    if (!inputId) {
      continue;
    }
    for (std::size_t i = 0; i < outputs.size(); ++i) {
      if (outputIds[i].Meets(*inputId)) {
        ThrowClash(outputs[i], input);
      }
    }
  }
}

std::string FileMet(FileSystem& files, const Settings& settings, std::span<const NamedOutput> more,
                    const FileIdentity& file) {
  for (const NamedPath& input : Inputs(settings)) {
    const std::optional<FileIdentity> inputId =
        input.path.empty() ? std::nullopt : files.IdentifyInput(input.path);
    if (inputId && inputId->Meets(file)) {
      return input.label;
    }
  }
  std::vector<NamedPath> outputs = BulletinOutputs(settings);
  if (settings.bull.empty()) {
    outputs.erase(outputs.begin());
  }
  outputs.insert(outputs.end(), more.begin(), more.end());
  for (const NamedPath& output : outputs) {
    try {
      if (files.IdentifyOutput(output.path, output.label).Meets(file)) {
        return output.label;
      }
    } catch (const RunFailure&) {
      // Not a file this run could write.
    }
  }
  return {};
}

}  // namespace podium
