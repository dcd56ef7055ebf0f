// The PC speaker as a sound card plays it: a square wave at the tone's
// frequency, silence between tones.
//
// - Band-limited: each flip of the wave is smoothed over the samples around
//   it (PolyBLEP), so the high tones (the time track's ticks of 5000 Hz and
//   more) do not fold their harmonics back into audible whine below.
// - A tone fades in and out over a millisecond, so it starts and stops
//   without a click of its own; the fade-out plays on past the stop.
// - The phase runs on across tones, as the timer chip's does.
#pragma once

#include <cstddef>

namespace hosts {

struct SpeakerWave {
  static constexpr float kLevel = 0.25f;        // of full scale: loud enough, never clipping
  static constexpr double kFadeSeconds = 0.001;  // in and out

  double phase = 0.0;  // 0..1 through the current period
  float gain = 0.0f;   // 0..1, the fade
  int sounding = 0;    // the frequency being played (kept while it fades out)

  // Writes `count` samples at `sampleRate`; frequency 0 (or less) is silence.
  void render(float* out, size_t count, int frequency, int sampleRate);
};

}  // namespace hosts
