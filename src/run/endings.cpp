#include "run/endings.h"

#include "config/setting_names.h"
#include "platform/message_path.h"
#include "platform/run_failure.h"
#include "run/diagnosis.h"
#include "run/error_text_table.h"
#include "run/timed_prompt.h"

namespace podium {

namespace {

constexpr std::string_view kNotice[] = {
    "Podium ranks your callers from the USERS and USERS.INF files.",
    "It only reads those files; it never writes to them.",
    "The README explains every setting, message and exit status.",
};
// Rows for the kNotice entries of the same index, so both arrays and the loop bound in
// CommonEnding change together.
constexpr int kNoticeRows[] = {12, 14, 15};

void Wait(RunContext& run) {
  TimedPrompt(run.env.screen, run.env.keyboard, run.env.clock, run.env.screenIsWatched);
}

}  // namespace

int CommonEnding(RunContext& run, int failureCode) {
  Screen& screen = run.env.screen;
  for (std::string_view entry : kErrorTextTable) {
    // The strict run's failure is no error of the table's: its line on the log
    // says which warning stopped it.
    if (ErrorTextCode(entry) == failureCode && failureCode != kExitStrict) {
      screen.Cls();
      screen.Locate(1, 1);
      screen.Print(entry);
      screen.LineEnd();
      Wait(run);
    }
  }
  for (int i = 0; i < 3; ++i) {
    screen.Locate(kNoticeRows[i], 3);
    screen.Print(kNotice[i]);
    screen.LineEnd();
  }
  screen.Locate(19, 3);
  screen.Print("Finished! Thanks For The Support! - Press A Key Or Wait . . .           ");
  screen.LineEnd();
  Wait(run);
  screen.Cls();
  screen.SetColours(7, 0);
  screen.Cls();
  screen.Present();
  return failureCode;
}

int FailureEnding(RunContext& run, int failureCode, const std::string& diagnosis) {
  // Comes before the log line because NodeUpEnding throws with the diagnosis inside.
  if (failureCode == kPermissionDenied) {
    NodeUpEnding(run, diagnosis);
  }
  // Logged before the screens: the closing wait may last ten seconds.
  run.env.diagnostics.Line(diagnosis);
  return CommonEnding(run, failureCode);
}

void NodeUpEnding(RunContext& run, const std::string& diagnosis) {
  Screen& screen = run.env.screen;
  screen.Cls();
  screen.Locate(10, 1);
  run.env.speaker.Bell();
  std::string line = "Operator: ";
  line.append(run.settings.sysop).append(" - This Program Can ONLY Be Ran If ALL NODES Are Down!");
  screen.Print(line);
  screen.LineEnd();
  screen.Present();
  throw EndOfRun(kPermissionDenied, diagnosis);
}

void TpaRangeStop(RunContext& run, int tpaCount) {
  Screen& screen = run.env.screen;
  screen.Cls();
  run.env.speaker.Tone(100, 10);
  const std::string tooMany =
      "I'm SORRY, Your " + run.settings.info + " File Contains MORE Than TWELVE TPAs!";
  const std::string_view lines[] = {
      "",
      "BETA NOTICE!",
      "",
      tooMany,
      "OR Contains LESS Than 0 TPAs!",
      "",
      kSupportLine,
      kSupportLineTwo,
      "",
      "I'm Afraid You'll Need A Special Version Of Podium.",
  };
  for (std::string_view line : lines) {
    screen.Print(line);
    screen.LineEnd();
  }
  screen.Present();
  throw EndOfRun(kExitTpaRange, DiagnosisText(kExitTpaRange) + ": " + SettingName(kInfoLine) +
                                    ": " + MessagePath(run.settings.info) + ": " +
                                    TpaRangeDetail(tpaCount));
}

void AbortOnEscape(RunContext& run, Pass pass) {
  run.screens.ShowAbort(pass);
  run.env.screen.Present();
  throw EndOfRun(kExitAborted, DiagnosisText(kExitAborted) + ": Escape was pressed during the " +
                                   (pass == Pass::kInfo ? "USERS.INF" : "USERS") +
                                   " pass; no bulletin was written");
}

}  // namespace podium
