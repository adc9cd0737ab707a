#include "platform/windows/pipe_reader.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace podium {

struct PipeReader::Shared {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::uint8_t> bytes;
  bool closed = false;   // the pipe gave its last byte
  bool stopped = false;  // nobody takes bytes any more
};

namespace {

void ReadUntilClosed(HANDLE pipe, const std::shared_ptr<PipeReader::Shared>& shared) {
  std::array<std::uint8_t, PipeReader::kCapacity> chunk;
  for (;;) {
    std::size_t room = 0;
    {
      std::unique_lock lock(shared->mutex);
      shared->changed.wait(
          lock, [&] { return shared->stopped || shared->bytes.size() < PipeReader::kCapacity; });
      if (shared->stopped) {
        return;
      }
      room = PipeReader::kCapacity - shared->bytes.size();
    }
    DWORD got = 0;
    const bool read = ::ReadFile(pipe, chunk.data(), static_cast<DWORD>(room), &got, nullptr) != 0;
    std::lock_guard lock(shared->mutex);
    if (!read || got == 0) {
      shared->closed = true;
      shared->changed.notify_all();
      return;
    }
    shared->bytes.insert(shared->bytes.end(), chunk.begin(), chunk.begin() + got);
    shared->changed.notify_all();
  }
}

}  // namespace

PipeReader::PipeReader(HANDLE pipe) : shared_(std::make_shared<Shared>()) {
  std::thread(ReadUntilClosed, pipe, shared_).detach();
}

PipeReader::~PipeReader() {
  std::lock_guard lock(shared_->mutex);
  shared_->stopped = true;
  shared_->changed.notify_all();
}

std::size_t PipeReader::Take(std::span<std::uint8_t> out, std::chrono::milliseconds wait) {
  std::unique_lock lock(shared_->mutex);
  shared_->changed.wait_for(lock, wait, [&] { return !shared_->bytes.empty() || shared_->closed; });
  const std::size_t count = std::min(out.size(), shared_->bytes.size());
  std::copy_n(shared_->bytes.begin(), count, out.begin());
  shared_->bytes.erase(shared_->bytes.begin(),
                       shared_->bytes.begin() + static_cast<std::ptrdiff_t>(count));
  if (count > 0) {
    shared_->changed.notify_all();
  }
  return count;
}

bool PipeReader::ended() {
  std::lock_guard lock(shared_->mutex);
  return shared_->closed && shared_->bytes.empty();
}

}  // namespace podium
