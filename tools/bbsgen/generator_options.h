#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bbsgen {

// What one run of bbsgen writes. Defaults make a small, valid BBS.
struct GeneratorOptions {
  std::string dir = ".";
  long users = 1000;         // records of USERS
  std::optional<long> info;  // records of USERS.INF; as many as users when unset
  std::int16_t tpas = 2;     // TPA count written into the header
  std::optional<std::int32_t>
      recordLength;  // USERS.INF record length; the block length + 32 when unset
  std::uint64_t seed = 1;
  bool ascending = false;  // every statistic non-decreasing along each file
  bool extremes = false;   // counters above 32767, huge and negative values
  std::string top = "10";  // line 24 of podium.cfg, as text so odd values can be tried
  std::string sysop = "SAM SYSOP";
  std::string bbsName = "THE TEST BBS";
  bool force = false;  // overwrite files that exist
  // Instead of writing a BBS: advance the one in `dir` by one day of calls
  // dated this day (yyyy-mm-dd), and write the day's increments to
  // `increments` ("-" for standard output) when that is set.
  std::optional<std::string> advanceDay;
  std::optional<std::string> increments;
  // With advanceDay: at least this many users of USERS who are not deleted
  // call that day (0: as many as their habits make call).
  long minCallers = 0;
  // Instead of writing a BBS: pack the one in `dir` (its deleted records go)
  // or reverse its records' order.
  bool pack = false;
  bool reverse = false;
  bool help = false;

  long infoRecords() const { return info.value_or(users); }
  std::int32_t infoRecordLength() const;
};

// Reads the command-line words after the program name. Throws
// std::invalid_argument with a message for the user on an unknown option, a
// missing value or a value out of range.
GeneratorOptions ParseGeneratorOptions(const std::vector<std::string>& words);

// The text --help prints.
std::string HelpText();

}  // namespace bbsgen
