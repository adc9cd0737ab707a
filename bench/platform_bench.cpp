// The platform calls a run makes for every record or every write: they must cost
// next to nothing next to the record itself.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "platform/posix/keyboard.h"
#include "platform/posix/memory_gauge.h"
#include "platform/posix/terminal_frame_encoder.h"
#include "platform/posix/terminal_renderer.h"
#include "platform/screen.h"

namespace {

// The frames are encoded for a UTF-8 terminal, the usual one.
constexpr bool kUtf8Terminal = true;

// A progress line rewritten in place, as the passes do per record.
void WriteProgress(podium::Screen& screen, int record) {
  screen.Locate(6, 3);
  screen.Print("Searching Record: ");
  screen.Print(std::to_string(record));
}

void BM_ScreenWriteWithoutObserver(benchmark::State& state) {
  podium::Screen screen;
  int record = 0;
  for (auto _ : state) {
    WriteProgress(screen, ++record);
  }
}
BENCHMARK(BM_ScreenWriteWithoutObserver);

// The same writes shown by the terminal renderer (to /dev/null): the cost of
// Changed on every write plus the frames drawn 30 times a second.
void BM_ScreenWriteWithRenderer(benchmark::State& state) {
  const int sink = ::open("/dev/null", O_WRONLY);
  {
    podium::Screen screen;
    podium::TerminalRenderer renderer(screen, sink, kUtf8Terminal);
    screen.SetObserver(&renderer);
    int record = 0;
    for (auto _ : state) {
      WriteProgress(screen, ++record);
    }
  }
  ::close(sink);
}
BENCHMARK(BM_ScreenWriteWithRenderer);

// The worst frame: every cell of the grid in a new colour.
void BM_EncodeWholeFrame(benchmark::State& state) {
  podium::Screen screen;
  for (int row = 1; row <= podium::Screen::kRows; ++row) {
    screen.SetColours(row % 16, (row + 3) % 16);
    screen.Locate(row, 1);
    screen.Print(std::string(podium::Screen::kColumns, static_cast<char>(0xCD)));
  }
  podium::FrameEncoder encoder(kUtf8Terminal);
  std::string out;
  out.reserve(64 * 1024);
  for (auto _ : state) {
    encoder.Invalidate();
    out.clear();
    encoder.Encode(screen, podium::TerminalSize{}, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_EncodeWholeFrame);

// Poll once per record with no key pending, on an open pipe as standard input.
void BM_KeyboardPollNoKey(benchmark::State& state) {
  int ends[2];
  if (::pipe(ends) != 0) {
    state.SkipWithError("pipe");
    return;
  }
  {
    podium::PosixKeyboard keyboard(ends[0]);
    for (auto _ : state) {
      benchmark::DoNotOptimize(keyboard.Poll());
    }
  }
  ::close(ends[0]);
  ::close(ends[1]);
}
BENCHMARK(BM_KeyboardPollNoKey);

void BM_MemoryGaugeFreeBytes(benchmark::State& state) {
  podium::PosixMemoryGauge gauge;
  for (auto _ : state) {
    benchmark::DoNotOptimize(gauge.FreeBytes());
  }
}
BENCHMARK(BM_MemoryGaugeFreeBytes);

}  // namespace
