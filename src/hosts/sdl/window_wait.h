// The host's sleep on the window system's own connection.
//
// SDL_WaitEventTimeout (SDL 2.26, X11) reads the X socket about a dozen
// times around every wait, and for every event it takes while a thread waits
// it sends the window a wake-up message through a second connection: at a
// tick a wait, or fifty moves a second, that was most of what waiting cost.
// On an X server the host therefore waits in poll() on the connection itself
// and asks SDL for events only when something came. Where the window is not
// on an X server (Windows, Wayland, the dummy driver), SDL waits as before.
#pragma once

#include <SDL.h>

namespace sdlhost {

class WindowWait {
 public:
  // For `window`'s connection; SDL must stay up as long as this lives.
  explicit WindowWait(SDL_Window* window = nullptr);
  ~WindowWait();
  WindowWait(const WindowWait&) = delete;
  WindowWait& operator=(const WindowWait&) = delete;

  // Whether wait() can be used (else SDL_WaitEventTimeout is to be).
  bool own() const { return display_ != nullptr; }
  // Sleeps up to `ms` until the window system has something for us or
  // another thread pushed an event; true when SDL is then to be asked for
  // events, false when the time ran out and nothing came. `spoke`: the host
  // used the connection since the last wait that brought nothing (asked for
  // events, drew, moved or changed the cursor).
  bool wait(int ms, bool spoke = true);

 private:
  static int onEvent(void* self, SDL_Event* e);
  void* display_ = nullptr;  // the X connection SDL opened for the window
  int socket_ = -1;
  // Another thread's SDL_PushEvent writes a byte here, so it wakes the
  // sleep as it would wake SDL's own wait.
  int wake_[2] = {-1, -1};
  SDL_threadID owner_ = 0;
};

}  // namespace sdlhost
