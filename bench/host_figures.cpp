// The SDL host's sound, clock and latency figures, each printed with its
// goal (run by `make bench`). Under SDL's dummy video driver, and the sound
// driver the environment gives (SDL_AUDIODRIVER; dummy when unset).
//   clock        the tick rate against the wall clock, and that it never goes back
//   tone length  a tone of n ticks, started anywhere in a tick, in ticks
//   tone start   from speakerTone to the device's first request for samples,
//                plus one device buffer (the worst wait for it to sound),
//                right after a tone and after a second's silence (when the
//                SDL device has closed, or the PulseAudio stream is corked).
//                The sound server's own output delay (a null sink's block,
//                a card's buffer) comes after that request and is not the
//                game's: it is left out.
//   motion       from a pointer motion event to the frame that shows it,
//                while a clue-like loop draws every second tick
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "machine/host.h"
#include "machine/platform.h"
#include "hosts/sdl/sdl_host.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * double(v.size())))];
}

void clock(SdlHost& host, double seconds) {
  const double t0 = host.preciseTicks();
  const auto w0 = Clock::now();
  int32_t last = tickCount();
  bool backwards = false;
  while (secondsSince(w0) < seconds) {
    const int32_t now = tickCount();
    backwards = backwards || now < last;
    last = now;
  }
  const double rate = (host.preciseTicks() - t0) / secondsSince(w0);
  std::printf("clock: %.4f ticks/s, error %+.4f%% over %.0f s (goal: within 0.05%%); %s\n", rate,
              (rate / kTicksPerSecond - 1) * 100, seconds,
              backwards ? "WENT BACKWARDS" : "never went back");
}

void toneLength(SdlHost& host) {
  double shortest = 1e9, longest = 0;
  for (int n = 1; n <= 3; ++n) {
    for (int i = 0; i < 6; ++i) {
      const auto lateBy = std::chrono::microseconds(9000 * i);  // anywhere in a tick
      const auto w0 = Clock::now();
      while (Clock::now() - w0 < lateBy) {
      }
      const double start = host.preciseTicks();
      speakerTone(2000, static_cast<int16_t>(n));
      const double took = host.preciseTicks() - start;
      shortest = std::min(shortest, took - n), longest = std::max(longest, took - n);
    }
  }
  std::printf("tone length: n %+.3f to n %+.3f ticks (goal: between n - 1 and n)\n", shortest,
              longest);
}

void toneStart(SdlHost& host) {
  if (!host.hasSound()) {
    std::printf("tone start: no sound device\n");
    return;
  }
  const double bufferMs = 1000.0 * host.soundDeviceSamples() / std::max(host.sampleRate(), 1);
  std::vector<double> warm, cold;
  int unheard = 0;
  for (int i = 0; i < 12; ++i) {
    const bool closed = i % 2 == 0;  // after the long silence below
    speakerTone(1000, 2);
    // The device may ask for the tone's samples after a short tone is over.
    const auto asked = Clock::now();
    while (host.lastToneStartMs() < 0 && secondsSince(asked) < 0.5) (void)tickCount();
    if (host.lastToneStartMs() < 0) ++unheard;
    else (closed ? cold : warm).push_back(host.lastToneStartMs() + bufferMs);
    const auto w0 = Clock::now();  // alternately let the device close in silence
    while (secondsSince(w0) < (i % 2 == 1 ? 1.2 : 0.1)) (void)tickCount();
  }
  if (unheard > 0) std::printf("tone start: %d of 12 tones were never asked for\n", unheard);
  std::printf(
      "tone start: right after a tone %.1f ms worst, after a second's silence %.1f ms worst (%s); "
      "buffer %d samples at %d Hz = %.1f ms (goal: within 20 ms)\n",
      percentile(warm, 1.0), percentile(cold, 1.0),
      host.speaker().onPulse() ? "one PulseAudio stream, corked in silence" : "an SDL device, closed in silence",
      host.soundDeviceSamples(), host.sampleRate(), bufferMs);
}

void motion(SdlHost& host, double seconds) {
  SDL_InitSubSystem(SDL_INIT_TIMER);
  const SDL_TimerID mover = SDL_AddTimer(
      20,
      [](Uint32 interval, void* self) -> Uint32 {
        static int x = 300;
        x = x >= 600 ? 300 : x + 7;
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = SDL_GetWindowID(static_cast<SdlHost*>(self)->window());
        e.motion.x = x, e.motion.y = 250;
        SDL_PushEvent(&e);
        return interval;
      },
      &host);
  mouseShow();
  const size_t before = host.motionLatencies().size();
  int32_t lastStep = tickCount();
  int16_t marker = 10, x, y, b;
  const auto w0 = Clock::now();
  while (secondsSince(w0) < seconds) {
    if (tickCount() > lastStep + 1) {  // the time step: two fills
      lastStep = tickCount();
      mouseHide();
      fillBox(250, marker, 260, marker, 1);
      marker = static_cast<int16_t>(marker >= 150 ? 10 : marker + 1);
      fillBox(250, static_cast<int16_t>(marker + 8), 260, static_cast<int16_t>(marker + 8), 14);
      mouseShow();
    } else {
      mouseState(x, y, b);
      (void)readKey();
    }
  }
  SDL_RemoveTimer(mover);
  std::vector<double> ms(host.motionLatencies().begin() + static_cast<long>(before),
                         host.motionLatencies().end());
  std::printf(
      "motion to present: median %.0f ms, 99th percentile %.0f ms, worst %.0f ms over %zu moves "
      "(goal: within one frame, 16.7 ms)\n",
      percentile(ms, 0.5), percentile(ms, 0.99), percentile(ms, 1.0), ms.size());
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  machine::resetMachine();
  SdlHost host;
  setHost(&host);
  enterGraphicsMode();
  mouseReset();
  clock(host, seconds);
  toneLength(host);
  toneStart(host);
  motion(host, seconds / 2);
  setHost(nullptr);
  return 0;
}
