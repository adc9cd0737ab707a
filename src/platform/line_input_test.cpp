/*
 * Feeds scripted keys to ReadLineWithEcho and checks both the reply it returns and what it leaves
 * on the screen. Answer prints the prompt, loads the keys and runs the reader; the tests then look
 * at rows, cells and the cursor of the same screen. The last test watches through an observer
 * while the line is being typed.
 */
#include "platform/line_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/doubles.h"

namespace podium {
namespace {

class LineInputTest : public ::testing::Test {
 protected:
  // Starts the line after a "? " prompt at the given row.
  std::string Answer(const std::vector<int>& keys, int row = 5, int column = 1) {
    screen.Locate(row, column);
    screen.Print("? ");
    // Replaces keys an earlier case left behind, so a line that ended early feeds nothing into the
    // next.
    keyboard.pending.assign(keys.begin(), keys.end());
    return ReadLineWithEcho(screen, keyboard);
  }

  Screen screen;
  testing::ScriptedKeyboard keyboard;
};

// Chars convert straight to int, so bytes above 127 would turn negative where char is signed; the
// CP437 case lists its codes as ints instead.
std::vector<int> Keys(std::string_view typed) { return {typed.begin(), typed.end()}; }

TEST_F(LineInputTest, EditsAndEndsTheLineByKey) {
  struct Case {
    const char* what;
    std::vector<int> keys;
    std::string reply;
  };
  const std::vector<Case> cases = {
      {"Enter alone", {13}, ""},
      {"LF is Enter too", {'a', 10}, "a"},
      {"CP437 bytes are echoed", {'x', 0xCD, 0xBA, 13}, "x\xCD\xBA"},
      {"Backspace takes back the last byte", Keys("abc\bd\r"), "abd"},
      {"Backspaces blank their cells", Keys("abc\b\bZ\r"), "aZ"},
      {"Delete is Backspace too", {'a', 'b', 127, 13}, "a"},
      {"Backspace on nothing does nothing", Keys("\b\bok\r"), "ok"},
      {"Escape is ignored", {'a', kEscapeKey, 'b', 13}, "ab"},
      {"keys sending sequences are ignored", {'a', kSequenceKey, 'b', 13}, "ab"},
      {"other control bytes are ignored", {'a', 1, 9, 0, 'b', 13}, "ab"},
      {"end of input ends the line", {'a', 'b', kEndOfInput, 'c'}, "ab"},
      {"no keys at all end it too", {}, ""},
  };
  for (const Case& c : cases) {
    screen.Cls();
    EXPECT_EQ(Answer(c.keys), c.reply) << c.what;
    std::string row = "? " + c.reply;
    // Comparing the full row width catches letters taken out of the reply but left on screen.
    row.resize(Screen::kColumns, ' ');
    EXPECT_EQ(screen.RowText(5), row) << c.what;
    EXPECT_EQ(screen.cursorRow(), 6) << c.what;
    EXPECT_EQ(screen.cursorColumn(), 1) << c.what;
  }
}

TEST_F(LineInputTest, BackspaceFollowsTheEchoBackAcrossTheRowEnd) {
  // "? " at columns 77-78, so a, b fill 79-80 and c wraps to the next row.
  EXPECT_EQ(Answer(Keys("abc\b\bX\r"), 5, 77), "aX");
  EXPECT_EQ(screen.RowText(5).substr(76), "? aX");
  EXPECT_EQ(screen.At(6, 1).character, ' ');
  // Enter leaves row 5, so the cursor did go back up when b was erased.
  EXPECT_EQ(screen.cursorRow(), 6);
}

TEST_F(LineInputTest, BackspaceFindsTheEchoAfterTheScreenMovedUp) {
  // Typing past row 25 moves the grid up one row; the echo must be found there.
  EXPECT_EQ(Answer(Keys("abcd\b\b\bZ\r"), 25, 77), "aZ");
  // The wrap of c moves the prompt to row 24 and puts c and d on row 25. Three Backspaces take
  // back d, c and b, so Z fills the last column of row 24.
  EXPECT_EQ(screen.RowText(24).substr(76), "? aZ");
  EXPECT_EQ(screen.RowText(25), std::string(Screen::kColumns, ' '));
}

TEST_F(LineInputTest, KeysBeyondTheLongestReplyAreIgnored) {
  // The reply is full at kMaxLineInput and the 20 extra keys leave no trace, so one Backspace
  // frees one place, which y takes.
  std::vector<int> keys(kMaxLineInput + 20, 'x');
  keys.push_back('\b');
  keys.push_back('y');
  keys.push_back(13);
  EXPECT_EQ(Answer(keys, 1), std::string(kMaxLineInput - 1, 'x') + "y");
}

// Records how many keys had been waited for at each Present.
class PresentLog : public ScreenObserver {
 public:
  explicit PresentLog(const testing::ScriptedKeyboard& keyboard) : keyboard_(keyboard) {}
  void Changed(const Screen&) override {}
  void BeforeClear(const Screen&) override {}
  void Present(const Screen& screen) override {
    waitsBefore.push_back(keyboard_.waits);
    shown.push_back(screen.RowText(5).substr(0, 5));
  }
  std::vector<int> waitsBefore;
  std::vector<std::string> shown;

 private:
  const testing::ScriptedKeyboard& keyboard_;
};

TEST_F(LineInputTest, PresentsTheScreenBeforeEveryKeyWait) {
  PresentLog log(keyboard);
  screen.SetObserver(&log);
  Answer(Keys("ab\r"));
  // Three keys mean three waits, and the Present before each already shows the previous key's
  // echo.
  EXPECT_EQ(log.waitsBefore, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(log.shown, (std::vector<std::string>{"?    ", "? a  ", "? ab "}));
}

}  // namespace
}  // namespace podium
