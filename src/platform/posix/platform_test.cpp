/*
 * Runs the locale check against a table of values for the three variables. Every row sets or
 * clears all three through guards that restore them when the iteration ends, so neither the
 * caller's environment nor an earlier row can sway a result.
 */
#include "platform/posix/platform.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

namespace podium {
namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    // Copied into a string before the change, since setenv may invalidate the pointer that getenv
    // returned.
    if (const char* old = ::getenv(name)) {
      old_ = old;
    }
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedVariable() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the guard, as a literal does.
  const char* name_;
  // Without a value the variable was unset, which differs from set but empty.
  std::optional<std::string> old_;
};

TEST(LocaleIsUtf8, FirstSetVariableOfTheLocaleDecides) {
  struct Case {
    const char* all;
    const char* ctype;
    const char* lang;
    bool utf8;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, false},
      {nullptr, nullptr, "C", false},
      {nullptr, nullptr, "en_US.UTF-8", true},
      {nullptr, nullptr, "de_DE.utf8", true},
      {nullptr, "C.UTF-8", "C", true},
      {"C", "C.UTF-8", "en_US.UTF-8", false},
      {"", "", "fr_FR.UTF-8", true},  // empty counts as not set
      {nullptr, "en_US.ISO-8859-1", nullptr, false},
  };
  for (const Case& c : cases) {
    ScopedVariable all("LC_ALL", c.all);
    ScopedVariable ctype("LC_CTYPE", c.ctype);
    ScopedVariable lang("LANG", c.lang);
    EXPECT_EQ(LocaleIsUtf8(), c.utf8) << (c.all ? c.all : "-") << " " << (c.ctype ? c.ctype : "-")
                                      << " " << (c.lang ? c.lang : "-");
  }
}

}  // namespace
}  // namespace podium
