// Apart from the tests: the X11 headers define names that clash with gtest's.
#include "hosts/sdl/x11_geometry.h"

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11) && defined(SNAPHIT_HAVE_X11)
#include <X11/Xlib.h>
#endif

bool x11WindowSize(SDL_Window* window, int& w, int& h) {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(SNAPHIT_HAVE_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  XWindowAttributes a{};
  if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &a) == 0) return false;
  w = a.width, h = a.height;
  return true;
#else
  (void)window, (void)w, (void)h;
  return false;
#endif
}

bool x11ErrorAboutAGoneWindow(SDL_Window* window, bool otherRequest) {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(SNAPHIT_HAVE_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  Display* display = info.info.x11.display;
  const Window gone = XCreateSimpleWindow(display, info.info.x11.window, 0, 0, 1, 1, 0, 0, 0);
  XDestroyWindow(display, gone);
  if (otherRequest) {
    XMapWindow(display, gone);
  } else {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = gone;
    e.xclient.format = 32;
    XSendEvent(display, gone, False, NoEventMask, &e);
  }
  XSync(display, False);
  return true;
#else
  (void)window, (void)otherRequest;
  return false;
#endif
}
