#include "platform/sdl/speaker_wave.h"

#include <algorithm>

namespace sdlhost {

void SpeakerWave::render(float* out, size_t count, int frequency, int sampleRate) {
  const float maxStep = 2.0f * kLevel / kEdgeSamples;
  const double advance = sampleRate > 0 && frequency > 0 ? double(frequency) / sampleRate : 0.0;
  for (size_t i = 0; i < count; ++i) {
    float target = 0.0f;
    if (advance > 0.0) {
      target = phase < 0.5 ? kLevel : -kLevel;
      phase += advance;
      phase -= static_cast<long>(phase);
    }
    level += std::clamp(target - level, -maxStep, maxStep);
    out[i] = level;
  }
}

}  // namespace sdlhost
