#pragma once

#include <string>
#include <string_view>

#include "config/settings.h"

namespace podium {

// The error text a diagnosis line starts with: the code's entry of the error
// text table ("53 File NOT Found"); for the endings that have none, the code and
// a few words of our own in the same style ("65 Unsupported TPA Count").
std::string DiagnosisText(int code);

// The line on standard error that says why a run failed with `code`:
// "<error text>: <subject>: <path>: <detail>", e.g.
// "53 File NOT Found: Users (podium.cfg line 14): /bbs/main/USER: No such file or directory".
// `subject` names the setting the failing step worked on and `subjectPath` its
// path, which is left out when the detail begins with it (the file layer's
// details do). When `subject` is empty, the settings whose path the detail
// begins with are named instead (the bulletin step opens several), and when
// none is, the detail stands alone (it names its file itself, as a missing
// podium.cfg does with the working directory).
std::string FailureDiagnosis(int code, std::string_view subject, std::string_view subjectPath,
                             const Settings& settings, std::string_view detail);

// Whether a users-information header's TPA count is one the run reads: 0 to
// layout::kLargestTpaCount. Any other stops the run with kExitTpaRange.
bool IsReadTpaCount(int tpaCount);

// What is wrong with a header whose TPA count is not read, for the diagnosis:
// "its header counts 13 TPA sections; 0 to 12 are read".
std::string TpaRangeDetail(int tpaCount);

// The line for an ending that leaves by EndOfRun with a non-zero `status` and
// no reason of its own: a signal (128 + its number), or any other status.
std::string EndDiagnosis(int status);

}  // namespace podium
