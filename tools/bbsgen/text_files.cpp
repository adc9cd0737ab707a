/*
 * Builds the text files of the made-up BBS in memory, as names and lines, and writes nothing to
 * disk. The configuration names the other files, and the data file and headings are then made
 * under those same names. Only the SysOp name, the BBS name and the top count come from the
 * options; the rest is fixed text.
 */
#include "text_files.h"

namespace bbsgen {

namespace {

constexpr const char* kDataFileName = "PCBOARD.DAT";
constexpr int kDataFileLines = 100;
// Counted from 1, like the loop in DataFile.
constexpr int kBbsNameLine = 94;

TextFile Config(const GeneratorOptions& options) {
  // A value's place in this list is its line number in the file, so an entry added or removed
  // shifts the meaning of those after it. Unused entries stay as empty strings to hold their
  // places.
  return {"podium.cfg",
          {
              "Top Users of the Week",  // 1 Stats
              "NAME FROM PODIUM.CFG",   // 2 BBS Name: replaced by PCBOARD.DAT line 94
              options.sysop,            // 3 SysOp
              "@X0F",                   // 4 First AT
              "@X07",                   // 5 Second AT
              "@X0E",                   // 6 Third AT
              "@X07",                   // 7 Fourth AT
              "@X0B",                   // 8 Fifth AT
              options.sysop,            // 9 Exc 1
              "GUEST",                  // 10 Exc 2
              "",                       // 11 Exc 3
              "",                       // 12 Exc 4
              "",                       // 13 Exc 5
              kUsersFileName,           // 14 Users
              "HEAD.TXT",               // 15 Head: before the upload table
              "FOOT.TXT",               // 16 Foot
              "CALLER.TXT",             // 17 Caller
              "DOWNHEAD.TXT",           // 18 DownHead
              "READHEAD.TXT",           // 19 ReadHead
              "PODIUM.BLT",             // 20 Bull: the combined bulletin
              kDataFileName,            // 21 DAT
              kInfoFileName,            // 22 Info
              "100",                    // 23 SLtoEXC
              options.top,              // 24 top count
          }};
}

TextFile DataFile(const GeneratorOptions& options) {
  TextFile file{kDataFileName, {}};
  for (int line = 1; line <= kDataFileLines; ++line) {
    if (line == kBbsNameLine) {
      file.lines.push_back(options.bbsName);
    } else if (line == 1) {
      file.lines.push_back("*** BBS data file made by bbsgen ***");
    } else {
      file.lines.push_back(line % 3 == 0 ? "-1" : "C:\\PCB\\SETTING" + std::to_string(line));
    }
  }
  return file;
}

// The title row has a left edge but no right one, so a title of any length needs no padding.
TextFile Heading(const std::string& name, const std::string& title) {
  return {name,
          {"@X0F\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
           "\xCD\xCD\xBB",
           "@X0F\xBA  " + title,
           "@X0F\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
           "\xCD\xCD\xBC"}};
}

}  // namespace

std::vector<TextFile> BbsTextFiles(const GeneratorOptions& options) {
  // The heading and footer names repeat the literals in Config, so a rename has to be made in both
  // places.
  return {Config(options),
          DataFile(options),
          Heading("READHEAD.TXT", "Messages Read and Left"),
          Heading("HEAD.TXT", "Top Uploaders"),
          Heading("DOWNHEAD.TXT", "Top Downloaders"),
          Heading("CALLER.TXT", "Top Callers"),
          {"FOOT.TXT", {"", "@X07Thank you for calling " + options.bbsName + "!"}}};
}

}  // namespace bbsgen
