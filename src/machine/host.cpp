// The host seam: the running host, the trace recorder, and the machine's
// power-on state.
#include "machine/host.h"

#include "machine/devices/devices.h"
#include "machine/feed_watch.h"
#include "machine/trace.h"

namespace {

// The machine with nothing attached: no mouse, silence, and a clock that moves
// on by one tick each time it is read, so busy waits still end.
class NullHost final : public Host {
 public:
  bool hasMouse() override { return false; }
  void poll() override {}
  int32_t ticks() override { return now_++; }
  double preciseTicks() override { return now_; }
  void tone(int, int ticks) override { now_ += ticks; }

 private:
  int32_t now_ = 0;
};

NullHost nullHost;
Host* current = &nullHost;  // never null
TraceSink* sink = nullptr;        // nullptr: nothing records
FeedWatcher* watcher = nullptr;   // nullptr: nothing watches the input

}  // namespace

Host& currentHost() { return *current; }
void setHost(Host* b) { current = b ? b : &nullHost; }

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
