// What a waiting game costs the processor on the SDL host. The game waits by
// busy-polling the machine (the clock, the keys, the buttons); the host
// sleeps in small slices inside those polls. Reported per run:
//   cpu_per_wall  processor time of the game's thread per wall-clock second
//                 (1.0 would be a core spinning flat out)
// Runs under SDL's dummy video and audio drivers, so it needs no display.
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <cstdlib>

#include "machine/host.h"
#include "machine/platform.h"
#include "hosts/sdl/sdl_host.h"

namespace {

double threadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Runs `wait` once per iteration on a fresh host and reports the ratio.
template <typename Wait>
void measure(benchmark::State& state, Wait wait) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  machine::resetMachine();
  SdlHost host;
  setHost(&host);
  enterGraphicsMode();
  mouseReset();
  double cpu = 0, wall = 0;
  for (auto _ : state) {
    const double cpu0 = threadCpuSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    wait();
    cpu += threadCpuSeconds() - cpu0;
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
  }
  setHost(nullptr);
  state.counters["cpu_per_wall"] = wall > 0 ? cpu / wall : 0;
}

// `while (tickCount() < t)`: every pause, blink and delay of the game.
void TickWait(benchmark::State& state) {
  measure(state, [] {
    const int32_t until = tickCount() + 2;
    while (tickCount() < until) {
    }
  });
}

// The play loop between its timed jobs: pointer, key, presses, again.
void InputPollingWait(benchmark::State& state) {
  measure(state, [] {
    const int32_t until = tickCount() + 2;
    int16_t x, y, buttons, down, count;
    while (tickCount() < until) {
      mouseState(x, y, buttons);
      (void)readKey();
      mousePresses(1, down, count, x, y);
    }
  });
}

// A tone: the host waits for the tick boundaries itself.
void ToneWait(benchmark::State& state) {
  measure(state, [] { speakerTone(1000, 2); });
}

// For scale: the same wait on the bare monotonic clock, no host, no sleeping.
void BareSpinForComparison(benchmark::State& state) {
  double cpu = 0, wall = 0;
  for (auto _ : state) {
    const double cpu0 = threadCpuSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    const auto until = wall0 + std::chrono::microseconds(109863);  // two ticks
    while (std::chrono::steady_clock::now() < until) {
    }
    cpu += threadCpuSeconds() - cpu0;
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
  }
  state.counters["cpu_per_wall"] = cpu / wall;
}

}  // namespace

BENCHMARK(TickWait)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(InputPollingWait)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(ToneWait)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BareSpinForComparison)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);
