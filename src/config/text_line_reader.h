#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/byte_reader.h"
#include "platform/files.h"

namespace podium {

// Which bytes end a line.
enum class LineEnds {
  // Only a carriage return, as the BBS itself reads its text files: header and
  // footer files, whose bytes go to callers' terminals as they are.
  kCarriageReturn,
  // CR LF, LF alone or CR alone, each one line end: podium.cfg and the BBS data
  // file, which SysOps write with any editor, on Linux too.
  kAny,
};

// Reads a text file of the BBS (podium.cfg, the BBS data file, header and footer
// files) by the line rules every such file of ours follows:
//
// - A carriage return (13) ends a line and is not part of it; a line feed (10)
//   directly after it is taken too.
// - With LineEnds::kAny a line feed not taken so ends a line as well, so "LF CR"
//   is two line ends. With kCarriageReturn a line feed anywhere else belongs to
//   the line, and so does a carriage return that comes directly after one or
//   more such line feeds: files with LF-only line ends read as one long line,
//   exactly as the BBS itself reads them.
// - NUL bytes (0) are dropped wherever they stand and count as absent, also when
//   deciding whether a carriage return follows a line feed. Every other byte,
//   blanks and tabs included, stays.
// - The file ends at its physical end or at its first Ctrl-Z (26); nothing after
//   a Ctrl-Z is ever read. The last line needs no carriage return.
// - A line that is used is held, up to kLongestUsedLine bytes: one longer ends
//   the run (75), so that no line costs more memory than that. A line that is
//   not used is read past in the reader's buffer alone, however long.
//
// The reader holds a reference to `file`, which must outlive it.
class TextLineReader {
 public:
  // The longest line of podium.cfg or the BBS data file that is read for use.
  static constexpr std::size_t kLongestUsedLine = 64 * 1024;

  explicit TextLineReader(ReadFile& file, LineEnds ends = LineEnds::kCarriageReturn);

  // True at the physical end of the file or at a Ctrl-Z.
  bool AtEnd();

  // The next line, without its ending. Throws RunFailure 62 (input past end of
  // file) when the reader is already at the end, and 75 (path/file access) for
  // a line longer than `longest` bytes (NULs not counted), whose detail gives
  // its length, and begins with `lineName` when given ("the line" else); the
  // line is read past all the same, never held.
  std::string ReadTextLine(std::size_t longest = kLongestUsedLine, std::string_view lineName = {});

  // Reads past the next line by the same rules without keeping any of it.
  // Throws RunFailure 62 when the reader is already at the end.
  void SkipTextLine();

  // Line 24 of podium.cfg: its number item (ReadNumberItem's rules) and what
  // follows the item on that line. Throws as ReadNumberItem does, and 75 when
  // the line, from its first byte to its end, is longer than `longest` bytes.
  struct NumberLine {
    double value = 0;
    std::string item;  // the item's text, NULs and skipped line feeds left out
    // The rest of the line from the blank or comma that ended the item, by the
    // line rules; empty when a line end or the end of the file ended it.
    std::string rest;
  };
  NumberLine ReadNumberLine(std::size_t longest = kLongestUsedLine);

  // The next number item, as podium.cfg's last line is read:
  // - Blanks are skipped; reaching the end before any other byte is 62.
  // - The item runs up to the first blank, comma or carriage return, or to the
  //   end; a line feed right after that carriage return is taken too.
  // - With LineEnds::kAny a line feed ends the item as a carriage return does.
  //   With kCarriageReturn line feeds, and a carriage return directly after
  //   one, neither end the item nor count in it. NUL bytes count as absent.
  // - Its text is converted by TextToSingle: text holding no number, an empty
  //   one included, gives 0; the failures are TextToSingle's.
  // What follows the item stays unread.
  double ReadNumberItem();

 private:
  // Takes the rest of a line by the line rules, appending to `line` (when
  // given) as long as it stays within `longest` bytes. Returns the length of
  // the whole rest, held or not.
  std::uint64_t TakeLine(std::string* line, std::size_t longest);
  // Skips blanks and NULs; how many bytes were skipped.
  std::uint64_t SkipBlanks();
  // Takes an item into `item`, held within `longest` bytes; returns its
  // length and sets `endedBy` to the byte that ended it (a blank, a comma, a
  // carriage return, a line feed) or to ByteReader::kPhysicalEnd at the end.
  std::uint64_t TakeItem(std::string& item, std::size_t longest, int& endedBy);

  ByteReader bytes_;
  LineEnds ends_;
};

}  // namespace podium
