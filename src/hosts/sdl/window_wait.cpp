// Kept apart from the host, like desktop.cpp: the X11 headers define names
// that would clash with everything else.
#include "hosts/sdl/window_wait.h"

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11) && defined(SNAPHIT_HAVE_X11)
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#define SNAPHIT_OWN_WAIT 1
#endif

namespace sdlhost {

WindowWait::WindowWait(SDL_Window* window) {
#ifdef SNAPHIT_OWN_WAIT
  if (window == nullptr) return;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  if (pipe(wake_) != 0) return;
  for (int fd : wake_) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  display_ = info.info.x11.display;
  socket_ = ConnectionNumber(static_cast<Display*>(display_));
  owner_ = SDL_ThreadID();
  SDL_AddEventWatch(&WindowWait::onEvent, this);
#else
  (void)window;
#endif
}

WindowWait::~WindowWait() {
#ifdef SNAPHIT_OWN_WAIT
  if (display_ != nullptr) SDL_DelEventWatch(&WindowWait::onEvent, this);
  for (int fd : wake_)
    if (fd >= 0) close(fd);
#endif
}

// SDL calls its watchers just before it queues an event, on the pushing
// thread. The window's own events are queued by the waiting thread itself.
int WindowWait::onEvent(void* self, SDL_Event*) {
#ifdef SNAPHIT_OWN_WAIT
  auto* wait = static_cast<WindowWait*>(self);
  const char byte = 1;
  if (SDL_ThreadID() != wait->owner_) (void)!write(wait->wake_[1], &byte, 1);
#else
  (void)self;
#endif
  return 1;
}

bool WindowWait::wait(int ms, bool spoke) {
#ifdef SNAPHIT_OWN_WAIT
  auto* display = static_cast<Display*>(display_);
  // What Xlib holds already, or reads now after sending what the host drew,
  // needs no sleep. When nobody used the connection since a wait that timed
  // out, nothing can have come in but through the socket: no need to read it
  // (a wait at every tick then costs one system call, the poll).
  const int queued = spoke ? XPending(display) : XEventsQueued(display, QueuedAlready);
  if (queued > 0 || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return true;
  pollfd fds[2] = {{socket_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
  const int ready = poll(fds, 2, ms);
  if (ready == 0) return false;
  // A signal ends the sleep too: SDL makes its quit event of it when asked.
  if (ready > 0 && (fds[1].revents & POLLIN) != 0) {
    char drain[64];
    while (read(wake_[0], drain, sizeof drain) > 0) {
    }
    // The watcher runs just before the event is queued: SDL's own wait
    // takes it the moment it lands.
    if (!SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) SDL_WaitEventTimeout(nullptr, 5);
  }
  return true;
#else
  (void)ms;
  (void)spoke;
  return true;
#endif
}

}  // namespace sdlhost
