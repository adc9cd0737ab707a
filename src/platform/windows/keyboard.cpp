#include "platform/windows/keyboard.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/windows/console_control.h"
#include "platform/windows/console_output.h"

namespace podium {

namespace {

constexpr UINT kCodePage437 = 437;

bool IsModifierAlone(WORD virtualKey) {
  switch (virtualKey) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
      return true;
    default:
      return false;
  }
}

}  // namespace

int Cp437KeyOf(wchar_t character) {
  if (character < 128) {
    return static_cast<int>(character);
  }
  char byte = 0;
  BOOL usedDefault = FALSE;
  const int converted = ::WideCharToMultiByte(kCodePage437, WC_NO_BEST_FIT_CHARS, &character, 1,
                                              &byte, 1, nullptr, &usedDefault);
  if (converted != 1 || usedDefault) {
    return kSequenceKey;
  }
  return static_cast<std::uint8_t>(byte);
}

WindowsKeyboard::WindowsKeyboard(HANDLE input) : input_(input), source_(Source::kFile) {
  DWORD mode = 0;
  if (IsConsole(input_) && ::GetConsoleMode(input_, &mode)) {
    source_ = Source::kConsole;
    savedMode_ = mode;
    const DWORD keys =
        (mode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_MOUSE_INPUT |
                                    ENABLE_VIRTUAL_TERMINAL_INPUT)) |
        ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT;
    modeChanged_ = ::SetConsoleMode(input_, keys) != 0;
  } else if (input_ != nullptr && input_ != INVALID_HANDLE_VALUE &&
             ::GetFileType(input_) == FILE_TYPE_PIPE) {
    source_ = Source::kPipe;
    pipe_ = std::make_unique<PipeReader>(input_);
  } else if (input_ == nullptr || input_ == INVALID_HANDLE_VALUE) {
    EndInput();
  }
}

WindowsKeyboard::~WindowsKeyboard() {
  if (modeChanged_) {
    ::SetConsoleMode(input_, savedMode_);
  }
}

int WindowsKeyboard::PendingEndStatus() const { return PendingConsoleEnd(); }

void WindowsKeyboard::WaitForInput() {
  if (source_ == Source::kConsole) {
    const std::array<HANDLE, 2> waits{input_, ConsoleEndEvent()};
    const DWORD count = waits[1] != nullptr ? 2 : 1;
    ::WaitForMultipleObjects(count, waits.data(), FALSE, INFINITE);
  } else if (source_ == Source::kPipe) {
    // Wakes now and then to see an end request.
    std::array<std::uint8_t, 1> byte;
    if (pipe_->Take(byte, std::chrono::milliseconds(100)) == 1) {
      Feed(byte.data(), 1);
    }
  }
}

void WindowsKeyboard::ReadPending() {
  if (ended()) {
    return;
  }
  if (source_ == Source::kConsole) {
    ReadConsoleKeys();
    return;
  }
  ReadPendingBytes();
}

void WindowsKeyboard::ReadConsoleKeys() {
  std::array<INPUT_RECORD, 64> records;
  // Wine's console takes the keys of the terminal it runs in only for a wait or
  // a read; a wait that returns at once costs little on Windows too.
  ::WaitForSingleObject(input_, 0);
  while (keys().room() > 0) {
    DWORD count = 0;
    if (!::GetNumberOfConsoleInputEvents(input_, &count)) {
      EndInput();
      return;
    }
    if (count == 0) {
      return;
    }
    // An event makes at most one key per repeat, and repeats beyond the room
    // are dropped; what is not read now waits in the console for the next poll.
    const auto want =
        static_cast<DWORD>(std::min<std::size_t>({count, records.size(), keys().room()}));
    DWORD got = 0;
    if (!::ReadConsoleInputW(input_, records.data(), want, &got)) {
      EndInput();
      return;
    }
    for (DWORD i = 0; i < got; ++i) {
      const INPUT_RECORD& record = records[i];
      if (record.EventType == KEY_EVENT) {
        AddConsoleKey(record.Event.KeyEvent);
      } else if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
        MarkConsoleResized();
      }
    }
  }
}

int ConsoleKeyOf(const KEY_EVENT_RECORD& key) {
  const wchar_t character = key.uChar.UnicodeChar;
  if (!key.bKeyDown) {
    // A character typed as Alt and digits on the keypad comes when Alt goes up.
    return key.wVirtualKeyCode == VK_MENU && character != 0 ? Cp437KeyOf(character) : kNoKey;
  }
  // Escape by its key: Wine's console gives a lone Escape from a terminal
  // without its character.
  if (key.wVirtualKeyCode == VK_ESCAPE) {
    return kEscapeKey;
  }
  if (character >= 0xDC00 && character <= 0xDFFF) {
    return kNoKey;  // the second half of a character beyond the first plane: one key already
  }
  if (character >= 0xD800 && character <= 0xDBFF) {
    return kSequenceKey;
  }
  if (character != 0) {
    return Cp437KeyOf(character);
  }
  return IsModifierAlone(key.wVirtualKeyCode) ? kNoKey : kSequenceKey;
}

void WindowsKeyboard::AddConsoleKey(const KEY_EVENT_RECORD& key) {
  const int code = ConsoleKeyOf(key);
  if (code == kNoKey) {
    return;
  }
  const int repeats = std::max<int>(1, key.wRepeatCount);
  for (int i = 0; i < repeats && keys().room() > 0; ++i) {
    keys().Push(code);
  }
}

bool WindowsKeyboard::ReadBytes(int timeoutMilliseconds) {
  std::array<std::uint8_t, KeyQueue::kCapacity> bytes;
  const auto want = static_cast<DWORD>(ByteRoom());
  if (source_ == Source::kPipe) {
    const std::size_t got =
        pipe_->Take(std::span(bytes.data(), want), std::chrono::milliseconds(timeoutMilliseconds));
    if (got == 0 && pipe_->ended()) {
      EndInput();  // the writer closed its end: no key will come
    }
    Feed(bytes.data(), got);
    return got > 0;
  }
  DWORD got = 0;
  if (!::ReadFile(input_, bytes.data(), want, &got, nullptr) || got == 0) {
    // End of file, or an input that cannot be read any more: no key will come.
    EndInput();
    return false;
  }
  Feed(bytes.data(), got);
  return true;
}

}  // namespace podium
