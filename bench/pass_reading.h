#pragma once

// Both passes' reading as the run does it, for the benchmarks: every record
// decoded and its name put into display form, nothing ranked.

#include <cstdint>
#include <string>

#include "bbsdata/info_file_reader.h"
#include "bbsdata/proper_case_name.h"
#include "bbsdata/users_file_reader.h"
#include "platform/files.h"

namespace podium::bench {

// Makes the compiler hold every byte of `value` in memory at this point, as
// if something read it all, so that no part of a record's decoding can be
// optimised away however much gets inlined: the ranking reads every field.
template <typename T>
inline void KeepWhole(const T& value) {
  asm volatile("" : : "r"(&value) : "memory");
}

// A sum over what the passes look at, so no read can be optimised away.
inline std::uint64_t UsersPass(FileSystem& files, const std::string& path) {
  std::uint64_t sum = 0;
  UsersFileReader reader(files, path);
  for (long n = 1; n <= reader.recordCount(); ++n) {
    UserRecord record = reader.Read(n);
    ProperCaseName(record.name);
    KeepWhole(record);
    sum += static_cast<unsigned char>(record.name[1]) + record.timesOn + record.deleteFlag +
           static_cast<std::uint64_t>(record.downloadBytes > record.uploadBytes);
  }
  return sum;
}

inline std::uint64_t InfoPass(FileSystem& files, const std::string& path) {
  std::uint64_t sum = 0;
  InfoRecords records = OpenInfoRecords(files, path, ReadInfoHeader(files, path, [] {}));
  for (long r = 1; r <= records.recordCount(); ++r) {
    InfoUserRecord user = records.ReadInfoUser(r);
    ProperCaseName(user.name);
    KeepWhole(user);
    sum += static_cast<unsigned char>(user.name[1]) +
           static_cast<std::uint64_t>(user.messagesRead > user.messagesLeft);
  }
  return sum;
}

}  // namespace podium::bench
