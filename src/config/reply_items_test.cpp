#include "config/reply_items.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace podium {
namespace {

TEST(HoldsMoreThanOneItem, CommasOutsideQuotesAndBytesAfterTheClosingQuote) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"", false},        {"   ", false},
      {"abc", false},     {"two words", false},
      {"a,b", true},      {",", true},
      {"a,", true},       {",a", true},
      {"\"a,b\"", false}, {"  \"a,b\"   ", false},
      {"\"\"", false},    {"\"a\"b", true},
      {"\"a\" ,b", true}, {"\"a\"\t", true},
      {"\"a,b", false},    // an unclosed quote runs to the end
      {"a\"b,c\"", true},  // a quotation mark inside an item is an ordinary byte
  };
  for (const auto& [reply, refused] : cases) {
    EXPECT_EQ(HoldsMoreThanOneItem(reply), refused) << "reply [" << reply << "]";
  }
}

}  // namespace
}  // namespace podium
