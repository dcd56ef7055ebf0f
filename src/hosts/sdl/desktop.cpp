// Kept apart from the host: the X11 headers define names (None, Bool,
// Status, True) that would clash with everything else.
#include "hosts/sdl/desktop.h"

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11) && defined(SNAPHIT_HAVE_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#endif

namespace sdlhost {

bool windowManagerRuns(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(SNAPHIT_HAVE_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  Display* display = info.info.x11.display;
  // A window manager that follows the freedesktop.org rules names its check
  // window on the root; every one that handles full screen does.
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                        XA_WINDOW, &type, &format, &count, &after, &data);
  if (data != nullptr) XFree(data);
  return status == Success && type == XA_WINDOW && count == 1;
#else
  (void)window;
  return true;
#endif
}

#if defined(SDL_VIDEO_DRIVER_X11) && defined(SNAPHIT_HAVE_X11)
namespace {

XErrorHandler previousHandler = nullptr;

int onXError(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return previousHandler != nullptr ? previousHandler(display, error) : 0;
}

}  // namespace
#endif

void tolerateSendsToGoneWindows() {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(SNAPHIT_HAVE_X11)
  // Once: SDL keeps the handler it finds and puts it back when it quits, so
  // it is ours from then on.
  static const bool installed = [] {
    previousHandler = XSetErrorHandler(&onXError);
    return true;
  }();
  (void)installed;
#endif
}

}  // namespace sdlhost
