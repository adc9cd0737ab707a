/*
 * Tests the dump from the command line to the closing screen. The fixture joins a Screen, a
 * scripted keyboard and an observer that keeps the screen's text and the count of key waits at
 * each Present. A test types its keys beforehand, runs Dump and then reads the stored screens by
 * index. The two yes-or-no functions are tested directly with tables of inputs and answers.
 */
#include "config/diagnostic_dump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/run_failure.h"
#include "platform/testing/doubles.h"

namespace podium {
namespace {

using namespace std::string_literals;

TEST(IsDiagnosticRun, OnlyTheWordDebugInAnyCaseAfterBlanks) {
  // A leading carriage return cuts the tail to nothing, and a leading tab is not a blank and stays
  // in place, so both are refused. Blanks are removed in front only, which is why an empty second
  // argument spoils the match.
  const std::vector<std::pair<std::vector<std::string>, bool>> cases = {
      {{"debug"}, true},        {{"DEBUG"}, true},
      {{"DeBuG"}, true},        {{" debug"}, true},
      {{"", "debug"}, true},  // joined: " debug"
      {{"debug\r"}, true},      {{"debug\rmore"}, true},
      {{"debug\0more"s}, true}, {{}, false},
      {{"DEBUG "}, false},      {{"DEBUG", ""}, false},  // joined: "DEBUG "
      {{"debug", "x"}, false},  {{"debugx"}, false},
      {{"\tdebug"}, false},     {{"\rdebug"}, false},
  };
  for (const auto& [arguments, selected] : cases) {
    // The brackets keep empty arguments and blanks visible in a failure message.
    std::string shown;
    for (const std::string& a : arguments) {
      shown += "[" + a + "]";
    }
    EXPECT_EQ(IsDiagnosticRun(arguments), selected) << shown;
  }
}

// The whole screen at every Present, and how many keys had been waited for.
class Snapshots : public ScreenObserver {
 public:
  explicit Snapshots(const testing::ScriptedKeyboard& keyboard) : keyboard_(keyboard) {}
  // Changes and clears are not recorded, so both vectors grow by one entry per Present and share
  // their indexes.
  void Changed(const Screen&) override {}
  void BeforeClear(const Screen&) override {}
  void Present(const Screen& screen) override {
    std::vector<std::string> rows;
    // Screen rows count from 1 and the stored rows from 0, so row 10 is found at index 9.
    for (int row = 1; row <= Screen::kRows; ++row) {
      rows.push_back(screen.RowText(row));
    }
    screens.push_back(rows);
    waitsBefore.push_back(keyboard_.waits);
  }
  std::vector<std::vector<std::string>> screens;
  std::vector<int> waitsBefore;

 private:
  const testing::ScriptedKeyboard& keyboard_;
};

// Fills a few row texts out to a whole screen, with blank rows below and blanks to the right, so
// that they compare equal to stored rows. A list or text that is too long would be cut without
// notice.
std::vector<std::string> Rows(std::vector<std::string> texts) {
  texts.resize(Screen::kRows);
  for (std::string& text : texts) {
    text.resize(Screen::kColumns, ' ');
  }
  return texts;
}

class DiagnosticDumpTest : public ::testing::Test {
 protected:
  DiagnosticDumpTest() : snapshots(keyboard) { screen.SetObserver(&snapshots); }

  // Runs the dump and checks that it ends the run with exit status 0.
  void Dump() {
    try {
      DiagnosticDump(screen, keyboard, settings);
      ADD_FAILURE() << "the dump returned";
    } catch (const EndOfRun& end) {
      EXPECT_EQ(end.exitStatus(), 0);
    }
  }

