// The SDL host's sound: the PC speaker's square wave on an SDL audio device.
//
// - A tone sets the frequency the audio thread renders (hosts/sdl/speaker_wave.h)
//   and waits for its tick boundaries as on the PC (hosts/common/pc_clock.h);
//   the wave is band-limited and starts and stops without a click.
// - The device is closed after a second of silence and opened again by the
//   next tone: an open stream costs the sound server all the time.
// - Without a sound device the game runs on, silent, and says so in one line.
#include "hosts/sdl/sdl_backend.h"

#ifndef _WIN32
#include <dlfcn.h>
#endif

#include <cstdio>

#include "hosts/common/pc_clock.h"

namespace {

constexpr int kSampleRate = 48000;
constexpr int kAudioSamples = 256;  // about 5 ms a buffer

[[maybe_unused]] void silentAlsa(const char*, int, const char*, int, const char*, ...) {}

// ALSA writes several lines of its own to stderr for every device it cannot
// open; the host's one line says what matters. The library stays loaded
// (SDL loads the same one), so the handler stays in place.
void quietAlsa() {
#ifndef _WIN32
  void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
  if (alsa == nullptr) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  auto setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
  if (setHandler != nullptr) setHandler(&silentAlsa);
#endif
}

void reportNoSound() {
  std::fprintf(stderr, "snaphit: playing without sound: %s\n", SDL_GetError());
}

}  // namespace

// Without a sound device the game runs on, silent, and says so in one line.
void SdlBackend::openAudio() {
  quietAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    reportNoSound();
    return;
  }
  if (!openAudioDevice()) {
    reportNoSound();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  soundAvailable_ = true;
  silentSince_ = counter();
}

bool SdlBackend::openAudioDevice() {
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = kAudioSamples;
  want.callback = &SdlBackend::audioCallback;
  want.userdata = this;
  SDL_AudioSpec have{};
  audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                               SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (audio_ == 0) return false;
  sampleRate_ = have.freq;
  deviceSamples_ = have.samples;
  SDL_PauseAudioDevice(audio_, 0);
  return true;
}

// After a while of silence: closing stops the audio thread and the stream.
void SdlBackend::closeAudioWhenSilent(uint64_t now) {
  if (audio_ == 0 || frequency_.load() != 0 || now - silentSince_ < silenceBeforeClose_) return;
  SDL_CloseAudioDevice(audio_);
  audio_ = 0;
}

void SdlBackend::audioCallback(void* self, Uint8* stream, int len) {
  auto* host = static_cast<SdlBackend*>(self);
  if (host->frequency_.load(std::memory_order_relaxed) != 0 && host->toneHeardAt_.load() == 0)
    host->toneHeardAt_ = host->counter();
  host->wave_.render(reinterpret_cast<float*>(stream), static_cast<size_t>(len) / sizeof(float),
                     host->frequency_.load(std::memory_order_relaxed), host->sampleRate_);
}

double SdlBackend::lastToneStartMs() const {
  const uint64_t heard = toneHeardAt_.load();
  if (heard == 0 || heard < toneCalledAt_) return -1;
  return double(heard - toneCalledAt_) * 1000.0 / double(clock_.counterHz());
}

void SdlBackend::tone(int frequency, int ticks) {
  if (ticks <= 0) return;
  ++tones_;
  // A device that went away meanwhile leaves the game silent, as at start-up.
  if (soundAvailable_ && audio_ == 0) openAudioDevice();
  // Silence however the wait ends, also when the window closes meanwhile.
  struct Silence {
    SdlBackend& host;
    ~Silence() {
      host.frequency_ = 0;
      host.silentSince_ = host.counter();
    }
  } silence{*this};
  toneCalledAt_ = counter();
  toneHeardAt_ = 0;
  frequency_ = frequency;
  hosts::waitTickBoundaries(*this, ticks);
}
