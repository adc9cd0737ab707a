/*
 * Holds the usage text and turns the argument words into an Options value. ParseOptions prints
 * nothing: a problem is returned in `error`, which has to be looked at before `path` is used.
 */
#include "options.h"

namespace bullview {

// The text repeats rules that are coded elsewhere, such as the 16 MiB limit, the tab width and the
// exit status, so it must change together with them.
const std::string_view kUsageText =
    R"(Usage: bullview [--color] FILE
       bullview --html FILE
       bullview --help
       bullview --version

Shows a PCBoard bulletin, or one of its header and footer files, the way a
caller sees it on an 80-column colour screen, so the colour codes and the
layout can be checked without logging in to the BBS.

  FILE      the file to show: code page 437 bytes, lines ended by CR LF
  --color   show the colours even when standard output is not a terminal
            (otherwise plain text without control sequences is written there)
  --html    write a standalone HTML page to standard output instead
  --help    show this text
  --version show the version of Podium this viewer comes with

Colour codes: "@X" (a capital X) and two hexadecimal digits in either case,
the background then the foreground of the 16-colour PC palette, so @X1F is
bright white on blue. The high bit of the background digit asks callers'
screens to blink; it is ignored here, so @X9F shows as @X1F. @X00, which
restores the colours saved before, is shown as a reset to the default
colours, light grey on black (on the terminal: its own default colours).
Other @ codes, such as @USER@, are shown as they stand.

A line ends at CR LF or LF and wraps at column 80; a tab moves to the next
multiple of 8 columns; a Ctrl-Z ends the file; other control bytes show as
their PC screen symbols.

Exit status: 0 when the file was shown, 1 on an error (a file that cannot be
read or is larger than 16 MiB, a command line not understood, output that
could not be written).
)";

Options ParseOptions(const std::vector<std::string>& arguments) {
  Options options;
  int files = 0;
  for (const std::string& word : arguments) {
    if (word == "--help" || word == "-h") {
      // A fresh value drops any flag, path or error gathered from earlier words.
      Options help;
      help.help = true;
      return help;
    } else if (word == "--version") {
      options.version = true;
    } else if (word == "--html") {
      options.html = true;
    } else if (word == "--color") {
      // A lone "-" is one character long, so it passes on to the next branch and counts as a file
      // name.
      options.colour = true;
    } else if (word.size() > 1 && word.front() == '-') {
      // The first unknown option is the one reported.
      if (options.error.empty()) options.error = "unknown option " + word;
    } else {
      options.path = word;
      ++files;
    }
  }
  // Decided only after the loop, because a later "--help" must still win.
  if (options.version) {
    Options version;
    version.version = true;
    return version;
  }
  // An unknown option takes precedence over a wrong file count: "--bogus" alone reports the
  // option, not the absent file.
  if (options.error.empty() && files == 0) options.error = "no file given";
  if (options.error.empty() && files > 1) options.error = "one file at a time, please";
  return options;
}

}  // namespace bullview
