// ConsoleScreens keeps the per-record progress as fields that the screen draws
// only when it is looked at; EagerConsoleScreens writes every line at once, as
// the screens always did. Driven through the same random runs, the two screens
// must look the same whenever anything looks: at random moments, before every
// clear and at every Present.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "numbers/number_text.h"
#include "platform/run_failure.h"
#include "platform/testing/doubles.h"
#include "run/console_screens.h"
#include "run/testing/eager_console_screens.h"

namespace podium {
namespace {

// Everything an observer can see of a screen.
struct Look {
  std::string characters;
  std::string colours;
  int row = 0;
  int column = 0;
  int foreground = 0;
  int background = 0;

  bool operator==(const Look&) const = default;
};

Look LookAt(const Screen& screen) {
  Look look;
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int column = 1; column <= Screen::kColumns; ++column) {
      const Screen::Cell cell = screen.At(row, column);
      look.characters.push_back(static_cast<char>(cell.character));
      look.colours.push_back(static_cast<char>(cell.colour));
    }
  }
  look.row = screen.cursorRow();
  look.column = screen.cursorColumn();
  look.foreground = screen.foreground();
  look.background = screen.background();
  return look;
}

std::string Difference(const Look& lazy, const Look& eager) {
  for (std::size_t i = 0; i < lazy.characters.size(); ++i) {
    if (lazy.characters[i] != eager.characters[i] || lazy.colours[i] != eager.colours[i]) {
      const int row = static_cast<int>(i) / Screen::kColumns + 1;
      return "row " + std::to_string(row) + ": [" +
             lazy.characters.substr((row - 1) * Screen::kColumns, Screen::kColumns) +
             "] instead of [" +
             eager.characters.substr((row - 1) * Screen::kColumns, Screen::kColumns) + "]";
    }
  }
  return "cursor " + std::to_string(lazy.row) + "," + std::to_string(lazy.column) + " instead of " +
         std::to_string(eager.row) + "," + std::to_string(eager.column) + ", colours " +
         std::to_string(lazy.foreground) + "/" + std::to_string(lazy.background) + " instead of " +
         std::to_string(eager.foreground) + "/" + std::to_string(eager.background);
}

// The screen as it is at every clear and every Present.
class LookLog : public ScreenObserver {
 public:
  void Changed(const Screen&) override {}
  void BeforeClear(const Screen& screen) override { looks.push_back(LookAt(screen)); }
  void Present(const Screen& screen) override { looks.push_back(LookAt(screen)); }
  std::vector<Look> looks;
};

class Twins {
 public:
  Twins() {
    lazyScreen_.SetObserver(&lazyLog_);
    eagerScreen_.SetObserver(&eagerLog_);
  }

  // Calls `step` on both screens' ConsoleScreens; a failure must come from both.
  template <typename Step>
  void Both(Step step) {
    int lazyCode = 0;
    int eagerCode = 0;
    try {
      step(lazy_);
    } catch (const RunFailure& failure) {
      lazyCode = failure.code();
    }
    try {
      step(eager_);
    } catch (const RunFailure& failure) {
      eagerCode = failure.code();
    }
    ASSERT_EQ(lazyCode, eagerCode);
  }

  // A plain write, as the dump or an ending makes between progress lines.
  void Raw(int row, int column, const std::string& text, bool colour) {
    for (Screen* screen : {&lazyScreen_, &eagerScreen_}) {
      if (colour) {
        screen->SetColours(row % 16, column % 8);
      }
      screen->Locate(row, column);
      screen->Print(text);
    }
  }

  void SetFreeKiB(std::uint64_t kib) {
    lazyMemory_.freeBytes = kib * 1024;
    eagerMemory_.freeBytes = kib * 1024;
  }

  ::testing::AssertionResult Same() {
    lazyScreen_.Present();
    eagerScreen_.Present();
    const Look lazy = LookAt(lazyScreen_);
    const Look eager = LookAt(eagerScreen_);
    if (!(lazy == eager)) {
      return ::testing::AssertionFailure() << Difference(lazy, eager);
    }
    if (lazyLog_.looks.size() != eagerLog_.looks.size()) {
      return ::testing::AssertionFailure()
             << lazyLog_.looks.size() << " clears and presents instead of "
             << eagerLog_.looks.size();
    }
    for (std::size_t i = 0; i < lazyLog_.looks.size(); ++i) {
      if (!(lazyLog_.looks[i] == eagerLog_.looks[i])) {
        return ::testing::AssertionFailure() << "at clear or present " << i << ": "
                                             << Difference(lazyLog_.looks[i], eagerLog_.looks[i]);
      }
    }
    return ::testing::AssertionSuccess();
  }

 private:
  Screen lazyScreen_;
  Screen eagerScreen_;
  LookLog lazyLog_;
  LookLog eagerLog_;
  testing::FixedMemoryGauge lazyMemory_;
  testing::FixedMemoryGauge eagerMemory_;
  ConsoleScreens lazy_{lazyScreen_, lazyMemory_};
  EagerConsoleScreens eager_{eagerScreen_, eagerMemory_};
};

