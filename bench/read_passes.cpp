// One reading of both passes over the USERS and USERS.INF files of a directory,
// as a plain program: bench/read_speed.sh times it against cat of the same
// files, process against process, with no benchmark framework starting up in
// between.
//
//   read_passes DIR

#include <cstdio>
#include <string>

#include "pass_reading.h"
#include "platform/posix/file_system.h"
#include "platform/run_failure.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: read_passes DIR\n", stderr);
    return 2;
  }
  const std::string dir = argv[1];
  try {
    podium::PosixFileSystem files;
    const std::uint64_t sum = podium::bench::InfoPass(files, dir + "/USERS.INF") +
                              podium::bench::UsersPass(files, dir + "/USERS");
    std::printf("%llu\n", static_cast<unsigned long long>(sum));
    return 0;
  } catch (const podium::RunFailure& failure) {
    std::fprintf(stderr, "read_passes: %s\n", failure.what());
    return failure.code();
  }
}
