// The SDL host's speaker: see sdl_sound.h for who runs what.
#include "hosts/sdl/sdl_sound.h"

#ifndef _WIN32
#include <dlfcn.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hosts/sdl/sdl_host.h"

namespace sdlhost {

namespace {

constexpr int kSampleRate = 48000;
constexpr int kAudioSamples = 256;  // about 5 ms a buffer
// The device is closed after this much silence and opened again by the next tone.
constexpr double kSilenceSecondsBeforeClose = 1.0;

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

uint64_t now() { return SDL_GetPerformanceCounter(); }

// The player's SDL_AUDIODRIVER names the driver; unset, PulseAudio is tried first.
bool pulseWanted() {
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  return driver == nullptr || *driver == '\0' || std::strcmp(driver, "pulseaudio") == 0 ||
         std::strcmp(driver, "pulse") == 0;
}

std::chrono::nanoseconds counterSpan(uint64_t counts) {
  const uint64_t hz = std::max<uint64_t>(SDL_GetPerformanceFrequency(), 1);
  return std::chrono::nanoseconds(static_cast<int64_t>(double(counts) * 1e9 / double(hz)));
}

}  // namespace

bool Speaker::start() {
  if (pulseWanted() &&
      pulse_.start(kSampleRate, kAudioSamples, [this](float* samples, size_t count) { renderInto(samples, count); })) {
    onPulse_ = available_ = true;
    sampleRate_ = kSampleRate;
    deviceSamples_ = kAudioSamples;
    deviceOpen_ = true;
    return true;
  }
  quietAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (!open()) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  available_ = true;
  silentSince_ = now();
  thread_ = std::thread(&Speaker::run, this);
  return true;
}

void Speaker::stop() {
  frequency_ = 0;
  if (onPulse_) {
    pulse_.stop();
    deviceOpen_ = false;
    return;
  }
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  thread_.join();
  if (closer_.joinable()) closer_.join();
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  device_ = 0;
  deviceOpen_ = false;
}

void Speaker::sound(int frequency) {
  if (frequency != 0) {
    toneHeardAt_ = 0;
    toneStartedAt_ = now();
  }
  frequency_ = frequency;
  if (!available_) return;
  if (onPulse_) {
    pulse_.play(frequency != 0);
    return;
  }
  {
    // Held by the speaker's thread only between its checks, never around a
    // call into the sound system.
    std::lock_guard<std::mutex> lock(mutex_);
    if (frequency == 0) silentSince_ = now();
    else ++tonesAsked_;
  }
  wake_.notify_one();
}

bool Speaker::open() {
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = kAudioSamples;
  want.callback = &Speaker::audioCallback;
  want.userdata = this;
  SDL_AudioSpec have{};
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(
      nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (device == 0) return false;
  sampleRate_ = have.freq;
  deviceSamples_ = have.samples;
  SDL_PauseAudioDevice(device, 0);
  device_ = device;
  deviceOpen_ = true;
  return true;
}

// The close waits for the audio thread; a thread of its own does it, the one
// before it first finishing.
void Speaker::closeAside() {
  const SDL_AudioDeviceID device = device_;
  device_ = 0;
  deviceOpen_ = false;
  if (closer_.joinable()) closer_.join();
  closer_ = std::thread([device] { SDL_CloseAudioDevice(device); });
}

void Speaker::run() {
  const uint64_t silence = static_cast<uint64_t>(kSilenceSecondsBeforeClose * double(SDL_GetPerformanceFrequency()));
  std::unique_lock<std::mutex> lock(mutex_);
  while (!quit_) {
    const bool asked = tonesAsked_ != tonesSeen_;
    tonesSeen_ = tonesAsked_;
    const bool wanted = frequency_.load() != 0 || (asked && device_ == 0);
    if (wanted && device_ == 0) {
      // A device that cannot be opened now leaves this tone silent; the next one tries again.
      // SDL does not open one device while it closes another on a second
      // thread: the close that may still run goes first.
      lock.unlock();
      if (closer_.joinable()) closer_.join();
      open();
      lock.lock();
      openedAt_ = now();
      if (device_ == 0) wake_.wait(lock, [this] { return quit_ || frequency_.load() == 0; });
      continue;
    }
    if (!wanted && device_ != 0) {
      // A second of silence, and never less than a second open: a device
      // that took long to open (a busy machine) is not closed at once.
      const uint64_t closeAt = std::max(silentSince_, openedAt_) + silence, t = now();
      if (t >= closeAt) {
        lock.unlock();
        closeAside();
        lock.lock();
        continue;
      }
      wake_.wait_for(lock, counterSpan(closeAt - t));
      continue;
    }
    wake_.wait(lock, [this] {
      return quit_ || tonesAsked_ != tonesSeen_ || (frequency_.load() != 0) != (device_ != 0);
    });
  }
}

void Speaker::audioCallback(void* self, Uint8* stream, int len) {
  static_cast<Speaker*>(self)->renderInto(reinterpret_cast<float*>(stream), static_cast<size_t>(len) / sizeof(float));
}

void Speaker::renderInto(float* samples, size_t count) {
  const int frequency = frequency_.load(std::memory_order_relaxed);
  if (frequency != 0 && toneHeardAt_.load() == 0) toneHeardAt_ = now();
  wave_.render(samples, count, frequency, sampleRate_.load(std::memory_order_relaxed));
}

double Speaker::lastToneStartMs() const {
  const uint64_t heard = toneHeardAt_.load(), started = toneStartedAt_.load();
  if (heard == 0 || heard < started) return -1;
  return double(heard - started) * 1000.0 / double(std::max<uint64_t>(SDL_GetPerformanceFrequency(), 1));
}

bool Speaker::waitForDevice(double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!deviceOpen() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return deviceOpen();
}

}  // namespace sdlhost

// --- the host's tone --------------------------------------------------------

void SdlHost::openAudio() {
  // Without a sound device the game runs on, silent, and says so in one line.
  if (!speaker_.start()) std::fprintf(stderr, "snaphit: playing without sound: %s\n", SDL_GetError());
}

void SdlHost::sound(int frequency) {
  if (frequency != 0) ++tones_;
  speaker_.sound(frequency);
}
