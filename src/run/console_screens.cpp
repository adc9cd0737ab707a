#include "run/console_screens.h"

#include <algorithm>

#include "bulletin/number_text.h"
#include "bulletin/picture_format.h"
#include "run/title_banner.h"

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

constexpr int kColumns = Screen::kColumns;
constexpr int kCells = Screen::kRows * Screen::kColumns;
// Lines that reach the last row are written in full: a line end there moves the
// whole grid up.
constexpr int kLastRowStart = kCells - kColumns;

// The gauge is asked once in this many lines that show the figure; it refreshes
// itself only a few times a second anyway, and asking reads the clock.
constexpr int kLinesPerMemoryCheck = 64;

int CellIndex(int row, int column) { return (row - 1) * kColumns + (column - 1); }
int RowOf(int index) { return index / kColumns + 1; }
int ColumnOf(int index) { return index % kColumns + 1; }

}  // namespace

ConsoleScreens::ConsoleScreens(Screen& screen, MemoryGauge& memory)
    : screen_(screen),
      memory_(memory),
      everyLine_{&infoRecord_,  &infoMemory_,  &infoName_,    &infoRead_,
                 &infoLeft_,    &infoComparing_, &usersName_, &usersWorking_,
                 &usersCounts_, &usersBanner_, &usersSupport_, &usersComparing_} {}

std::uint8_t ConsoleScreens::Colour() const {
  return static_cast<std::uint8_t>(screen_.foreground() | (screen_.background() << 4));
}

void ConsoleScreens::NoteCursor() {
  cursorRow_ = screen_.cursorRow();
  cursorColumn_ = screen_.cursorColumn();
}

void ConsoleScreens::NoticeForeignWrites() {
  if (screen_.cursorRow() != cursorRow_ || screen_.cursorColumn() != cursorColumn_) {
    ForgetAll();
  }
}

void ConsoleScreens::ForgetAll() {
  for (ShownLine* line : everyLine_) {
    line->valid = false;
  }
}

void ConsoleScreens::Damage(int from, int to, const ShownLine* keep) {
  if (from >= to) {
    return;
  }
  const int lastRow = std::min(RowOf(to - 1), Screen::kRows);
  for (int row = RowOf(from); row <= lastRow; ++row) {
    for (ShownLine* line : byRow_[static_cast<std::size_t>(row - 1)]) {
      if (line == keep || !line->valid || line->start >= to || from >= line->end) {
        continue;
      }
      const int damageFrom = std::max(from, line->start);
      const int damageTo = std::min(to, line->end);
      if (line->damageFrom == line->damageTo) {
        line->damageFrom = damageFrom;
        line->damageTo = damageTo;
      } else {
        line->damageFrom = std::min(line->damageFrom, damageFrom);
        line->damageTo = std::max(line->damageTo, damageTo);
      }
    }
  }
}

// Lists the line under the rows of its new cells and finds out whether another
// line's cells lie among them. Most lines keep their place and length from record
// to record, so this rarely has anything to do.
void ConsoleScreens::List(ShownLine& line, int start, int end) {
  if (line.listedStart == start && line.listedEnd == end) {
    return;
  }
  if (line.listedEnd > line.listedStart) {
    for (int row = RowOf(line.listedStart); row <= RowOf(line.listedEnd - 1); ++row) {
      auto& listed = byRow_[static_cast<std::size_t>(row - 1)];
      listed.erase(std::find(listed.begin(), listed.end(), &line));
    }
  }
  line.listedStart = start;
  line.listedEnd = end;
  line.shared = false;
  if (end <= start) {
    return;
  }
  for (int row = RowOf(start); row <= RowOf(end - 1); ++row) {
    auto& listed = byRow_[static_cast<std::size_t>(row - 1)];
    for (ShownLine* other : listed) {
      if (other->listedStart < end && start < other->listedEnd) {
        // Once shared, a line stays so until it is listed anew: that only
        // costs it a look at its rows when it writes.
        other->shared = true;
        line.shared = true;
      }
    }
    listed.push_back(&line);
  }
}

void ConsoleScreens::Cls() {
  screen_.Cls();
  ForgetAll();
  NoteCursor();
}

void ConsoleScreens::PrintAt(int row, int column, std::initializer_list<std::string_view> pieces,
                             bool lineEnd) {
  NoticeForeignWrites();
  screen_.Locate(row, column);
  const int start = CellIndex(screen_.cursorRow(), screen_.cursorColumn());
  int length = 0;
  for (std::string_view piece : pieces) {
    length += static_cast<int>(piece.size());
  }
  screen_.Print(pieces);
  if (lineEnd) {
    screen_.LineEnd();
  }
  if (start + length > kLastRowStart) {
    ForgetAll();  // the grid may have moved up
  } else {
    Damage(start, start + length);
  }
  NoteCursor();
}