class RandomRun {
 public:
  explicit RandomRun(unsigned seed) : random_(seed) {}

  int Pick(int below) { return std::uniform_int_distribution<int>(0, below - 1)(random_); }
  bool Chance(int percent) { return Pick(100) < percent; }

  // Names of every length, blank-padded as the files hold them or not, with
  // bytes of any value.
  std::string Text(int longest) {
    std::string text(static_cast<std::size_t>(Pick(longest + 1)), ' ');
    for (char& c : text) {
      c = Chance(80) ? static_cast<char>('A' + Pick(26)) : static_cast<char>(Pick(256));
    }
    if (Chance(50)) {
      text.resize(static_cast<std::size_t>(longest), ' ');
    }
    return text;
  }

  // Counts that cross a digit either way, fractions, negatives, too wide for
  // the "###,###" picture, beyond single precision, and now and then one the
  // picture cannot show at all (the write fails).
  double Count() {
    if (Chance(1)) {
      return 1e39;
    }
    switch (Pick(7)) {
      case 0:
        return Pick(12);
      case 1:
        return 99 + Pick(3) - Pick(3);
      case 2:
        return 999999 + Pick(3) - Pick(3);
      case 3:
        return 9999999 + Pick(3);
      case 4:
        return Pick(1000) / 8.0 - 20;
      case 5:
        return 16777216.0 + Pick(5);
      default:
        return std::uniform_real_distribution<double>(-1e9, 1e12)(random_);
    }
  }

  std::uint64_t FreeKiB() {
    // Up to figures wider than the path's fit allows for, which shorten the path.
    static constexpr std::uint64_t kFigures[] = {
        0, 9, 10, 99, 100, 999, 1000, 65536, 99999999, 9999999999, 999999999999, 99999999999999};
    return kFigures[Pick(12)] + static_cast<std::uint64_t>(Pick(2));
  }

  UserRecord User() {
    UserRecord record;
    const std::string name = Text(static_cast<int>(record.name.size()));
    const std::string city = Text(static_cast<int>(record.city.size()));
    std::fill(record.name.begin(), record.name.end(), ' ');
    std::fill(record.city.begin(), record.city.end(), ' ');
    std::copy(name.begin(), name.end(), record.name.begin());
    std::copy(city.begin(), city.end(), record.city.begin());
    return record;
  }

  std::string Path() {
    // Up to the length that wraps over many rows and, written at row 4, reaches
    // the last one.
    static constexpr int kLengths[] = {5, 30, 70, 150, 1700, 1900};
    return std::string(static_cast<std::size_t>(kLengths[Pick(6)]), 'P');
  }

 private:
  std::mt19937 random_;
};

// One run: start frame, the users-information pass, the search screen, the
// users pass, the printing lines and the elapsed time, each possibly cut short
// by Escape, with observations and plain writes at random moments.
void DriveRun(unsigned seed, Twins& twins) {
  RandomRun random(seed);
  const auto maybeLook = [&] {
    if (random.Chance(3)) {
      ASSERT_TRUE(twins.Same());
    }
  };
  const auto maybeRaw = [&] {
    if (random.Chance(1)) {
      twins.Raw(1 + random.Pick(25), 1 + random.Pick(80), random.Text(30), random.Chance(30));
    }
  };
  twins.Both([](auto& s) { s.ShowStartFrame(); });
  const std::string infoPath = random.Path();
  twins.Both([&](auto& s) { s.ShowWorkingLine(infoPath); });
  const int topCount = 1 + random.Pick(50);
  const int infoRecords = random.Pick(300);
  for (int number = 1; number <= infoRecords; ++number) {
    if (random.Chance(20)) {
      continue;  // excluded: shows nothing
    }
    if (random.Chance(10)) {
      twins.SetFreeKiB(random.FreeKiB());
    }
    twins.Both([&](auto& s) { s.ShowInfoHeading(number); });
    // Looked at between a record's heading and its user line, as a key poll
    // that ends the run would.
    maybeLook();
    if (random.Chance(1)) {
      twins.Both([](auto& s) { s.ShowAbort(Pass::kInfo); });
      ASSERT_TRUE(twins.Same());
      return;
    }
    const std::string name = random.Text(25);
    const double read = random.Count();
    const double left = random.Count();
    twins.Both([&](auto& s) { s.ShowInfoUser(name, read, left); });
    // The tables' places grow up to the top count.
    twins.Both([&](auto& s) { s.ShowComparing(Pass::kInfo, std::min(number, topCount)); });
    maybeRaw();
    maybeLook();
  }
  twins.Both([](auto& s) { s.SearchScreen(); });
  const std::string usersPath = random.Path();
  const int usersRecords = random.Pick(400);
  // Record numbers from where a big file's are, so the line reaches the
  // "Comparing" that stands over its tail; a count with a fraction, or with
  // many records after the last one driven, so the remaining figure loses a
  // digit, its leading zero or its exponent form on the way.
  static constexpr long kFirstNumbers[] = {0, 99990, 999990, 9999900};
  static constexpr double kAfterLast[] = {0, 0.5, 500000, 5000000.5, 9999990};
  const long first = kFirstNumbers[random.Pick(4)];
  const double recordCount = static_cast<double>(first + usersRecords) + kAfterLast[random.Pick(5)];
  // The pass hands the path and count over once; the form that takes them with
  // every record must come to the same.
  const bool handedOver = random.Chance(70);
  if (handedOver) {
    twins.Both([&](auto& s) { s.BeginUsersProgress(usersPath, recordCount); });
  }
  int places = 0;
  for (long number = first + 1; number <= first + usersRecords; ++number) {
    if (random.Chance(1)) {
      twins.Both([](auto& s) { s.ShowAbort(Pass::kUsers); });
      ASSERT_TRUE(twins.Same());
      return;
    }
    const UserRecord user = random.User();
    maybeLook();  // after the record is read, before its progress
    twins.Both([&](auto& s) { s.ShowNameAndCity(user); });
    if (random.Chance(20)) {
      maybeLook();
      continue;  // deleted or excluded: the name and city only
    }
    if (random.Chance(10)) {
      twins.SetFreeKiB(random.FreeKiB());
    }
    places = std::min(places + 1, topCount);
    twins.Both([&](auto& s) { s.ShowComparing(Pass::kUsers, places); });
    if (handedOver) {
      twins.Both([&](auto& s) { s.UsersProgress(number); });
    } else {
      twins.Both([&](auto& s) { s.UsersProgress(usersPath, number, recordCount); });
    }
    maybeRaw();
    maybeLook();
  }
  for (int slot = 0; slot < topCount * 7; ++slot) {
    twins.Both([&](auto& s) { s.ShowPrinting(slot); });
    maybeLook();
  }
  const double seconds = random.Pick(100000) / 7.0;
  twins.Both([&](auto& s) { s.ShowElapsedTime(seconds); });
  ASSERT_TRUE(twins.Same());
}

