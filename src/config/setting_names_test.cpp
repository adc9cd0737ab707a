#include "config/setting_names.h"

#include <gtest/gtest.h>

namespace podium {
namespace {

TEST(SettingName, LabelAndLineOfEveryKindOfLine) {
  EXPECT_EQ(SettingName(1), "Stats (podium.cfg line 1)");
  EXPECT_EQ(SettingName(14), "Users (podium.cfg line 14)");
  EXPECT_EQ(SettingName(23), "SLtoEXC (podium.cfg line 23)");
  EXPECT_EQ(SettingName(24), "top count (podium.cfg line 24)");
}

TEST(SettingsNamingPath, NamesEverySettingWhosePathTheDetailBeginsWith) {
  Settings settings;
  settings.users = "/bbs/USERS";
  settings.head = "HEAD.TXT";
  settings.foot = "HEAD.TXT";
  settings.caller = " CALLHEAD.TXT";
  settings.downHead = "DOWNHEAD.TXT";
  settings.readHead = "";
  settings.bull = "";
  settings.dat = "/bbs/PCBOARD.DAT";
  settings.info = "/bbs/USERS.INF";
  struct Case {
    const char* detail;
    const char* named;
  };
  const Case cases[] = {
      {"/bbs/USERS: No such file or directory", "Users (podium.cfg line 14)"},
      // A longer path that starts with another is not that one.
      {"/bbs/USERS.INF: Permission denied", "Info (podium.cfg line 22)"},
      {"HEAD.TXT (in /bbs): No such file or directory",
       "Head (podium.cfg line 15), Foot (podium.cfg line 16)"},
      // Every empty one: each would fail the same way.
      {"\"\": No such file or directory",
       "ReadHead (podium.cfg line 19), Bull (podium.cfg line 20)"},
      {"podium.0 (in /bbs): disk full", ""},
      {"/bbs/USERSX: No such file or directory", ""},
      // A path that begins or ends with a blank is shown quoted.
      {"\" CALLHEAD.TXT\" (in /bbs): No such file or directory", "Caller (podium.cfg line 17)"},
      {" CALLHEAD.TXT (in /bbs): No such file or directory", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SettingsNamingPath(settings, c.detail), c.named) << c.detail;
  }
}

}  // namespace
}  // namespace podium
