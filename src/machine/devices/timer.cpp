// The BIOS tick clock, the PC speaker and the game's random numbers.
//
// - The clock and the tone belong to the host (a real or virtual clock).
// - The random generator is our own (splitmix64 over a 64-bit state), so a
//   seed gives the same sequence on every machine and compiler.
#include "machine/host.h"
#include "machine/devices/devices.h"
#include "machine/feed_watch.h"
#include "machine/platform.h"
#include "machine/trace.h"

namespace {

constexpr int kLowestTone = 37;  // the speaker's divisor cannot go lower
constexpr uint64_t kGoldenGamma = 0x9E3779B97F4A7C15ull;
constexpr int kRandomBits = 24;  // a float holds 24 bits exactly in [0, 1)

uint64_t randomState = 0;  // advanced by kGoldenGamma per draw

uint64_t nextRandom() {
  uint64_t z = (randomState += kGoldenGamma);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

namespace machine::detail {
void resetRandom() { randomState = 0; }
}  // namespace machine::detail

int32_t tickCount() {
  currentHost().poll();
  return currentHost().ticks();
}

// Below 37 Hz: no sound and no delay. A length of 0 or less sounds nothing
// and does not wait, but still counts as a tone played.
void speakerTone(int16_t frequency, int16_t ticks) {
  currentHost().poll();
  if (frequency < kLowestTone) return;
  if (TraceSink* t = traceSink()) t->tone(frequency, ticks);
  if (ticks > 0) currentHost().tone(frequency, ticks);
}

void seedRandom(int32_t seed) {
  currentHost().poll();
  if (FeedWatcher* w = feedWatcher()) w->seeded(seed);
  randomState = static_cast<uint64_t>(static_cast<uint32_t>(seed)) * kGoldenGamma;
}

float randomUnit() {
  currentHost().poll();
  const uint64_t bits = nextRandom() >> (64 - kRandomBits);
  return static_cast<float>(bits) / static_cast<float>(1u << kRandomBits);
}
