#include "run/pass_workers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/run_failure.h"
#include "platform/testing/doubles.h"

namespace podium {
namespace {

constexpr long kRecords = 10000;  // over two of the steps at which a consumer tells its progress

std::vector<long> OneTo(long count) {
  std::vector<long> numbers;
  for (long n = 1; n <= count; ++n) {
    numbers.push_back(n);
  }
  return numbers;
}

// A consumer over records 1 to kRecords that notes each one it took, fails
// with `code` on record `failAt` (0: never) and, when slow, sleeps now and
// then, so that the pass runs ahead of it.
PassWorkers::Consumer Recording(std::vector<long>& seen, long failAt = 0, int code = 0,
                                bool slow = false) {
  return [&seen, failAt, code, slow](WorkerProgress& progress) {
    for (long n = 1; n <= kRecords && progress.Take(n); ++n) {
      if (n == failAt) {
        throw RunFailure(code, "record " + std::to_string(n));
      }
      if (slow && n % 499 == 0) {
        std::this_thread::sleep_for(std::chrono::microseconds(300));
      }
      seen.push_back(n);
    }
  };
}

// Reaches records 1 to kRecords, throwing `code` once it has reached
// `failAt` (0: never); when slow, the consumers run ahead of it.
void Pass(PassWorkers& workers, long failAt = 0, int code = 0, bool slow = false) {
  for (long n = 1; n <= kRecords; ++n) {
    if (slow && n % 499 == 0) {
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    workers.Reached(n);
    if (n == failAt) {
      throw RunFailure(code, "pass at " + std::to_string(n));
    }
  }
}

bool IsPrefixOfOneTo(const std::vector<long>& seen, long last) {
  const std::vector<long> all = OneTo(last);
  return seen.size() <= all.size() && std::equal(seen.begin(), seen.end(), all.begin());
}

TEST(PassWorkersTest, RunReturnsOnceEveryConsumerHasTakenEveryRecord) {
  for (bool slowPass : {false, true}) {
    std::vector<long> fast;
    std::vector<long> slow;
    PassWorkers workers({Recording(fast), Recording(slow, 0, 0, true)});
    workers.Run([&] { Pass(workers, 0, 0, slowPass); });
    EXPECT_EQ(fast, OneTo(kRecords));
    EXPECT_EQ(slow, OneTo(kRecords));
  }
}

// Who fails where, and what the run throws: the failure of the earliest
// record among those the pass reached, a consumer's before the pass's on one
// record, and of one record the first consumer's.
TEST(PassWorkersTest, TheFailureOfTheEarliestRecordReachedIsThrown) {
  struct Case {
    const char* what;
    long firstAt;   // the first consumer fails there (code 57)
    long secondAt;  // the second (code 61)
    long passAt;    // the pass (code 62)
    int expected;
  };
  const Case cases[] = {
      {"the first consumer", 3000, 0, 0, kDeviceIoError},
      {"the second consumer", 0, 3000, 0, kDiskFull},
      {"the second, earlier", 9000, 10, 0, kDiskFull},
      {"the first, earlier", 10, 9000, 0, kDeviceIoError},
      {"both on one record", 2500, 2500, 0, kDeviceIoError},
      {"the last record", kRecords, 0, 0, kDeviceIoError},
      {"the pass alone", 0, 0, 1234, kInputPastEnd},
      {"the pass, before a consumer", 0, 5000, 1234, kInputPastEnd},
      {"a consumer, before the pass", 0, 1000, 1234, kDiskFull},
      {"a consumer on the record the pass fails after", 1234, 0, 1234, kDeviceIoError},
  };
  for (bool slowConsumers : {false, true}) {
    for (bool slowPass : {false, true}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + (slowConsumers ? ", slow consumers" : "") +
                     (slowPass ? ", slow pass" : ""));
        std::vector<long> first;
        std::vector<long> second;
        {
          PassWorkers workers({Recording(first, c.firstAt, kDeviceIoError, slowConsumers),
                               Recording(second, c.secondAt, kDiskFull, slowConsumers)});
          EXPECT_EQ(testing::FailureCodeOf([&] {
                      workers.Run([&] { Pass(workers, c.passAt, kInputPastEnd, slowPass); });
                    }),
                    c.expected);
          // A consumer that did not fail may still be going: it stops here.
        }
        // A consumer takes nothing past its own failure, and every consumer
        // took what the pass reached before the failure thrown.
        const long thrownAt = c.expected == kDeviceIoError ? c.firstAt
                              : c.expected == kDiskFull    ? c.secondAt
                                                           : c.passAt;
        using Taken = std::pair<const std::vector<long>*, long>;
        for (const auto& [seen, failAt] : {Taken{&first, c.firstAt}, Taken{&second, c.secondAt}}) {
          EXPECT_TRUE(IsPrefixOfOneTo(*seen, failAt != 0 ? failAt - 1 : kRecords));
          EXPECT_GE(static_cast<long>(seen->size()),
                    std::min(thrownAt - 1, failAt != 0 ? failAt - 1 : kRecords));
        }
      }
    }
  }
}

// An early ending (Escape, an end signal) is no failure, and goes through as
// it is when no consumer failed before it.
TEST(PassWorkersTest, AnEarlyEndingOfThePassGoesThrough) {
  std::vector<long> seen;
  int status = -1;
  {
    PassWorkers workers({Recording(seen)});
    try {
      workers.Run([&] {
        for (long n = 1; n <= 100; ++n) {
          workers.Reached(n);
        }
        throw EndOfRun(3);
      });
    } catch (const EndOfRun& end) {
      status = end.exitStatus();
    }
  }
  EXPECT_EQ(status, 3);
  EXPECT_GE(seen.size(), 100u);
}

// Consumers left going after their pass (RunAhead) come first: a later pass
// returns only once they have finished, and any failure of theirs is thrown
// before one of the later pass or its consumers, whoever fails first in time.
TEST(PassWorkersTest, ConsumersGoingOnAfterTheirPassComeBeforeTheNextPass) {
  struct Case {
    const char* what;
    long earlierAt;  // the earlier pass's consumer fails there (57)
    long laterAt;    // the later pass's consumer (61)
    long passAt;     // the later pass itself (62)
    int expected;
  };
  const Case cases[] = {
      {"nobody fails", 0, 0, 0, 0},
      {"the earlier consumer, late in its records", 9000, 0, 0, kDeviceIoError},
      {"the earlier consumer and the later one at once", 9000, 5, 0, kDeviceIoError},
      {"the earlier consumer and the later pass at once", 9000, 0, 5, kDeviceIoError},
      {"the later consumer alone", 0, 5, 0, kDiskFull},
      {"the later pass alone", 0, 0, 5, kInputPastEnd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<long> earlier;
    std::vector<long> later;
    int code = 0;
    {
      PassWorkers first({Recording(earlier, c.earlierAt, kDeviceIoError, true)});
      first.RunAhead([&] { Pass(first); });
      PassWorkers second({Recording(later, c.laterAt, kDiskFull)}, &first);
      code = testing::FailureCodeOf(
          [&] { second.Run([&] { Pass(second, c.passAt, kInputPastEnd); }); });
    }
    EXPECT_EQ(code, c.expected);
    if (c.earlierAt == 0) {
      // It finished before the later pass was done with: all of it.
      EXPECT_EQ(earlier, OneTo(kRecords));
    } else {
      EXPECT_EQ(earlier, OneTo(c.earlierAt - 1));
    }
    if (c.expected == 0) {
      EXPECT_EQ(later, OneTo(kRecords));
    }
  }
}

TEST(PassWorkersTest, WorkersMadeAndNeverRunStop) {
  std::vector<long> seen;
  std::vector<long> more;
  { PassWorkers workers({Recording(seen, 0, 0, true), Recording(more)}); }
  EXPECT_TRUE(IsPrefixOfOneTo(seen, kRecords));
  EXPECT_TRUE(IsPrefixOfOneTo(more, kRecords));
}

}  // namespace
}  // namespace podium
