// The host seam: the running backend, the trace recorder, and the machine's
// power-on state.
#include "machine/backend.h"

#include "machine/devices/devices.h"
#include "machine/feed_watch.h"
#include "machine/trace.h"

namespace {

// The machine with nothing attached: no mouse, silence, and a clock that moves
// on by one tick each time it is read, so busy waits still end.
class NullBackend final : public Backend {
 public:
  bool hasMouse() override { return false; }
  void poll() override {}
  int32_t ticks() override { return now_++; }
  double preciseTicks() override { return now_; }
  void tone(int, int ticks) override { now_ += ticks; }

 private:
  int32_t now_ = 0;
};

NullBackend nullBackend;
Backend* current = &nullBackend;  // never null
TraceSink* sink = nullptr;        // nullptr: nothing records
FeedWatcher* watcher = nullptr;   // nullptr: nothing watches the input

}  // namespace

Backend& backend() { return *current; }
void setBackend(Backend* b) { current = b ? b : &nullBackend; }

TraceSink* traceSink() { return sink; }
void setTraceSink(TraceSink* s) { sink = s; }

FeedWatcher* feedWatcher() { return watcher; }
void setFeedWatcher(FeedWatcher* w) { watcher = w; }

namespace machine {

uint64_t changeCount() { return detail::changes; }
uint64_t pictureChangeCount() { return detail::pictureChanges; }

void resetMachine() {
  detail::screen.fill(0);
  detail::palette = detail::defaultPalette();
  detail::graphics = false;
  detail::keys.clear();
  detail::mouse = detail::MouseDriver{};
  detail::resetRandom();
  detail::pictureChanged();
}

}  // namespace machine
