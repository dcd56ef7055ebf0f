// The speaker as the sound card plays it: a tone sequence rendered as the
// audio thread renders it, written to a WAV file (kept in the test's folder
// while it runs, for a look with sox or an editor), and checked for what a
// player would hear: aliases of the high tones, and clicks where tones start
// and stop.
#include "hosts/common/speaker_wave.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "support/fixtures.h"

namespace {

constexpr int kRate = 48000;
constexpr int kBlock = 256;
// Folds above this are out of most players' hearing (and any band-limiting
// short of oversampling leaves the nearest folds under half the rate).
constexpr double kAudibleFolds = 16000;  // the device's buffer: the frequency is read once a block

struct Tone {
  int hz, samples;  // hz 0: silence
};

std::vector<float> render(const std::vector<Tone>& tones) {
  hosts::SpeakerWave wave;
  std::vector<float> out;
  for (const Tone& t : tones) {
    for (int done = 0; done < t.samples; done += kBlock) {
      float block[kBlock];
      wave.render(block, kBlock, t.hz, kRate);
      out.insert(out.end(), block, block + kBlock);
    }
  }
  return out;
}

void writeWav(const std::string& path, const std::vector<float>& samples) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  auto le = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) std::fputc(static_cast<int>((v >> (8 * i)) & 0xFF), f);
  };
  const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
  std::fputs("RIFF", f), le(36 + data, 4), std::fputs("WAVEfmt ", f);
  le(16, 4), le(1, 2), le(1, 2), le(kRate, 4), le(kRate * 2, 4), le(2, 2), le(16, 2);
  std::fputs("data", f), le(data, 4);
  for (float s : samples) le(static_cast<uint16_t>(static_cast<int16_t>(std::lround(s * 32767))), 2);
  std::fclose(f);
}

// The amplitude of `hz` in the samples (Goertzel, Hann window).
double amplitudeAt(const std::vector<float>& x, size_t from, size_t count, double hz) {
  const double w = 2 * std::numbers::pi * hz / kRate, c = 2 * std::cos(w);
  double s1 = 0, s2 = 0, windowSum = 0;
  for (size_t i = 0; i < count; ++i) {
    const double hann = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(i) / double(count - 1));
    windowSum += hann;
    const double s0 = x[from + i] * hann + c * s1 - s2;
    s2 = s1, s1 = s0;
  }
  return std::sqrt(s1 * s1 + s2 * s2 - c * s1 * s2) / windowSum * 2;
}

double dB(double ratio) { return 20 * std::log10(ratio); }

}  // namespace

// A square wave has odd harmonics; those above half the sample rate fold back
// (9 x 5000 = 45000 Hz sounds at 3000 Hz). Band-limited, every audible fold
// stays far below the tone; a plain square wave folds at -12 to -17 dB there.
TEST(SpeakerWave, HighTonesDoNotFoldIntoAudibleWhine) {
  fixtures::TempDir dir;
  for (int hz : {5000, 6180, 7300}) {
    const std::vector<float> wave = render({{hz, kRate / 2}});
    writeWav(dir.file(std::to_string(hz) + ".wav"), wave);
    const size_t from = kRate / 10, count = kRate / 4;  // past the fade-in
    const double fundamental = amplitudeAt(wave, from, count, hz);
    EXPECT_NEAR(fundamental, 4 / std::numbers::pi * hosts::SpeakerWave::kLevel, 0.03) << hz;
    double worst = -200;
    int worstAt = 0;
    for (int k = 3; k <= 41; k += 2) {
      double alias = std::fmod(double(k) * hz, kRate);
      if (alias > kRate / 2) alias = kRate - alias;
      if (alias < 200 || alias > kAudibleFolds || std::fmod(alias, hz) < 100 ||
          hz - std::fmod(alias, hz) < 100)
        continue;
      const double level = dB(amplitudeAt(wave, from, count, alias) / fundamental);
      if (level > worst) worst = level, worstAt = static_cast<int>(alias);
    }
    EXPECT_LT(worst, -30) << hz << " Hz folds to " << worstAt << " Hz at " << worst << " dB";
  }
}

// Starting and stopping fade over a millisecond: no jump at either end that
// the wave itself does not make.
TEST(SpeakerWave, TonesStartAndStopWithoutAClick) {
  fixtures::TempDir dir;
  const std::vector<float> wave = render({{0, 2 * kBlock}, {440, 10 * kBlock}, {0, 4 * kBlock},
                                          {2000, 10 * kBlock}, {0, 4 * kBlock}});
  writeWav(dir.file("sequence.wav"), wave);
  const size_t start1 = 2 * kBlock, stop1 = 12 * kBlock, start2 = 16 * kBlock, stop2 = 26 * kBlock;
  for (size_t i = 0; i < start1; ++i) ASSERT_EQ(wave[i], 0.0f) << i;
  const float level = hosts::SpeakerWave::kLevel;
  for (size_t start : {start1, start2}) {
    // A quarter of a millisecond in, the tone is still fading in.
    for (size_t i = start; i < start + kRate / 4000; ++i) EXPECT_LT(std::fabs(wave[i]), level * 0.3f) << i;
  }
  for (size_t stop : {stop1, stop2}) {
    for (size_t i = stop + kRate / 500; i < stop + kRate / 250; ++i) EXPECT_EQ(wave[i], 0.0f) << i;
    // The fade-out ends at zero, no step down from where the wave was.
    const size_t lastSound = stop + kRate / 1000;
    EXPECT_LT(std::fabs(wave[lastSound]), level * 0.05f);
  }
}
