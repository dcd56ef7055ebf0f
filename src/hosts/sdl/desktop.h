// What the desktop around the window can do, asked of its window system.
#pragma once

#include <SDL.h>

namespace sdlhost {

// False only when the window is on an X server that no window manager runs
// (a bare Xvfb, a kiosk session): there a full-screen request changes
// nothing. Other video drivers answer true.
bool windowManagerRuns(SDL_Window* window);

}  // namespace sdlhost
