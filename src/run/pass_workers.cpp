#include "run/pass_workers.h"

#include <utility>

namespace podium {

PassWorkers::PassWorkers(std::vector<Consumer> consumers, PassWorkers* before)
    : before_(before) {
  if (before_ != nullptr) {
    // In this order, against NoteFailure's: a failure of theirs is either
    // seen here or told to these.
    before_->after_.store(this);
    if (before_->firstFailure_.load() != WorkerProgress::kFinished) {
      firstFailure_.store(0);
    }
  }
  workers_.reserve(consumers.size());
  for (Consumer& consumer : consumers) {
    workers_.push_back(std::make_unique<Worker>());
    workers_.back()->consume = std::move(consumer);
  }
  for (const auto& worker : workers_) {
    worker->thread = std::thread([this, w = worker.get()] { Work(*w); });
  }
}

PassWorkers::~PassWorkers() {
  // The earlier pass's consumers may still be going, and tell these of a
  // failure: they stop first.
  if (before_ != nullptr) {
    before_->Stop();
  }
  Stop();
}

void PassWorkers::Stop() {
  for (const auto& worker : workers_) {
    worker->progress.stop_.store(true, std::memory_order_release);
  }
  for (const auto& worker : workers_) {
    if (worker->thread.joinable()) {
      worker->thread.join();
    }
  }
}

void PassWorkers::Work(Worker& worker) {
  WorkerProgress& progress = worker.progress;
  try {
    worker.consume(progress);
  } catch (...) {
    // Carried to the pass's thread, which throws it when the pass reaches
    // the record.
    progress.failure_ = std::current_exception();
    progress.failedAt_ = progress.at_;
    NoteFailure(progress.at_);
  }
  progress.Publish(WorkerProgress::kFinished);
}

void PassWorkers::NoteFailure(long number) {
  long first = firstFailure_.load();
  while (number < first && !firstFailure_.compare_exchange_weak(first, number)) {
  }
  if (PassWorkers* later = after_.load()) {
    later->NoteFailure(0);
  }
}

void PassWorkers::ThrowFirstFailureUpTo(long last) {
  if (before_ != nullptr) {
    before_->Finish();
  }
  const Worker* first = nullptr;
  for (const auto& worker : workers_) {
    const WorkerProgress& progress = worker->progress;
    long done = progress.done_.load(std::memory_order_acquire);
    while (done < last && done != WorkerProgress::kFinished) {
      progress.done_.wait(done, std::memory_order_acquire);
      done = progress.done_.load(std::memory_order_acquire);
    }
    // A consumer that is past `last` took it without failing; the failure of
    // one that has finished is there to read.
    if (done == WorkerProgress::kFinished && progress.failure_ && progress.failedAt_ <= last &&
        (first == nullptr || progress.failedAt_ < first->progress.failedAt_)) {
      first = worker.get();
    }
  }
  if (first != nullptr) {
    std::rethrow_exception(first->progress.failure_);
  }
}

}  // namespace podium