bool ConsoleScreens::OnlyFreshDiffer(const ShownLine& line, std::initializer_list<Piece> pieces,
                                     std::uint8_t colour) {
  if (!line.valid || line.colour != colour || line.count != pieces.size()) {
    return false;
  }
  std::size_t k = 0;
  for (const Piece& piece : pieces) {
    if (line.lengths[k] != static_cast<int>(piece.text.size()) ||
        (piece.known == Known::kFixed && line.fixedTexts[k] != piece.text.data()) ||
        (piece.known == Known::kCompared && line.comparedTexts[k] != piece.text)) {
      return false;
    }
    ++k;
  }
  return true;
}

void ConsoleScreens::Remember(ShownLine& line, int start, int end,
                              std::initializer_list<Piece> pieces, std::uint8_t colour) {
  List(line, start, end);
  line.valid = true;
  line.start = start;
  line.end = end;
  line.damageFrom = line.damageTo = 0;
  line.colour = colour;
  line.count = pieces.size();
  line.cursorRow = screen_.cursorRow();
  line.cursorColumn = screen_.cursorColumn();
  std::size_t k = 0;
  for (const Piece& piece : pieces) {
    line.lengths[k] = static_cast<int>(piece.text.size());
    line.fixedTexts[k] = piece.known == Known::kFixed ? piece.text.data() : nullptr;
    if (piece.known == Known::kCompared) {
      line.comparedTexts[k].assign(piece.text);
    }
    ++k;
  }
}

void ConsoleScreens::ProgressLine(ShownLine& line, int row, int column,
                                  std::initializer_list<Piece> pieces, bool lineEnd) {
  NoticeForeignWrites();
  const std::uint8_t colour = Colour();
  if (OnlyFreshDiffer(line, pieces, colour)) {
    // Same layout: every piece lies where it lay. Fresh pieces are written, and
    // so is every piece over the damage, which repairs it.
    const bool damaged = line.damageFrom != line.damageTo;
    int at = line.start;
    for (const Piece& piece : pieces) {
      const int to = at + static_cast<int>(piece.text.size());
      if (piece.known == Known::kFresh ||
          (damaged && at < line.damageTo && line.damageFrom < to)) {
        screen_.Locate(RowOf(at), ColumnOf(at));
        screen_.Print(piece.text);
        if (line.shared) {
          Damage(at, to, &line);
        }
      }
      at = to;
    }
    line.damageFrom = line.damageTo = 0;
    screen_.Locate(line.cursorRow, line.cursorColumn);
    NoteCursor();
    return;
  }
  line_.clear();
  for (const Piece& piece : pieces) {
    line_.append(piece.text);
  }
  const int start = CellIndex(row, column);
  const int end = start + static_cast<int>(line_.size());
  PrintAt(row, column, {line_}, lineEnd);
  // Remembered unless it reaches the last row (a line end there moves the grid
  // up), or stops in column 80 without a line end, which leaves the cursor
  // waiting to wrap where no Locate can put it.
  if (end <= kLastRowStart && !(!lineEnd && end > start && end % kColumns == 0) &&
      pieces.size() <= kMostPieces) {
    Remember(line, start, end, pieces, colour);
  } else {
    line.valid = false;
  }
}

void ConsoleScreens::ScreenBox(int sideRows) {
  NoticeForeignWrites();
  const int start = CellIndex(screen_.cursorRow(), screen_.cursorColumn());
  line_.assign(1, kTopLeft).append(kFrameInside, kBar).push_back(kTopRight);
  screen_.Print(line_);
  screen_.LineEnd();
  line_.assign(1, kSide).append(kFrameInside, ' ').push_back(kSide);
  for (int row = 0; row < sideRows; ++row) {
    screen_.Print(line_);
    screen_.LineEnd();
  }
  line_.assign(1, kBottomLeft).append(kFrameInside, kBar).push_back(kBottomRight);
  screen_.Print(line_);
  screen_.LineEnd();
  const int end = start + (sideRows + 2) * kColumns;
  if (end > kLastRowStart) {
    ForgetAll();  // the grid may have moved up
  } else {
    Damage(start, end);
  }
  NoteCursor();
}

void ConsoleScreens::StartFrame() {
  screen_.Color(kRunForeground, kRunBackground);
  Cls();
  ScreenBox(11);
}

void ConsoleScreens::WorkingLine(std::string_view infoPath) {
  PrintAt(11, 3, {"Working The ", infoPath, " First, Please StandBy..."});
}

std::string_view ConsoleScreens::FreeMemoryText() {
  if (linesUntilMemoryCheck_ > 0) {
    --linesUntilMemoryCheck_;
    return freeKiBText_;
  }
  linesUntilMemoryCheck_ = kLinesPerMemoryCheck - 1;
  const std::uint64_t kib = memory_.FreeBytes() / 1024;
  if (kib != freeKiB_) {
    freeKiB_ = kib;
    freeKiBText_ = PlainNumber(static_cast<double>(kib), NumberKind::kDouble);
  }
  return freeKiBText_;
}

