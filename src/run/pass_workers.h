#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

namespace podium {

// What a worker's thread tells the pass about itself: which record it is on,
// and now and then how far it has come. Made by PassWorkers.
class WorkerProgress {
 public:
  // Called before the work of record `number`; false when the worker is to
  // stop (the pass is over before it). Cheap: the pass hears of the worker
  // only every kPublishEvery records.
  bool Take(long number) {
    at_ = number;
    if (number % kPublishEvery == 0) {
      Publish(number - 1);
      return !stop_.load(std::memory_order_acquire);
    }
    return true;
  }

 private:
  friend class PassWorkers;
  static constexpr long kPublishEvery = 4096;
  static constexpr long kFinished = std::numeric_limits<long>::max();

  void Publish(long done) {
    done_.store(done, std::memory_order_release);
    done_.notify_all();
  }

  long at_ = 0;  // the worker's own
  // Each on a cache line of its own: a line that one thread polls while
  // another writes it on every record costs both a transfer each time.
  alignas(64) std::atomic<long> done_{0};  // records taken; kFinished at the end
  alignas(64) std::atomic<bool> stop_{false};
  std::exception_ptr failure_;  // written before done_ becomes kFinished
  long failedAt_ = 0;
};

// Takes the work of a pass that nothing on the screen waits for off the
// thread that reads the records and shows their progress: on a night that
// counts periods, the figures of every record against up to three snapshots
// and the new history, which took as long again as the rest of the pass. Each
// consumer runs on a thread of its own over the pass's records, in order,
// reading them from a copy of the file of its own. Handing each record from
// one thread to the other made its cache lines travel between cores, which
// cost more than the work it moved (a whole run took twice its time), while
// reading the same file twice shares the system's cached pages. The all-time
// tables stay on the pass's thread: a second reading of the file by them cost
// a plain run more memory traffic than their work.
//
// What a run does is what one thread doing everything in order would do. The
// pass marks, with Reached, the point of each record at which it would have
// called the consumers itself:
// - the consumers read only what they read themselves, and the pass's thread
//   touches nothing they write until Run has returned or thrown;
// - a consumer that fails stops, and its failure is thrown when the pass
//   reaches that record, or at once if the pass is past it: of several, the
//   one of the earliest record, and of one record the failure of the consumer
//   given first (the order the pass would have called them in);
// - a failure of the pass itself is thrown only when no consumer failed on a
//   record the pass had reached, since those came first.
// A consumer may run ahead of the pass: what it does past the pass's end is
// never used, since that end is a failure or an early ending.
class PassWorkers {
 public:
  // Takes every record of the pass in order, calling Take before each one and
  // stopping when it says so.
  using Consumer = std::function<void(WorkerProgress& progress)>;

  // `before`: the workers of an earlier pass that may still be going (see
  // RunAhead); every failure of theirs comes before any of this pass, and the
  // pass stops at its next record once one of them has failed. They must
  // outlive these.
  explicit PassWorkers(std::vector<Consumer> consumers, PassWorkers* before = nullptr);
  // Stops the consumers, and those of `before`, and waits for them (within
  // kPublishEvery records).
  ~PassWorkers();
  PassWorkers(const PassWorkers&) = delete;
  PassWorkers& operator=(const PassWorkers&) = delete;

  // Runs the pass, which marks each record with Reached, and returns once
  // every consumer has taken every record; throws as described above.
  template <class Pass>
  void Run(const Pass& pass) {
    RunAhead(pass);
    Finish();
  }

  // Run, except that once the pass is through, it returns at once and the
  // consumers go on: Finish, or a later pass's workers made with these as
  // `before`, wait for them and throw what they find. For work whose results
  // no step reads until then.
  template <class Pass>
  void RunAhead(const Pass& pass) {
    try {
      pass();
    } catch (...) {
      ThrowFirstFailureUpTo(reached_);
      throw;
    }
  }
  // Waits for every consumer to finish and throws the first failure.
  void Finish() { ThrowFirstFailureUpTo(WorkerProgress::kFinished); }

  // The pass is at the point of record `number` at which it would have given
  // the record to the consumers.
  void Reached(long number) {
    reached_ = number;
    if (number >= firstFailure_.load(std::memory_order_relaxed)) {
      ThrowFirstFailureUpTo(number);
    }
  }

 private:
  struct Worker {
    WorkerProgress progress;
    Consumer consume;
    std::thread thread;
  };

  void Work(Worker& worker);
  // Has every consumer stop, and waits for them.
  void Stop();
  // Lowers firstFailure_ to `number`, and has the later pass's workers, if
  // any, stop at their next record.
  void NoteFailure(long number);
  // Once every consumer has taken record `last` (or stopped), throws the
  // failure of the earliest record up to it, if a consumer failed on one.
  void ThrowFirstFailureUpTo(long last);

  PassWorkers* const before_;
  std::vector<std::unique_ptr<Worker>> workers_;
  // The earliest record a consumer failed on, or 0 once one of `before`
  // has failed: the one figure the pass reads at every record, written only
  // when a consumer fails.
  alignas(64) std::atomic<long> firstFailure_{WorkerProgress::kFinished};
  // A later pass's workers made with these as `before`.
  std::atomic<PassWorkers*> after_{nullptr};
  alignas(64) long reached_ = 0;  // the pass's own
};

}  // namespace podium
