// The PC speaker as a sound card plays it: a square wave at the tone's
// frequency, silence between tones.
//
// - The speaker is a plain on/off cone, so the wave stays square; only its
//   edges are given a few samples of slope so that starting, stopping and
//   every flip do not click harder than the real thing.
// - The phase runs on across tones, as the timer chip's does.
#pragma once

#include <cstddef>

namespace sdlhost {

struct SpeakerWave {
  static constexpr float kLevel = 0.25f;  // of full scale: loud enough, never clipping
  static constexpr int kEdgeSamples = 4;  // samples from one level to the other

  double phase = 0.0;  // 0..1 through the current period
  float level = 0.0f;  // the last sample written

  // Writes `count` samples at `sampleRate`; frequency 0 (or less) is silence.
  void render(float* out, size_t count, int frequency, int sampleRate);
};

}  // namespace sdlhost
