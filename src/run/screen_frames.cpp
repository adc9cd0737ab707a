#include "run/screen_frames.h"

#include <string>

#include "numbers/number_text.h"
#include "numbers/picture_format.h"
#include "run/screen_texts.h"
#include "run/shortened_path.h"

namespace podium {

namespace {

constexpr char kTopLeft = static_cast<char>(201);
constexpr char kTopRight = static_cast<char>(187);
constexpr char kBottomLeft = static_cast<char>(200);
constexpr char kBottomRight = static_cast<char>(188);
constexpr char kBar = static_cast<char>(205);
constexpr char kSide = static_cast<char>(186);
constexpr int kFrameInside = 77;

constexpr int kRunForeground = 3;
constexpr int kRunBackground = 0;

}  // namespace

void PrintAt(Screen& screen, int row, int column, std::initializer_list<std::string_view> pieces,
             bool lineEnd) {
  screen.Locate(row, column);
  screen.Print(pieces);
  if (lineEnd) {
    screen.LineEnd();
  }
}

void DrawScreenBox(Screen& screen, int sideRows) {
  std::string line;
  line.assign(1, kTopLeft).append(kFrameInside, kBar).push_back(kTopRight);
  screen.Print(line);
  screen.LineEnd();
  line.assign(1, kSide).append(kFrameInside, ' ').push_back(kSide);
  for (int row = 0; row < sideRows; ++row) {
    screen.Print(line);
    screen.LineEnd();
  }
  line.assign(1, kBottomLeft).append(kFrameInside, kBar).push_back(kBottomRight);
  screen.Print(line);
  screen.LineEnd();
}

void DrawStartFrame(Screen& screen) {
  screen.SetColours(kRunForeground, kRunBackground);
  screen.Cls();
  DrawScreenBox(screen, 11);
}

void DrawWorkingLine(Screen& screen, std::string_view infoPath) {
  const std::string shown =
      ShortenedPath(infoPath, PathRoom(kWorkingBefore.size() + kWorkingAfter.size()));
  PrintAt(screen, 11, 3, {kWorkingBefore, shown, kWorkingAfter});
}

void DrawSearchScreen(Screen& screen) {
  screen.Cls();
  DrawScreenBox(screen, 21);
  PrintAt(screen, 18, 3, {kSearchingText});
}

void DrawPrinting(Screen& screen, int slot) {
  PrintAt(screen, 22, 2, {kPrintingLead, PlainNumber(slot, NumberKind::kSingle)});
}

void DrawElapsedTime(Screen& screen, double seconds) {
  screen.Cls();
  PrintAt(
      screen, 10, 3,
      {kElapsedLead, PictureFormat(kElapsedPicture, seconds, NumberKind::kSingle), kElapsedAfter});
}

void DrawAbort(Screen& screen, Pass pass) {
  screen.Cls();
  if (pass == Pass::kInfo) {
    PrintAt(screen, 3, 3, {kAbortQuestion});
    PrintAt(screen, 4, 3, {kSupportLine});
  } else {
    screen.LineEnd();
    screen.Print(kAbortQuestion);
    screen.LineEnd();
    screen.Print(kSupportLine);
    screen.LineEnd();
  }
}

}  // namespace podium
