#include "platform/windows/keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/windows/handle.h"
#include "platform/windows/testing/test_support.h"

namespace podium {
namespace {

// Keys that a batch feeds through a pipe, as `yes | podium` does.
class PipeKeyboardTest : public ::testing::Test {
 protected:
  PipeKeyboardTest() {
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    EXPECT_TRUE(::CreatePipe(&read, &write, nullptr, 0));
    readEnd_ = UniqueHandle(read);
    writeEnd_ = UniqueHandle(write);
  }

  void Send(const std::string& bytes) {
    DWORD written = 0;
    ASSERT_TRUE(::WriteFile(writeEnd_.get(), bytes.data(), static_cast<DWORD>(bytes.size()),
                            &written, nullptr));
    ASSERT_EQ(written, bytes.size());
  }
  void CloseWriter() { writeEnd_.Reset(); }

  // The keyboard gets only the raw read handle and is a local of each test, so it is destroyed
  // before these close.
  UniqueHandle readEnd_;
  UniqueHandle writeEnd_;
};

TEST_F(PipeKeyboardTest, BytesAreKeysAndSequencesOneKey) {
  WindowsKeyboard keyboard(readEnd_.get());
  // The pipe is empty but its writer is still open, so there is no key yet, which is not the end
  // of input.
  EXPECT_EQ(keyboard.PollNow(), kNoKey);
  // Five bytes make three keys: a, then Escape [ A as one sequence, then b.
  Send("a\x1b[Ab");
  EXPECT_EQ(keyboard.WaitKey(), 'a');
  EXPECT_EQ(keyboard.WaitKey(), kSequenceKey);
  EXPECT_EQ(keyboard.WaitKey(), 'b');
  Send("\x1b");
  // A lone Escape is a key of its own once no more bytes follow it.
  EXPECT_EQ(keyboard.WaitKey(), kEscapeKey);
  EXPECT_EQ(keyboard.PollNow(), kNoKey);
}

TEST_F(PipeKeyboardTest, ClosedPipeEndsInput) {
  WindowsKeyboard keyboard(readEnd_.get());
  Send("y\r");
  // Closed before any key is taken: the two bytes already sent must still come out ahead of the
  // end.
  CloseWriter();
  EXPECT_EQ(keyboard.WaitKey(), 'y');
  EXPECT_EQ(keyboard.WaitKey(), '\r');
  EXPECT_EQ(keyboard.WaitKey(), kEndOfInput);
  EXPECT_EQ(keyboard.PollNow(), kNoKey);
}

TEST_F(PipeKeyboardTest, EndlessWriterKeepsAKeyPending) {
  WindowsKeyboard keyboard(readEnd_.get());
  // More than the reader keeps: the rest waits in the pipe.
  Send(std::string(4096, 'y'));
  for (int i = 0; i < 4096; ++i) {
    ASSERT_EQ(keyboard.WaitKey(), 'y') << i;
  }
}

TEST(FileKeyboardTest, FileBytesAreKeysUntilItsEnd) {
  testing::ScratchDirectory dir;
  const std::string keys = dir.Write("KEYS", "q\x1b");
  const UniqueHandle file = testing::OpenAs(keys, GENERIC_READ, FILE_SHARE_READ);
  ASSERT_TRUE(file.valid());
  WindowsKeyboard keyboard(file.get());
  EXPECT_EQ(keyboard.PollNow(), 'q');
  // No byte follows this Escape in the file, so it is a key by itself and not the start of a
  // sequence.
  EXPECT_EQ(keyboard.PollNow(), kEscapeKey);
  EXPECT_EQ(keyboard.WaitKey(), kEndOfInput);
}

TEST(Cp437KeyTest, TypedCharactersBecomeTheirCodePage437Bytes) {
  struct Case {
    wchar_t character;
    int key;
  };
  const Case cases[] = {
      {L'A', 'A'},
      {L'\x1b', kEscapeKey},
      {L'\r', '\r'},
      {L'\x00e9', 0x82},          // e acute
      {L'\x00c7', 0x80},          // C cedilla
      {L'\x2550', 0xCD},          // double horizontal line
      {L'\x20ac', kSequenceKey},  // the euro sign: not in code page 437
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp437KeyOf(c.character), c.key) << static_cast<int>(c.character);
  }
}

TEST(ConsoleKeyTest, KeyEventsBecomeKeys) {
  struct Case {
    BOOL down;
    WORD virtualKey;
    wchar_t character;
    int key;
  };
  const Case cases[] = {
      {TRUE, 'A', L'a', 'a'},
      {FALSE, 'A', L'a', kNoKey},  // the key going up
      {TRUE, VK_ESCAPE, L'\x1b', kEscapeKey},
      {TRUE, VK_ESCAPE, 0, kEscapeKey},  // as Wine's console gives it
      {TRUE, VK_RETURN, L'\r', '\r'},
      {TRUE, VK_BACK, L'\b', '\b'},
      {TRUE, VK_UP, 0, kSequenceKey},
      {TRUE, VK_F1, 0, kSequenceKey},
      {TRUE, VK_SHIFT, 0, kNoKey},
      {TRUE, VK_CAPITAL, 0, kNoKey},
      {FALSE, VK_MENU, L'\x00e9', 0x82},  // Alt and 0233 on the keypad
      {TRUE, 'E', L'\x00e9', 0x82},
  };
  for (const Case& c : cases) {
    KEY_EVENT_RECORD event{};
    event.bKeyDown = c.down;
    event.wRepeatCount = 1;
    event.wVirtualKeyCode = c.virtualKey;
    event.uChar.UnicodeChar = c.character;
    EXPECT_EQ(ConsoleKeyOf(event), c.key) << c.virtualKey << " " << static_cast<int>(c.character);
  }
}

}  // namespace
}  // namespace podium
