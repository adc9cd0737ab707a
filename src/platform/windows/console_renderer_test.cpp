#include "platform/windows/console_renderer.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/windows/handle.h"

namespace podium {
namespace {

HANDLE NewScreenBuffer() {
  return ::CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     CONSOLE_TEXTMODE_BUFFER, nullptr);
}

// Draws into a screen buffer of its own, 80x25 like the SysOp's console, and
// reads the cells back from it. A test program run from a batch may have no
// console: it gets one of its own. Where none can be had (Wine with no terminal
// and no display gives a console that takes no calls) the tests are skipped;
// scripts/test-windows.sh runs them again in a terminal, where they must pass.
class ConsoleRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    buffer_ = UniqueHandle(NewScreenBuffer());
    if (!buffer_.valid()) {
      ::FreeConsole();
      ::AllocConsole();
      buffer_ = UniqueHandle(NewScreenBuffer());
    }
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!buffer_.valid() || !::GetConsoleScreenBufferInfo(buffer_.get(), &info)) {
      GTEST_SKIP() << "no console here to draw on";
    }
    // The window first, which must fit in the buffer, then the buffer around it.
    const SMALL_RECT window{0, 0, 79, 24};
    ::SetConsoleWindowInfo(buffer_.get(), TRUE, &window);
    ::SetConsoleScreenBufferSize(buffer_.get(), COORD{80, 25});
    ::SetConsoleWindowInfo(buffer_.get(), TRUE, &window);
    ASSERT_TRUE(::GetConsoleScreenBufferInfo(buffer_.get(), &info));
    ASSERT_EQ(info.srWindow.Left, 0);
    ASSERT_EQ(info.srWindow.Top, 0);
    ASSERT_GE(info.srWindow.Right, 79);
    ASSERT_GE(info.srWindow.Bottom, 24);
  }

  CHAR_INFO CellAt(int row, int column) {
    CHAR_INFO cell{};
    SMALL_RECT from{static_cast<SHORT>(column - 1), static_cast<SHORT>(row - 1),
                    static_cast<SHORT>(column - 1), static_cast<SHORT>(row - 1)};
    EXPECT_TRUE(::ReadConsoleOutputW(buffer_.get(), &cell, COORD{1, 1}, COORD{0, 0}, &from));
    return cell;
  }

  std::wstring RowText(int row, int first, int length) {
    std::wstring text;
    for (int column = first; column < first + length; ++column) {
      text.push_back(CellAt(row, column).Char.UnicodeChar);
    }
    return text;
  }

  // Puts a character into the console behind the renderer's back.
  void Scribble(int row, int column, wchar_t character) {
    CHAR_INFO cell{};
    cell.Char.UnicodeChar = character;
    cell.Attributes = 0x07;
    SMALL_RECT to{static_cast<SHORT>(column - 1), static_cast<SHORT>(row - 1),
                  static_cast<SHORT>(column - 1), static_cast<SHORT>(row - 1)};
    ASSERT_TRUE(::WriteConsoleOutputW(buffer_.get(), &cell, COORD{1, 1}, COORD{0, 0}, &to));
  }

  UniqueHandle buffer_;
  Screen screen;
};

TEST_F(ConsoleRendererTest, CellsShowTheirGlyphsAndColours) {
  WindowsConsoleRenderer renderer(screen, buffer_.get());
  screen.SetObserver(&renderer);
  screen.SetColours(3, 0);
  screen.Cls();
  screen.Print("\xC9\xCD\xBB Sandra H\x84nsel");
  screen.Locate(25, 80);
  screen.SetColours(15, 1);
  screen.Print("\xBC");
  screen.Present();
  EXPECT_EQ(RowText(1, 1, 17), L"\x2554\x2550\x2557 Sandra H\x00e4nsel");
  EXPECT_EQ(CellAt(1, 1).Attributes, 0x03);
  EXPECT_EQ(CellAt(25, 80).Char.UnicodeChar, L'\x255D');
  EXPECT_EQ(CellAt(25, 80).Attributes, 0x1F);  // bright white on blue
  EXPECT_EQ(CellAt(2, 1).Char.UnicodeChar, L' ');
  EXPECT_EQ(CellAt(2, 1).Attributes, 0x03);  // cleared in the colours of the clear
  screen.SetObserver(nullptr);
}

TEST_F(ConsoleRendererTest, OnlyChangedCellsAreWrittenAndPresentShowsThemAtOnce) {
  WindowsConsoleRenderer renderer(screen, buffer_.get());
  screen.SetObserver(&renderer);
  screen.Cls();
  screen.Print("Getting Record: 1");
  screen.Present();
  Scribble(1, 1, L'#');  // a cell the screen will not change
  screen.Locate(1, 17);
  screen.Print("2");
  screen.Present();
  EXPECT_EQ(RowText(1, 1, 17), L"#etting Record: 2");
  screen.SetObserver(nullptr);
}

TEST_F(ConsoleRendererTest, LastFrameIsDrawnWhenTheRendererGoes) {
  {
    WindowsConsoleRenderer renderer(screen, buffer_.get());
    screen.SetObserver(&renderer);
    screen.Cls();
    screen.Print("Finished!");
    screen.SetObserver(nullptr);
  }
  EXPECT_EQ(RowText(1, 1, 9), L"Finished!");
  CONSOLE_SCREEN_BUFFER_INFO info{};
  ASSERT_TRUE(::GetConsoleScreenBufferInfo(buffer_.get(), &info));
  EXPECT_EQ(info.dwCursorPosition.Y, 1) << "the cursor waits on the line below";
  EXPECT_EQ(info.dwCursorPosition.X, 0);
}

TEST(Cp437ToWideTest, GlyphsAreThoseOfTheTerminal) {
  EXPECT_EQ(Cp437ToWide('A'), L'A');
  EXPECT_EQ(Cp437ToWide(0), L' ');
  EXPECT_EQ(Cp437ToWide(1), L'\x263A');  // a control byte shows its glyph
  EXPECT_EQ(Cp437ToWide(0xCD), L'\x2550');
  EXPECT_EQ(Cp437ToWide(0xFE), L'\x25A0');
}

}  // namespace
}  // namespace podium
