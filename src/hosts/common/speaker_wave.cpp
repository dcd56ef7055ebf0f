#include "hosts/common/speaker_wave.h"

#include <algorithm>

namespace hosts {

namespace {

// The correction that turns a jump at phase 0 into a band-limited step:
// non-zero only within one sample either side of the jump.
double polyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

}  // namespace

void SpeakerWave::render(float* out, size_t count, int frequency, int sampleRate) {
  if (frequency > 0) sounding = frequency;
  const float fadeStep =
      sampleRate > 0 ? static_cast<float>(1.0 / (kFadeSeconds * sampleRate)) : 1.0f;
  for (size_t i = 0; i < count; ++i) {
    gain = frequency > 0 ? std::min(1.0f, gain + fadeStep) : std::max(0.0f, gain - fadeStep);
    if (gain <= 0.0f || sounding <= 0 || sampleRate <= 0) {
      out[i] = 0.0f;
      continue;
    }
    const double dt = std::min(0.5, double(sounding) / sampleRate);
    double t2 = phase + 0.5;
    t2 -= static_cast<long>(t2);
    double v = phase < 0.5 ? 1.0 : -1.0;
    v += polyBlep(phase, dt);  // the rise at 0
    v -= polyBlep(t2, dt);     // the fall at one half
    out[i] = static_cast<float>(v) * kLevel * gain;
    phase += dt;
    phase -= static_cast<long>(phase);
  }
  if (gain <= 0.0f && frequency <= 0) sounding = 0;
}

}  // namespace hosts
