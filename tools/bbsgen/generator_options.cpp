#include "generator_options.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <stdexcept>

#include "bbsdata/record_layout.h"
#include "day_advance.h"

namespace bbsgen {

namespace {

// Accepts text only when the whole of it is one decimal number from lowest to highest, both
// included. std::from_chars skips no blanks and takes no plus sign, so " 5" and "+5" are refused,
// as is an empty string.
template <typename Number>
Number ParseNumber(const std::string& option, const std::string& text, Number lowest,
                   Number highest) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check refuses trailing text: "12x" parses as 12 but stops before the x. A number too
  // big for the type must be caught by the error code, since value then stays 0 and could pass the
  // range test.
  if (error != std::errc{} || end != text.data() + text.size() || value < lowest ||
      value > highest) {
    throw std::invalid_argument(option + " needs a whole number from " + std::to_string(lowest) +
                                " to " + std::to_string(highest) + ", not \"" + text + "\"");
  }
  return value;
}

}  // namespace

std::int32_t GeneratorOptions::infoRecordLength() const {
  if (recordLength) {
    // A length given by the user is returned as it stands, zero and negative included.
    return *recordLength;
  }
  // A negative TPA count adds no sections, as in EncodeInfoPreamble. The default count of 2 gives
  // 16 + 68 + 33 = 117 bytes, so a record length of 149.
  const auto block = podium::layout::InfoBlockLength(std::max<std::int16_t>(tpas, 0));
  return static_cast<std::int32_t>(block + 32);
}

GeneratorOptions ParseGeneratorOptions(const std::vector<std::string>& words) {
  GeneratorOptions options;
  constexpr long kMostRecords = 100'000'000;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= words.size()) {
        throw std::invalid_argument(word + " needs a value");
      }
      return words[++i];
    };
    if (word == "--help" || word == "-h") {
      options.help = true;
    } else if (word == "--dir") {
      options.dir = value();
    } else if (word == "--users") {
      options.users = ParseNumber<long>(word, value(), 0, kMostRecords);
    } else if (word == "--info") {
      options.info = ParseNumber<long>(word, value(), 0, kMostRecords);
    } else if (word == "--tpas") {
      options.tpas =
          ParseNumber<std::int16_t>(word, value(), std::numeric_limits<std::int16_t>::min(),
                                    std::numeric_limits<std::int16_t>::max());
    } else if (word == "--record-length") {
      options.recordLength =
          ParseNumber<std::int32_t>(word, value(), std::numeric_limits<std::int32_t>::min(),
                                    std::numeric_limits<std::int32_t>::max());
    } else if (word == "--seed") {
      options.seed =
          ParseNumber<std::uint64_t>(word, value(), 0, std::numeric_limits<std::uint64_t>::max());
    } else if (word == "--ascending") {
      options.ascending = true;
    } else if (word == "--extremes") {
      options.extremes = true;
    } else if (word == "--top") {
      options.top = value();
    } else if (word == "--sysop") {
      options.sysop = value();
    } else if (word == "--bbs-name") {
      options.bbsName = value();
    } else if (word == "--force") {
      options.force = true;
    } else if (word == "--advance-day") {
      options.advanceDay = value();
    } else if (word == "--increments") {
      options.increments = value();
    } else if (word == "--min-callers") {
      options.minCallers = ParseNumber<long>(word, value(), 0, kMostRecords);
    } else if (word == "--pack") {
      options.pack = true;
    } else if (word == "--reverse") {
      options.reverse = true;
    } else {
      throw std::invalid_argument("unknown option \"" + word + "\" (see --help)");
    }
  }
  if ((options.pack ? 1 : 0) + (options.reverse ? 1 : 0) + (options.advanceDay ? 1 : 0) > 1) {
    throw std::invalid_argument("--pack, --reverse and --advance-day go one at a time");
  }
  if (options.advanceDay) {
    ParseDay(*options.advanceDay);
  } else if (options.increments || options.minCallers > 0) {
    throw std::invalid_argument(std::string(options.increments ? "--increments" : "--min-callers") +
                                " goes with --advance-day");
  }
  return options;
}

std::string HelpText() {
  return R"(Usage: bbsgen [options]

Writes a made-up BBS for testing: a PCBoard USERS file and USERS.INF file of
random, realistic users (fixed by the seed), and a podium.cfg, PCBOARD.DAT and
the header and footer texts that fit them. Never point it at a real BBS: it
refuses to overwrite any file it would write unless --force is given.

  --dir DIR            where to write the files (created if missing; default .)
  --users N            records in USERS (default 1000)
  --info N             records in USERS.INF (default: as many as --users)
  --tpas N             TPA count in the USERS.INF header, any 16-bit value;
                       max(N, 0) sections of 34 bytes are written (default 2)
  --record-length L    USERS.INF record length, any 32-bit value (default: the
                       header, TPA sections and 33 bytes, plus 32); records
                       shorter than 33 bytes keep only their first L bytes, and
                       L <= 0 writes no records
  --seed S             random seed (default 1); the same seed gives the same bytes
  --ascending          every statistic non-decreasing along each file
  --extremes           counters above 32767, byte totals across the whole
                       exponent range and negative, message counts negative
                       and beyond 16,777,216
  --top N              text of podium.cfg line 24, the top count (default 10)
  --sysop NAME         SysOp name: podium.cfg line 3, "Exc 1" and user 1
  --bbs-name NAME      BBS name, line 94 of PCBOARD.DAT
  --force              overwrite existing files
  --advance-day DATE   write no new BBS: advance the one in --dir by one day of
                       calls, uploads, downloads and messages (fixed by --seed
                       and DATE, yyyy-mm-dd, the date of the day's last calls);
                       deleted users do not call
  --increments FILE    with --advance-day: write what each record's counters
                       grew by to FILE (- for standard output), one line per
                       record that changed: "users N CALLS UPLOADS DOWNLOADS
                       UPLOAD_BYTES DOWNLOAD_BYTES" and "info N READ LEFT"
  --min-callers N      with --advance-day: when fewer than N users of USERS who
                       are not deleted would call that day, others (drawn from
                       the seed and DATE) call too, until N do or all of them
                       call; the users who would call anyway do as without it
  --pack               write no new BBS: pack the one in --dir as a SysOp
                       would: each USERS record marked deleted goes, with the
                       USERS.INF record of its number; the rest close up
  --reverse            write no new BBS: put the records of both files of the
                       one in --dir in the opposite order
  --help               this text
)";
}

}  // namespace bbsgen
