// What the progress screens cost per record: the lines both passes write for
// every record (heading, user, comparing; name and city, comparing, progress), on
// a screen whose observer draws nothing, as with standard output not a terminal.
// Compare the time per item with the whole run's time per record.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/screen.h"
#include "platform/testing/doubles.h"
#include "run/console_screens.h"

namespace {

using namespace podium;

constexpr int kNames = 1024;  // a power of two, so picking the next is a mask

class QuietObserver : public ScreenObserver {
 public:
  void Changed(const Screen&) override {}
  void BeforeClear(const Screen&) override {}
  void Present(const Screen&) override {}
};

std::vector<UserRecord> Users() {
  std::vector<UserRecord> users(kNames);
  for (int i = 0; i < kNames; ++i) {
    std::string name = "Caller Number " + std::to_string(i);
    std::string city = "Springfield " + std::to_string(i % 50);
    name.resize(25, ' ');
    city.resize(24, ' ');
    std::copy(name.begin(), name.end(), users[static_cast<std::size_t>(i)].name.begin());
    std::copy(city.begin(), city.end(), users[static_cast<std::size_t>(i)].city.begin());
  }
  return users;
}

void BM_InfoPassScreens(benchmark::State& state) {
  Screen screen;
  QuietObserver observer;
  screen.SetObserver(&observer);
  testing::FixedMemoryGauge memory;
  ConsoleScreens screens(screen, memory);
  const std::vector<UserRecord> users = Users();
  screens.ShowStartFrame();
  screens.ShowWorkingLine("USERS.INF");
  long number = 0;
  for (auto _ : state) {
    ++number;
    const UserRecord& user = users[static_cast<std::size_t>(number & (kNames - 1))];
    screens.ShowInfoHeading(number);
    screens.ShowInfoUser(user.nameText(), static_cast<double>(number % 5000),
                         static_cast<double>(number % 700));
    screens.ShowComparing(Pass::kInfo, 50);
  }
  benchmark::DoNotOptimize(screen.At(3, 62));
  state.SetItemsProcessed(state.iterations());
}

void BM_UsersPassScreens(benchmark::State& state) {
  Screen screen;
  QuietObserver observer;
  screen.SetObserver(&observer);
  testing::FixedMemoryGauge memory;
  ConsoleScreens screens(screen, memory);
  const std::vector<UserRecord> users = Users();
  const std::string usersPath = "USERS";
  screens.SearchScreen();
  long number = 0;
  for (auto _ : state) {
    ++number;
    const UserRecord& user = users[static_cast<std::size_t>(number & (kNames - 1))];
    screens.ShowNameAndCity(user);
    screens.ShowComparing(Pass::kUsers, 50);
    screens.UsersProgress(usersPath, number % 1000000, 1000000);
  }
  benchmark::DoNotOptimize(screen.At(6, 22));
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_InfoPassScreens);
BENCHMARK(BM_UsersPassScreens);

}  // namespace
