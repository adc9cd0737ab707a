#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "bbsdata/user_record.h"
#include "platform/memory_gauge.h"
#include "platform/screen.h"

namespace podium {

enum class Pass { kInfoPass, kUsersPass };

// Texts of our own on the screens: where to find help.
constexpr std::string_view kSupportLine = "Need help? Podium's README explains every message and setting.";
constexpr std::string_view kSupportLineTwo = "Please report problems to the Podium developers with your USERS.INF header.";

// Everything the run shows while it works, at its fixed rows and columns. Texts
// are written in place without clearing first, so a shorter text leaves the tail
// of a longer one standing, as SysOps know these screens.
//
// The progress lines run for every record of a big run, and most of what they
// write is already on the screen: the frame texts, the banner, a figure that has
// not changed. So each piece of a progress line remembers what it last put where;
// a piece that would write the same bytes in the same colour at the same place
// is not written again, and the cursor is left where the whole line would leave
// it. The screen ends exactly as if every line were written in full. A piece
// forgets what it wrote when another write covers any of its cells, when the
// screen is cleared, and when the cursor shows that something other than these
// screens has moved it (every foreign write does) since their last write.
class ConsoleScreens {
 public:
  ConsoleScreens(Screen& screen, MemoryGauge& memory);

  // A double-line frame 79 columns wide from the cursor, with `sideRows` rows inside.
  void ScreenBox(int sideRows);
  // Colours 3 on 0, cleared screen, a frame over rows 1 to 13.
  void StartFrame();
  void WorkingLine(std::string_view infoPath);
  void InfoHeading(long recordNumber);
  void InfoUser(std::string_view name, double messagesRead, double messagesLeft);
  void SearchScreen();
  void NameAndCity(const UserRecord& record);
  // `usersPath` must keep its bytes while the pass runs: it is known again by
  // where it lies, not by what it holds.
  void UsersProgress(std::string_view usersPath, long recordNumber, double recordCount);
  void ShowComparing(Pass pass, int position);
  void ShowPrinting(int slot);
  void ElapsedTime(double seconds);
  void AbortScreen(Pass pass);

 private:
  // A piece of a progress line, by how it is known again. A fixed piece (a
  // constant, a setting) holds the same bytes at every call and is recognised by
  // where they lie; a compared piece by its bytes; a fresh piece (a record number,
  // a name) nearly always differs from the last, so it is written without asking
  // whenever it keeps its length.
  enum class Known { kFixed, kCompared, kFresh };
  struct Piece {
    std::string_view text;
    Known known = Known::kFresh;
  };
  static constexpr std::size_t kMostPieces = 5;
  // What a progress line last wrote in full: cells [start, end) (row-major, so a
  // text that wraps simply runs on) in `colour`, piece by piece. Cells that other
  // writes have covered since are the damage, [damageFrom, damageTo); the line's
  // pieces over it are written again at the next call. The line is listed under
  // the rows of its cells, and `shared` tells that another line's cells may lie
  // among them, so its own writes must mark that one damaged too.
  struct ShownLine {
    bool valid = false;
    bool shared = false;
    int start = 0;
    int end = 0;
    int damageFrom = 0;
    int damageTo = 0;
    std::uint8_t colour = 0;
    std::size_t count = 0;
    std::array<int, kMostPieces> lengths{};
    std::array<const char*, kMostPieces> fixedTexts{};
    std::array<std::string, kMostPieces> comparedTexts;
    int cursorRow = 0;  // where the line leaves the cursor
    int cursorColumn = 0;
    int listedStart = 0;
    int listedEnd = 0;
  };

  // The free-memory figure in KiB as a plain number; the gauge is asked only
  // every few lines, and the text is remade only when the figure changes.
  std::string_view FreeMemoryText();
  // Writes the pieces from row, column as one line (with a line end when asked).
  // When the line was written before with the same layout and only its fresh
  // pieces may differ, only those and the pieces over its damage are written.
  void ProgressLine(ShownLine& line, int row, int column, std::initializer_list<Piece> pieces,
                    bool lineEnd = true);
  static bool OnlyFreshDiffer(const ShownLine& line, std::initializer_list<Piece> pieces,
                              std::uint8_t colour);
  void Remember(ShownLine& line, int start, int end, std::initializer_list<Piece> pieces,
                std::uint8_t colour);
  void List(ShownLine& line, int start, int end);
  // Writes the pieces in full, for the lines that are written once a screen.
  void PrintAt(int row, int column, std::initializer_list<std::string_view> pieces,
               bool lineEnd = true);
  void Cls();
  // Every line with a cell in [from, to), but `keep`, takes those cells as damage.
  void Damage(int from, int to, const ShownLine* keep = nullptr);
  void ForgetAll();
  // Forgets everything when the cursor is not where these screens left it.
  void NoticeForeignWrites();
  void NoteCursor();
  std::uint8_t Colour() const;

  Screen& screen_;
  MemoryGauge& memory_;
  std::string line_;
  int linesUntilMemoryCheck_ = 0;
  std::uint64_t freeKiB_ = UINT64_MAX;
  std::string freeKiBText_;
  int comparingPosition_ = 0;
  std::string comparingText_;  // "Comparing : " and the position as a plain number
  std::string recordText_;
  std::string remainingText_;
  std::string readText_;
  std::string leftText_;
  int cursorRow_ = 0;
  int cursorColumn_ = 0;

  ShownLine infoRecord_;
  ShownLine infoMemory_;
  ShownLine infoName_;
  ShownLine infoRead_;
  ShownLine infoLeft_;
  ShownLine infoComparing_;
  ShownLine usersName_;
  ShownLine usersWorking_;
  ShownLine usersCounts_;
  ShownLine usersBanner_;
  ShownLine usersSupport_;
  ShownLine usersComparing_;
  std::array<ShownLine*, 12> everyLine_;
  // The lines listed under each row, so a write asks only those of its rows.
  std::array<std::vector<ShownLine*>, Screen::kRows> byRow_;
};

}  // namespace podium
