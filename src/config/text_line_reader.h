#pragma once

#include <string>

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
// - A line has no length limit.
//
// The reader holds a reference to `file`, which must outlive it.
class TextLineReader {
 public:
  explicit TextLineReader(ReadFile& file, LineEnds ends = LineEnds::kCarriageReturn);

  // True at the physical end of the file or at a Ctrl-Z.
  bool AtEnd();

  // The next line, without its ending. Throws RunFailure 62 (input past end of
  // file) when the reader is already at the end.
  std::string ReadTextLine();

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
  void SkipBlanks();
  std::string ReadItemText();

  ByteReader bytes_;
  LineEnds ends_;
};

}  // namespace podium
