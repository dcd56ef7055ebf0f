// The speaker's one stream on a PulseAudio server, for the game's whole life.
//
// A tone uncorks it and silence corks it again: a corked stream asks the
// server for nothing, so between tones no audio thread wakes, in the game or
// in the server, and no tone opens a connection of its own. The stream's
// thread (libpulse's threaded main loop) sleeps in poll until the server asks
// for samples; `render` fills them on that thread.
//
// Built where libpulse is (SNAPHIT_HAVE_PULSE); elsewhere start() says no and
// the speaker uses an SDL audio device instead.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace sdlhost {

class PulseStream {
 public:
  using Render = std::function<void(float* samples, size_t count)>;
  PulseStream();
  ~PulseStream();
  PulseStream(const PulseStream&) = delete;
  PulseStream& operator=(const PulseStream&) = delete;

  // Connects to the user's sound server and makes the stream, corked; false
  // when there is no server to reach. `render` is called on the stream's
  // thread while it plays.
  bool start(int sampleRate, size_t bufferSamples, Render render);
  void stop();
  // Plays from now on (what was left from the previous tone is dropped), or
  // corks. Takes the main loop's lock for a moment, never waits on the server.
  void play(bool on);
  bool playing() const;
  // Times the server asked for samples, and those of them while corked (for
  // the tests: a corked stream must not be asked).
  unsigned long requests() const;

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace sdlhost
