#include "run/diagnosis.h"

#include "bbsdata/record_layout.h"
#include "config/setting_names.h"
#include "platform/message_path.h"
#include "run/endings.h"
#include "run/error_text_table.h"

namespace podium {

namespace {

constexpr int kSignalBase = 128;

std::string SignalName(int signal) {
  // A signal not listed keeps its number, so status 137 reads "signal 9".
  switch (signal) {
    case 1:
      return "SIGHUP";
    case 2:
      return "SIGINT";
    case 15:
      return "SIGTERM";
    default:
      return "signal " + std::to_string(signal);
  }
}

}  // namespace

std::string DiagnosisText(int code) {
  if (code == kExitStrict) {
    return "3 Warning Under --strict";
  }
  for (std::string_view entry : kErrorTextTable) {
    if (ErrorTextCode(entry) == code) {
      return std::string(entry);
    }
  }
  switch (code) {
    case kExitTpaRange:
      return "65 Unsupported TPA Count";
    case kExitAborted:
      return "130 Aborted";
    default:
      return std::to_string(code) + " Failure";
  }
}

std::string FailureDiagnosis(int code, std::string_view subject, std::string_view subjectPath,
                             const Settings& settings, std::string_view detail) {
  std::string line = DiagnosisText(code);
  if (code == kExitStrict) {
    // The warning names its setting and file itself.
    return line.append(": ").append(detail);
  }
  // The "06 Overflow " entry ends in a blank of its own.
  while (!line.empty() && line.back() == ' ') {
    line.pop_back();
  }
  // A detail that begins with the subject (a file's own label) names it
  // already.
  if (!subject.empty() && detail.size() > subject.size() + 1 && detail.starts_with(subject) &&
      detail.substr(subject.size(), 2) == ": ") {
    return line.append(": ").append(detail);
  }
  const std::string named = subject.empty() ? SettingsNamingPath(settings, detail) : "";
  const std::string_view what = subject.empty() ? std::string_view(named) : subject;
  if (!what.empty()) {
    line.append(": ").append(what);
  }
  if (!subject.empty() && !subjectPath.empty() && !DetailBeginsWithPath(detail, subjectPath)) {
    line.append(": ").append(MessagePath(subjectPath));
  }
  if (!detail.empty()) {
    line.append(": ").append(detail);
  }
  return line;
}

bool IsReadTpaCount(int tpaCount) { return tpaCount >= 0 && tpaCount <= layout::kLargestTpaCount; }

std::string TpaRangeDetail(int tpaCount) {
  return "its header counts " + std::to_string(tpaCount) + " TPA sections; 0 to " +
         std::to_string(layout::kLargestTpaCount) + " are read";
}

std::string EndDiagnosis(int status) {
  // 143 gives signal 143 - 128 = 15. Exactly 128 is no signal and reads "128 Ended".
  if (status > kSignalBase) {
    return std::to_string(status) + " Ended By " + SignalName(status - kSignalBase) +
           ": the run was stopped";
  }
  return std::to_string(status) + " Ended";
}

}  // namespace podium
