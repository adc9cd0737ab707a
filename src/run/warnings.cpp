#include "run/warnings.h"

#include "bbsdata/record_layout.h"
#include "config/setting_names.h"
#include "numbers/digit_string.h"
#include "platform/run_failure.h"
#include "run/endings.h"

namespace podium {

namespace {

std::string Named(int line, const std::string& path) {
  return SettingName(line) + ": " + path + ": ";
}

std::string CutShort(std::uint64_t into, std::uint64_t record) {
  return "ends " + GroupedWhole(into) + (into == 1 ? " byte" : " bytes") + " into record " +
         GroupedWhole(record) + ": cut short?";
}

std::uint64_t RecordsStart(const InfoHeader& header) {
  return layout::kInfoHeaderLength +
         layout::kTpaSectionLength * static_cast<std::uint64_t>(header.tpaCount);
}

}  // namespace

void Warn(RunContext& run, const std::string& text) {
  if (run.strict) {
    run.subject.clear();
    run.subjectPath.clear();
    throw RunFailure(kExitStrict, text);
  }
  run.env.diagnostics.Warning(text);
}

std::uint64_t WholeUsersRecords(std::uint64_t length) {
  return length / layout::kUsersRecordLength;
}

std::vector<std::string> UsersFileWarnings(const std::string& path, std::uint64_t length) {
  std::vector<std::string> warnings;
  const std::uint64_t whole = WholeUsersRecords(length);
  if (const std::uint64_t past = length % layout::kUsersRecordLength; past != 0) {
    warnings.push_back(Named(kUsersLine, path) + CutShort(past, whole + 1));
  }
  if (whole == 0) {
    warnings.push_back(Named(kUsersLine, path) + "holds no record");
  }
  return warnings;
}

std::uint64_t WholeInfoRecords(const InfoHeader& header, std::uint64_t length) {
  const std::uint64_t start = RecordsStart(header);
  return length <= start ? 0 : (length - start) / static_cast<std::uint64_t>(header.recordLength);
}

std::vector<std::string> InfoFileWarnings(const std::string& path, const InfoHeader& header,
                                          std::uint64_t length) {
  std::vector<std::string> warnings;
  const std::uint64_t start = RecordsStart(header);
  const auto recordLength = static_cast<std::uint64_t>(header.recordLength);
  if (length < start) {
    warnings.push_back(Named(kInfoLine, path) + "ends " + GroupedWhole(length) +
                       " bytes into its header and TPA sections of " + GroupedWhole(start) +
                       " bytes: cut short?");
  } else if (const std::uint64_t past = (length - start) % recordLength; past != 0) {
    warnings.push_back(Named(kInfoLine, path) +
                       CutShort(past, (length - start) / recordLength + 1));
  }
  if (WholeInfoRecords(header, length) == 0) {
    warnings.push_back(Named(kInfoLine, path) + "holds no record");
  }
  return warnings;
}

std::vector<std::string> RecordCountWarnings(std::uint64_t usersRecords,
                                             std::uint64_t infoRecords) {
  if (usersRecords == infoRecords || usersRecords == 0 || infoRecords == 0) {
    return {};
  }
  return {SettingName(kUsersLine) + " holds " + GroupedWhole(usersRecords) + " records and " +
          SettingName(kInfoLine) + " " + GroupedWhole(infoRecords) +
          ": the BBS keeps one of each for every user"};
}

std::string PartialTestWarning(const std::string& why) {
  return "the all-nodes-down test was made only in part: " + SettingName(kUsersLine) + ": " + why;
}

}  // namespace podium
