// bullview: shows a bulletin with its colour codes, on the terminal or as HTML.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "bulletin_layout.h"
#include "html_page.h"
#include "options.h"
#include "platform/title_banner.h"
#include "terminal_text.h"

namespace {

constexpr int kExitError = 1;
// Far beyond any bulletin a caller would read; stops a device such as /dev/zero
// from filling the memory.
constexpr std::size_t kMaxFileBytes = 16 << 20;

void Complain(const std::string& message) {
  std::fprintf(stderr, "bullview: %s\n", message.c_str());
}

// The whole file, or nothing after saying on stderr why it could not be read.
std::optional<std::string> ReadWholeFile(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    Complain("cannot open " + path + ": " + std::strerror(errno));
    return std::nullopt;
  }
  std::string bytes;
  char buffer[1 << 16];
  std::size_t got;
  while (bytes.size() <= kMaxFileBytes && (got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    bytes.append(buffer, got);
  }
  const bool failed = std::ferror(file) != 0;
  const int error = errno;
  std::fclose(file);
  if (failed) {
    Complain("cannot read " + path + ": " + std::strerror(error));
    return std::nullopt;
  }
  if (bytes.size() > kMaxFileBytes) {
    Complain(path + " is larger than 16 MiB: not a bulletin");
    return std::nullopt;
  }
  return bytes;
}

bool WriteOut(const std::string& text) {
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  if (!written || std::fflush(stdout) != 0) {
    Complain(std::string("cannot write the output: ") + std::strerror(errno));
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const bullview::Options options =
      bullview::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (options.help) return WriteOut(std::string(bullview::kUsageText)) ? 0 : kExitError;
  if (options.version) {
    return WriteOut("bullview, " + std::string(podium::kTitleBanner) + "\n") ? 0 : kExitError;
  }
  if (!options.error.empty()) {
    Complain(options.error + " (bullview --help shows the usage)");
    return kExitError;
  }
  const std::optional<std::string> bytes = ReadWholeFile(options.path);
  if (!bytes) return kExitError;
  const std::vector<bullview::Row> rows = bullview::LayOutBulletin(*bytes);
  const std::string text =
      options.html ? bullview::HtmlPage(rows, options.path)
                   : bullview::TerminalText(rows, options.colour || isatty(STDOUT_FILENO) == 1);
  return WriteOut(text) ? 0 : kExitError;
}
