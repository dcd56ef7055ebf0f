// The PC speaker, kept off the game's thread.
//
// - On a PulseAudio server (most Linux desktops) the speaker is one stream
//   for the game's life, corked between tones (hosts/sdl/pulse_stream.h): no
//   connection per tone, and in silence no audio thread wakes anywhere.
//   SDL_AUDIODRIVER set to another driver than pulseaudio skips it.
// - Elsewhere it is an SDL audio device. The game thread only sets the
//   frequency the audio thread renders (hosts/common/speaker_wave.h) and
//   wakes the speaker's own thread; it never calls the sound system, so no
//   sound server can stall the game.
// - That thread opens the device when a tone wants it and closes it after a
//   second of silence: an open stream costs the sound server all the time,
//   paused or not (measured under PulseAudio: about 10% of a core at the
//   server and 3% in the game for a 256-sample stream), and a closed one
//   nothing. Closing waits for the audio thread, which may sit in the
//   server's loop for a third of a second; it runs on a thread of its own,
//   so the game never waits for it, and a tone that comes meanwhile opens
//   the device again once the close is done (SDL cannot do both at once).
// - Without a sound device the game runs on, silent.
#pragma once

#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "hosts/common/speaker_wave.h"
#include "hosts/sdl/pulse_stream.h"

namespace sdlhost {

class Speaker {
 public:
  Speaker() = default;
  ~Speaker() { stop(); }
  Speaker(const Speaker&) = delete;
  Speaker& operator=(const Speaker&) = delete;

  // Starts SDL's audio and opens the device once, on the calling thread, to
  // see whether there is one; false when there is none (SDL_GetError says why).
  bool start();
  bool available() const { return available_; }
  // Ends the speaker's thread and closes the device; before SDL_Quit.
  void stop();

  // The square wave of `frequency` Hz from now on; 0 is silence. Never waits
  // on the sound system.
  void sound(int frequency);
  int frequency() const { return frequency_.load(); }

  bool deviceOpen() const { return deviceOpen_.load(); }
  // The speaker plays on its PulseAudio stream (else on an SDL device).
  bool onPulse() const { return onPulse_; }
  PulseStream& pulse() { return pulse_; }
  int deviceSamples() const { return deviceSamples_.load(); }
  int sampleRate() const { return sampleRate_.load(); }
  // From the last tone's start until the device asked for its first samples
  // of it (ms; -1 before any).
  double lastToneStartMs() const;
  // Waits on the speaker's thread until the device is open or `seconds` are
  // over, for tests; true when it is open.
  bool waitForDevice(double seconds);

 private:
  void run();
  bool open();
  void closeAside();
  static void audioCallback(void* self, Uint8* stream, int len);

  void renderInto(float* samples, size_t count);

  bool available_ = false;
  bool onPulse_ = false;
  PulseStream pulse_;
  std::thread thread_, closer_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool quit_ = false;                  // under mutex_
  // Tones asked for and tones the speaker's thread has seen, under mutex_: a
  // tone over before the thread got to run (a short one on a busy machine)
  // still opens the device for the next.
  uint64_t tonesAsked_ = 0, tonesSeen_ = 0;
  uint64_t silentSince_ = 0;           // under mutex_: counter at the last silence
  uint64_t openedAt_ = 0;              // under mutex_: counter when the device last opened
  SDL_AudioDeviceID device_ = 0;       // the speaker's thread's own (start() before it runs)
  std::atomic<bool> deviceOpen_{false};
  std::atomic<int> frequency_{0};
  std::atomic<int> sampleRate_{0}, deviceSamples_{0};
  std::atomic<uint64_t> toneStartedAt_{0}, toneHeardAt_{0};
  hosts::SpeakerWave wave_;  // the audio thread's own
};

}  // namespace sdlhost
