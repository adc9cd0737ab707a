#pragma once

#include <cstdint>
#include <random>

#include "bbsdata/user_record.h"
#include "generator_options.h"

namespace bbsgen {

// One made-up user: the fields of the USERS record (name and city in capitals,
// as the BBS stores them) and the two counts of the USERS.INF record.
struct GeneratedUser {
  podium::UserRecord record;
  std::int32_t messagesRead = 0;
  std::int32_t messagesLeft = 0;
};

// Makes users 1, 2, 3 ... in order from the seed: user k of USERS and of
// USERS.INF are the same person. The same options give the same users on every
// platform (only the fully specified mt19937_64 is used, no library
// distribution). User 1 is the SysOp.
class UserGenerator {
 public:
  explicit UserGenerator(const GeneratorOptions& options);

  // The next user; `k` (1-based) must count up by one per call.
  GeneratedUser Next(long k);

 private:
  std::uint64_t Below(std::uint64_t bound);  // 0 to bound-1
  double Unit();                             // [0, 1)
  long LogSpread(long highest);              // 0 to highest, small values common
  bool Chance(double probability) { return Unit() < probability; }

  void Name(GeneratedUser& user, long k);
  void Place(GeneratedUser& user);
  void LastCall(GeneratedUser& user);
  void Level(GeneratedUser& user, long k);
  void Statistics(GeneratedUser& user, long k);
  void RandomStatistics(GeneratedUser& user);
  void AscendingStatistics(GeneratedUser& user, long k);
  void ExtremeStatistics(GeneratedUser& user);

  const GeneratorOptions& options_;
  std::mt19937_64 random_;
  long total_;  // the larger of the two record counts, for the ascending ramps
};

}  // namespace bbsgen
