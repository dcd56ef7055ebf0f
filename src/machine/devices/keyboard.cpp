// The BIOS keyboard buffer as the game reads it: never waits, one key a call.
#include "machine/host.h"
#include "machine/devices/devices.h"
#include "machine/feed_watch.h"
#include "machine/platform.h"

namespace machine::detail {
std::deque<std::string> keys;
}  // namespace machine::detail

std::string readKey() {
  currentHost().poll();
  auto& keys = machine::detail::keys;
  if (keys.empty()) {
    currentHost().inputWanted();
    return "";
  }
  std::string key = std::move(keys.front());
  keys.pop_front();
  return key;
}

namespace machine {
// Empty texts are not keys; anything longer than a character and its scan
// code is cut to the two that readKey can return.
void feedKey(const std::string& key) {
  constexpr size_t kLongestKey = 2;
  if (FeedWatcher* w = feedWatcher()) w->keyFed(key);
  if (key.empty()) return;
  detail::keys.push_back(key.substr(0, kLongestKey));
}

bool inputWaiting() {
  if (!detail::keys.empty()) return true;
  for (int n : detail::mouse.pressCount)
    if (n) return true;
  return false;
}
}  // namespace machine
