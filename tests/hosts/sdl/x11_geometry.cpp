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
