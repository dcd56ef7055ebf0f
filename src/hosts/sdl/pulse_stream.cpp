#include "hosts/sdl/pulse_stream.h"

#include <atomic>
#include <vector>

#ifdef SNAPHIT_HAVE_PULSE
#include <pulse/pulseaudio.h>
#endif

namespace sdlhost {

struct PulseStream::State {
  Render render;
  std::atomic<bool> playing{false};
  std::atomic<unsigned long> requests{0};
#ifdef SNAPHIT_HAVE_PULSE
  pa_threaded_mainloop* loop = nullptr;
  pa_context* context = nullptr;
  pa_stream* stream = nullptr;
  std::vector<float> buffer;
  pa_buffer_attr playingAttr{}, silentAttr{};
#endif
};

PulseStream::PulseStream() : s_(std::make_unique<State>()) {}
PulseStream::~PulseStream() { stop(); }

bool PulseStream::playing() const { return s_->playing.load(); }
unsigned long PulseStream::requests() const { return s_->requests.load(); }

#ifdef SNAPHIT_HAVE_PULSE

namespace {

void signalLoop(pa_threaded_mainloop* loop) { pa_threaded_mainloop_signal(loop, 0); }

void contextState(pa_context*, void* loop) { signalLoop(static_cast<pa_threaded_mainloop*>(loop)); }
void streamState(pa_stream*, void* loop) { signalLoop(static_cast<pa_threaded_mainloop*>(loop)); }

constexpr double kSilentLatencySeconds = 2.0;

void done(pa_operation* op) {
  if (op != nullptr) pa_operation_unref(op);
}

}  // namespace

bool PulseStream::start(int sampleRate, size_t bufferSamples, Render render) {
  State& s = *s_;
  s.render = std::move(render);
  s.loop = pa_threaded_mainloop_new();
  if (s.loop == nullptr) return false;
  s.context = pa_context_new(pa_threaded_mainloop_get_api(s.loop), "Snap-Hit");
  if (s.context == nullptr) {
    stop();
    return false;
  }
  pa_context_set_state_callback(s.context, &contextState, s.loop);
  // No autospawn: a desktop without a sound server gets none started by us.
  if (pa_context_connect(s.context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 ||
      pa_threaded_mainloop_start(s.loop) < 0) {
    stop();
    return false;
  }
  pa_threaded_mainloop_lock(s.loop);
  bool ok = false;
  for (;;) {
    const pa_context_state_t state = pa_context_get_state(s.context);
    if (state == PA_CONTEXT_READY) {
      ok = true;
      break;
    }
    if (!PA_CONTEXT_IS_GOOD(state)) break;
    pa_threaded_mainloop_wait(s.loop);
  }
  if (ok) {
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, static_cast<uint32_t>(sampleRate), 1};
    s.stream = pa_stream_new(s.context, "speaker", &spec, nullptr);
    ok = s.stream != nullptr;
  }
  if (ok) {
    pa_stream_set_state_callback(s.stream, &streamState, s.loop);
    pa_stream_set_write_callback(
        s.stream,
        [](pa_stream* stream, size_t bytes, void* self) {
          State& st = *static_cast<State*>(self);
          ++st.requests;
          const size_t count = bytes / sizeof(float);
          st.buffer.resize(count);
          st.render(st.buffer.data(), count);
          pa_stream_write(stream, st.buffer.data(), count * sizeof(float), nullptr, 0, PA_SEEK_RELATIVE);
        },
        &s);
    // A short buffer, so that a tone starts within a few milliseconds of
    // being uncorked; playback starts as soon as it is full.
    const uint32_t bytes = static_cast<uint32_t>(bufferSamples * sizeof(float));
    s.playingAttr.maxlength = static_cast<uint32_t>(-1);
    s.playingAttr.tlength = bytes;
    s.playingAttr.prebuf = bytes;
    // The server keeps its sink's latency at tlength less twice minreq.
    s.playingAttr.minreq = bytes / 4;
    s.playingAttr.fragsize = static_cast<uint32_t>(-1);
    // A corked stream still sets the latency its sink keeps (the server
    // renders for it at that pace all the same), so in silence it asks for
    // the longest one, and the sink idles.
    s.silentAttr = s.playingAttr;
    s.silentAttr.tlength = s.silentAttr.prebuf = static_cast<uint32_t>(sampleRate * sizeof(float) * kSilentLatencySeconds);
    s.silentAttr.minreq = s.silentAttr.tlength / 8;
    const auto flags =
        static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY | PA_STREAM_NOT_MONOTONIC);
    ok = pa_stream_connect_playback(s.stream, nullptr, &s.silentAttr, flags, nullptr, nullptr) == 0;
    while (ok) {
      const pa_stream_state_t state = pa_stream_get_state(s.stream);
      if (state == PA_STREAM_READY) break;
      if (!PA_STREAM_IS_GOOD(state)) ok = false;
      else pa_threaded_mainloop_wait(s.loop);
    }
  }
  pa_threaded_mainloop_unlock(s.loop);
  if (!ok) stop();
  return ok;
}

void PulseStream::stop() {
  State& s = *s_;
  if (s.loop == nullptr) return;
  pa_threaded_mainloop_stop(s.loop);
  if (s.stream != nullptr) {
    pa_stream_disconnect(s.stream);
    pa_stream_unref(s.stream);
    s.stream = nullptr;
  }
  if (s.context != nullptr) {
    pa_context_disconnect(s.context);
    pa_context_unref(s.context);
    s.context = nullptr;
  }
  pa_threaded_mainloop_free(s.loop);
  s.loop = nullptr;
  s.playing = false;
}

void PulseStream::play(bool on) {
  State& s = *s_;
  if (s.stream == nullptr || s.playing.exchange(on) == on) return;
  pa_threaded_mainloop_lock(s.loop);
  // Corked, the stream is asked for nothing; what it still held (the end of
  // the last tone) is dropped, so the next tone starts at once, with itself.
  if (on) done(pa_stream_set_buffer_attr(s.stream, &s.playingAttr, nullptr, nullptr));
  done(pa_stream_flush(s.stream, nullptr, nullptr));
  done(pa_stream_cork(s.stream, on ? 0 : 1, nullptr, nullptr));
  if (!on) done(pa_stream_set_buffer_attr(s.stream, &s.silentAttr, nullptr, nullptr));
  pa_threaded_mainloop_unlock(s.loop);
}

#else

bool PulseStream::start(int, size_t, Render) { return false; }
void PulseStream::stop() {}
void PulseStream::play(bool) {}

#endif

}  // namespace sdlhost