  Settings settings;
  Screen screen;
  testing::ScriptedKeyboard keyboard;
  // Declared after keyboard, which it refers to: members are built in this order and destroyed in
  // reverse.
  Snapshots snapshots;
};

TEST_F(DiagnosticDumpTest, ShowsEverySettingThenTheClosingScreen) {
  settings = Settings{.stats = "Top Callers",
                      .bbsName = "The Podium BBS",
                      .sysop = " Joe SysOp ",
                      .firstAt = "@X0F",
                      .secondAt = "@X0E",
                      .thirdAt = "@X0B",
                      .fourthAt = "@X0A",
                      .fifthAt = "@X07",
                      .excluded = {"JOHN DOE", "", "JANE ROE", "\xCD\xCD", "X"},
                      .users = "C:\\PCB\\MAIN\\USERS",
                      .head = "HEAD.TXT",
                      .foot = "FOOT.TXT",
                      .caller = "CALLER.TXT",
                      .downHead = "DOWNHEAD.TXT",
                      .readHead = "READHEAD.TXT",
                      .bull = "C:\\PCB\\GEN\\BLT5",
                      .dat = "C:\\PCB\\PCBOARD.DAT",
                      .info = "C:\\PCB\\MAIN\\USERS.INF",
                      .slToExc = 20,
                      .topCount = 25};
  // Colours and text are set first to show that the dump clears the old text but keeps the
  // colours: 3 on 0 is the 0x03 expected at row 10 below.
  screen.SetColours(3, 0);
  screen.Print("start screen");
  // A lone Enter is an empty reply, which is accepted. That makes two Presents: one before the key
  // is waited for, one for the closing screen.
  keyboard.Type("\r");
  Dump();

  // The 22 texts, SLtoEXC and the prompt fill rows 1 to 24, and Rows adds the blank row 25. The
  // top count set above has no row in the dump.
  const std::vector<std::string> dump = Rows({
      "Stats          : Top Callers",
      "BBS Name       : The Podium BBS",
      "SysOp          :  Joe SysOp ",
      "First AT       : @X0F",
      "Second AT      : @X0E",
      "Third AT       : @X0B",
      "Fourth AT      : @X0A",
      "Fifth AT       : @X07",
      "Exc 1          : JOHN DOE",
      "Exc 2          : ",
      "Exc 3          : JANE ROE",
      "Exc 4          : \xCD\xCD",
      "Exc 5          : X",
      "Users          : C:\\PCB\\MAIN\\USERS",
      "Head           : HEAD.TXT",
      "Foot           : FOOT.TXT",
      "Caller         : CALLER.TXT",
      "DownHead       : DOWNHEAD.TXT",
      "ReadHead       : READHEAD.TXT",
      "Bull           : C:\\PCB\\GEN\\BLT5",
      "DAT            : C:\\PCB\\PCBOARD.DAT",
      "Info           : C:\\PCB\\MAIN\\USERS.INF",
      "SLtoEXC        :  20 ",
      "? ",
  });
  // Nine blank rows put the closing line on row 10, and its two leading blanks put the text at
  // column 3.
  std::vector<std::string> closing(9);
  closing.push_back("  PCBoard Eats WildCat For Lunch!");
  ASSERT_EQ(snapshots.screens.size(), 2u);
  EXPECT_EQ(snapshots.screens[0], dump);
  EXPECT_EQ(snapshots.screens[1], Rows(closing));
  // Three line ends after row 10 lead to row 13, column 1.
  EXPECT_EQ(screen.cursorRow(), 13);
  EXPECT_EQ(screen.cursorColumn(), 1);
  EXPECT_EQ(screen.At(10, 3).colour, 0x03);
  EXPECT_EQ(screen.foreground(), 3);
}

TEST_F(DiagnosticDumpTest, SlToExcIsShownAsAPlainSingle) {
  // A number has a blank or a minus sign in front and a blank behind, so 20 follows the label's
  // own blank with a second one. 123456789 does not fit in seven digits and is shown rounded, in
  // exponent form.
  const std::vector<std::pair<double, std::string>> cases = {
      {20, "SLtoEXC        :  20 "},
      {0, "SLtoEXC        :  0 "},
      {12.5, "SLtoEXC        :  12.5 "},
      {-3, "SLtoEXC        : -3 "},
      {123456789, "SLtoEXC        :  1.234568E+08 "},
  };
  for (const auto& [value, line] : cases) {
    settings.slToExc = value;
    // Screens of the case before would otherwise stay in front, and index 0 would show the old
    // value. No key is typed in this test: the end of input gets the dump past its prompt.
    snapshots.screens.clear();
    Dump();
    ASSERT_FALSE(snapshots.screens.empty());
    // Index 22 is row 23, the one after the 22 texts.
    EXPECT_EQ(snapshots.screens[0][22], Rows({line})[0]) << value;
  }
}

TEST_F(DiagnosticDumpTest, ReplyOfTwoItemsIsRefusedUntilOneIsGiven) {
  // The comma splits the first reply, which is refused; in the second it stands inside quotation
  // marks, so the reply is one item.
  keyboard.Type("a,b\r\"x,y\"\r");
  Dump();
  // Presents: one per key of "a,b" and its Enter, one per key of the second reply
  // and its Enter, then the closing screen.
  ASSERT_EQ(snapshots.screens.size(), 4u + 6u + 1u);
  // Screens 0 to 3 come before the four keys of the first reply, so 4 is the first one after the
  // refusal. Screen 9 comes before the second Enter and shows the whole second reply.
  const std::vector<std::string>& secondPrompt = snapshots.screens[4];
  // "Redo from start" on row 25 pushed the screen up one row for the fresh prompt.
  EXPECT_EQ(secondPrompt[21], Rows({"SLtoEXC        :  0 "})[0]);
  EXPECT_EQ(secondPrompt[22], Rows({"? a,b"})[0]);
  EXPECT_EQ(secondPrompt[23], Rows({"Redo from start"})[0]);
  EXPECT_EQ(secondPrompt[24], Rows({"? "})[0]);
  EXPECT_EQ(snapshots.screens[9][24], Rows({"? \"x,y\""})[0]);
  // The closing screen is left out because no key is waited for after it. For the others, entry i
  // must have seen exactly i waits, which proves that the screen is presented before each key is
  // awaited.
  for (std::size_t i = 0; i + 1 < snapshots.waitsBefore.size(); ++i) {
    EXPECT_EQ(snapshots.waitsBefore[i], static_cast<int>(i)) << "no Present before wait " << i;
  }
}

TEST_F(DiagnosticDumpTest, EndOfInputNeverLeavesThePromptWaiting) {
  keyboard.Type("a,b");  // no Enter: input ends inside a refused reply
  Dump();
  // The last screen is the closing one, so the one before it shows the fresh prompt that the end
  // of input then answers.
  const std::vector<std::string>& secondPrompt = snapshots.screens[snapshots.screens.size() - 2];
  EXPECT_EQ(secondPrompt[23], Rows({"Redo from start"})[0]);
  EXPECT_EQ(snapshots.screens.back()[9], Rows({"  PCBoard Eats WildCat For Lunch!"})[0]);
}

TEST(HoldsMoreThanOneItem, CommasOutsideQuotesAndBytesAfterTheClosingQuote) {
  // A comma alone already separates two empty items. After a closing quotation mark even a tab
  // counts as more, since blanks alone are skipped there.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"", false},        {"   ", false},
      {"abc", false},     {"two words", false},
      {"a,b", true},      {",", true},
      {"a,", true},       {",a", true},
      {"\"a,b\"", false}, {"  \"a,b\"   ", false},
      {"\"\"", false},    {"\"a\"b", true},
      {"\"a\" ,b", true}, {"\"a\"\t", true},
      {"\"a,b", false},    // an unclosed quote runs to the end
      {"a\"b,c\"", true},  // a quotation mark inside an item is an ordinary byte
  };
  for (const auto& [reply, refused] : cases) {
    EXPECT_EQ(HoldsMoreThanOneItem(reply), refused) << "reply [" << reply << "]";
  }
}

}  // namespace
}  // namespace podium
