#include "config/diagnostic_dump.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "config/text_settings.h"
#include "numbers/ascii_case.h"
#include "numbers/number_text.h"
#include "platform/line_input.h"
#include "platform/run_failure.h"

namespace podium {

namespace {

// One per text setting, in line order: the label padded to 15, a colon, a blank.
constexpr std::array<std::string_view, 22> kLabels = {
    "Stats          : ", "BBS Name       : ", "SysOp          : ", "First AT       : ",
    "Second AT      : ", "Third AT       : ", "Fourth AT      : ", "Fifth AT       : ",
    "Exc 1          : ", "Exc 2          : ", "Exc 3          : ", "Exc 4          : ",
    "Exc 5          : ", "Users          : ", "Head           : ", "Foot           : ",
    "Caller         : ", "DownHead       : ", "ReadHead       : ", "Bull           : ",
    "DAT            : ", "Info           : ",
};
constexpr std::string_view kSlToExcLabel = "SLtoEXC        : ";
constexpr std::string_view kDiagnosticWord = "DEBUG";
constexpr int kClosingRow = 10;
constexpr int kClosingColumn = 3;

std::string CommandLineTail(const std::vector<std::string>& arguments) {
  std::string tail;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    tail += (i == 0 ? "" : " ") + arguments[i];
  }
  // The length 2 is needed: without it the view would end at the NUL and hold just the carriage
  // return. When neither byte occurs, the search gives npos and the whole tail is kept.
  return tail.substr(0, tail.find_first_of(std::string_view("\r\0", 2)));
}

void ShowSettings(Screen& screen, const Settings& settings) {
  const auto texts = TextSettings(settings);
  // Catches a setting added on one side only; a changed order would still compile and show texts
  // under the wrong labels.
  static_assert(texts.size() == kLabels.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    screen.Print(kLabels[i]);
    screen.Print(*texts[i]);
    screen.LineEnd();
  }
  screen.Print(kSlToExcLabel);
  screen.Print(PlainNumber(settings.slToExc, NumberKind::kSingle));
  screen.LineEnd();
}

// The reply is not used: the prompt only holds the screen until the SysOp has
// read it.
void AskUntilOneItem(Screen& screen, Keyboard& keyboard) {
  for (;;) {
    screen.Print("? ");
    if (!HoldsMoreThanOneItem(ReadLineWithEcho(screen, keyboard))) {
      return;
    }
    screen.Print("Redo from start");
    screen.LineEnd();
  }
}

}  // namespace

bool IsDiagnosticRun(const std::vector<std::string>& arguments) {
  std::string tail = CommandLineTail(arguments);
  // A tail that is empty or all blanks gives npos here, which erases everything and so does not
  // match.
  tail.erase(0, tail.find_first_not_of(' '));
  for (char& c : tail) {
    c = AsciiCapital(c);
  }
  return tail == kDiagnosticWord;
}

bool HoldsMoreThanOneItem(std::string_view reply) {
  const auto first = reply.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    return false;
  }
  if (reply[first] != '"') {
    return reply.find(',', first) != std::string_view::npos;
  }
  const auto closing = reply.find('"', first + 1);
  if (closing == std::string_view::npos) {
    return false;
  }
  // When the closing quotation mark is the last byte, the search starts at the end of the reply
  // and finds nothing, so the reply is one item.
  return reply.find_first_not_of(' ', closing + 1) != std::string_view::npos;
}

void DiagnosticDump(Screen& screen, Keyboard& keyboard, const Settings& settings) {
  screen.Cls();
  ShowSettings(screen, settings);
  AskUntilOneItem(screen, keyboard);
  screen.Cls();
  screen.Locate(kClosingRow, kClosingColumn);
  screen.Print("PCBoard Eats WildCat For Lunch!");
  screen.LineEnd();
  screen.LineEnd();
  screen.LineEnd();
  // The closing screen has to be presented before the throw, which leaves no later chance to show
  // it.
  screen.Present();
  throw EndOfRun(0);
}

}  // namespace podium
