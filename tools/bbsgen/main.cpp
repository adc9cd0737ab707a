// bbsgen: writes a made-up BBS (USERS, USERS.INF, podium.cfg and the text files
// podium reads) for tests and benchmarks. See --help.

#include <exception>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bbs_writer.h"
#include "day_advance.h"
#include "generator_options.h"
#include "platform/run_failure.h"
#include "record_order.h"

int main(int argc, char** argv) {
  try {
    const bbsgen::GeneratorOptions options =
        bbsgen::ParseGeneratorOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (options.help) {
      std::cout << bbsgen::HelpText();
      return 0;
    }
    if (options.advanceDay) {
      bbsgen::AdvanceBbs(options);
      return 0;
    }
    if (options.pack || options.reverse) {
      bbsgen::RearrangeBbs(options.dir, options.pack ? bbsgen::Rearrangement::kPack
                                                     : bbsgen::Rearrangement::kReverse);
      return 0;
    }
    bbsgen::WriteBbs(options);
    return 0;
  } catch (const std::invalid_argument& error) {
    std::cerr << "bbsgen: " << error.what() << "\n";
    return 2;
  } catch (const std::exception& error) {
    std::cerr << "bbsgen: " << error.what() << "\n";
    return 1;
  }
}