TEST(ConsoleScreensDifferentialTest, FieldsLookLikeEveryWriteDrawnAtOnce) {
  for (unsigned seed = 1; seed <= 150; ++seed) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    Twins twins;
    DriveRun(seed, twins);
    if (::testing::Test::HasFatalFailure()) {
      return;
    }
  }
}

// Figures whose texts get shorter by more than their trailing blank, looked at
// only at the end: each must leave the tail that the text before it left. A
// record number turning into exponent form ("9999999 " then "1E+07 "), a count
// coming back from the overflow mark ("%10,000,000" then "      5").
TEST(ConsoleScreensDifferentialTest, ShrinkingFiguresLeaveTheirTailsWhenLookedAtLater) {
  Twins twins;
  twins.Both([](auto& s) { s.ShowStartFrame(); });
  for (const double count : {5.0, 1e7, 3.0, 123456789.0, 42.0}) {
    twins.Both([&](auto& s) { s.ShowInfoUser("Reader", count, count); });
    twins.Both([](auto& s) { s.ShowComparing(Pass::kInfo, 50); });
  }
  twins.Both([](auto& s) { s.SearchScreen(); });
  for (long number = 9999998; number <= 10000001; ++number) {
    twins.Both([&](auto& s) { s.UsersProgress("USERS", number, 10000002.5); });
    twins.Both([](auto& s) { s.ShowComparing(Pass::kUsers, 50); });
  }
  EXPECT_TRUE(twins.Same());
}

// Row 6 full of other bytes, then the remaining count losing a digit between
// two looks: the longer text's trailing blank must stay where the shorter one
// ends, over what stood there before.
TEST(ConsoleScreensDifferentialTest, ARemainingCountLosingADigitLeavesTheLongerTextsBlank) {
  for (const double recordCount : {1000.0, 1000000.0, 10000.0 + 100}) {
    SCOPED_TRACE(::testing::Message() << "count " << recordCount);
    Twins twins;
    twins.Both([](auto& s) { s.SearchScreen(); });
    twins.Both([&](auto& s) { s.BeginUsersProgress("USERS", recordCount); });
    const long lastWide = static_cast<long>(recordCount) - 100;  // leaves 100
    for (long number = lastWide - 2; number <= lastWide + 2; ++number) {
      twins.Raw(6, 1, std::string(80, 'X'), false);
      twins.Both([&](auto& s) { s.UsersProgress(number - 1); });
      twins.Both([&](auto& s) { s.UsersProgress(number); });
      ASSERT_TRUE(twins.Same());
    }
  }
}

// A count beyond single precision fails where writing it at once would, and the
// lines written before it still show.
TEST(ConsoleScreensDifferentialTest, AFigureThatCannotBeShownFailsAtItsWrite) {
  Twins twins;
  twins.Both([](auto& s) { s.ShowStartFrame(); });
  twins.Both([](auto& s) { s.ShowInfoHeading(3); });
  int failures = 0;
  twins.Both([&](auto& s) {
    try {
      s.ShowInfoUser("Big Reader", 1e39, 0);
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.code(), kOverflow);
      ++failures;
      throw;
    }
  });
  EXPECT_EQ(failures, 2);
  EXPECT_TRUE(twins.Same());
}

}  // namespace
}  // namespace podium