void ConsoleScreens::InfoHeading(long recordNumber) {
  AssignNumberText(recordText_, static_cast<double>(recordNumber), NumberKind::kSingle);
  recordText_.push_back(' ');
  ProgressLine(infoRecord_, 3, 3,
               {{"Press ESCape To Abort!                     Getting Record: ", Known::kFixed},
                {recordText_}});
  ProgressLine(infoMemory_, 2, 3,
               {{kTitleBanner, Known::kFixed},
                {"        Memory: ", Known::kFixed},
                {FreeMemoryText(), Known::kCompared},
                {"K", Known::kFixed}});
}

void ConsoleScreens::InfoUser(std::string_view name, double messagesRead, double messagesLeft) {
  ProgressLine(infoName_, 5, 3, {{"User      : ", Known::kFixed}, {name}});
  AssignPictureFormat(readText_, "###,###", messagesRead, NumberKind::kSingle);
  ProgressLine(infoRead_, 6, 3, {{"Msgs Read : ", Known::kFixed}, {readText_}});
  AssignPictureFormat(leftText_, "###,###", messagesLeft, NumberKind::kSingle);
  ProgressLine(infoLeft_, 7, 3, {{"Msgs Left : ", Known::kFixed}, {leftText_}});
}

void ConsoleScreens::SearchScreen() {
  Cls();
  ScreenBox(21);
  PrintAt(18, 3, {"Searching, Please Wait . . . ESCape To Abort!"});
}

void ConsoleScreens::NameAndCity(const UserRecord& record) {
  ProgressLine(usersName_, 21, 3, {{record.nameText()}, {"  ", Known::kFixed}, {record.cityText()}});
}

void ConsoleScreens::UsersProgress(std::string_view usersPath, long recordNumber, double recordCount) {
  ProgressLine(usersWorking_, 4, 3,
               {{"Now Working The ", Known::kFixed},
                {usersPath, Known::kFixed},
                {" File, Please StandBy -- :", Known::kFixed},
                {FreeMemoryText(), Known::kCompared},
                {"K Remaining ", Known::kFixed}});
  // Both figures are single precision, as the count is: a count with a fraction
  // (a partial record at the end of the file) shows it in the remaining figure.
  const double number = static_cast<double>(recordNumber);
  AssignNumberText(recordText_, number, NumberKind::kSingle);
  recordText_.push_back(' ');
  AssignNumberText(remainingText_, ToSingle(recordCount - number), NumberKind::kSingle);
  remainingText_.push_back(' ');
  ProgressLine(usersCounts_, 6, 3,
               {{"Searching Record: ", Known::kFixed},
                {recordText_},
                {" Records Remaining: ", Known::kFixed},
                {remainingText_}},
               false);
  ProgressLine(usersBanner_, 9, 3, {{kTitleBanner, Known::kFixed}});
  ProgressLine(usersSupport_, 13, 3, {{kSupportLine, Known::kFixed}});
}

// Every record shows the same position, the tables' number of places, so its
// text is made once.
void ConsoleScreens::ShowComparing(Pass pass, int position) {
  if (position != comparingPosition_ || comparingText_.empty()) {
    comparingPosition_ = position;
    comparingText_ = "Comparing : " + PlainNumber(position, NumberKind::kInteger);
  }
  if (pass == Pass::kInfoPass) {
    ProgressLine(infoComparing_, 5, 50, {{comparingText_, Known::kCompared}});
  } else {
    ProgressLine(usersComparing_, 6, 55, {{comparingText_, Known::kCompared}});
  }
}

void ConsoleScreens::ShowPrinting(int slot) {
  PrintAt(22, 2, {"Printing : ", PlainNumber(slot, NumberKind::kSingle)});
}

void ConsoleScreens::ElapsedTime(double seconds) {
  Cls();
  PrintAt(10, 3, {"Total Time Elapsed: ", PictureFormat("###,###.##", seconds, NumberKind::kSingle),
                  " Seconds                "});
}

void ConsoleScreens::AbortScreen(Pass pass) {
  Cls();
  constexpr std::string_view kWhy = "Something Went Wrong? Why Did You Abort?";
  if (pass == Pass::kInfoPass) {
    PrintAt(3, 3, {kWhy});
    PrintAt(4, 3, {kSupportLine});
  } else {
    screen_.LineEnd();
    screen_.Print(kWhy);
    screen_.LineEnd();
    screen_.Print(kSupportLine);
    screen_.LineEnd();
    NoteCursor();
  }
}

}  // namespace podium
