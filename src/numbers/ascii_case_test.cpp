/*
 * Runs both case functions over all 256 byte values and compares each result with a lookup by
 * position in two parallel alphabets, so a byte found in neither must come back unchanged.
 */
#include "numbers/ascii_case.h"

#include <gtest/gtest.h>

#include <string_view>

namespace podium {
namespace {

TEST(AsciiCase, OnlyTheTwentySixLettersChange) {
  constexpr std::string_view kSmall = "abcdefghijklmnopqrstuvwxyz";
  constexpr std::string_view kCapital = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (int byte = 0; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    const std::size_t small = kSmall.find(c);
    const std::size_t capital = kCapital.find(c);
    EXPECT_EQ(AsciiCapital(c), small == std::string_view::npos ? c : kCapital[small]) << byte;
    EXPECT_EQ(AsciiSmall(c), capital == std::string_view::npos ? c : kSmall[capital]) << byte;
  }
}

}  // namespace
}  // namespace podium
