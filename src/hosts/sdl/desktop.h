// What the desktop around the window can do, asked of its window system.
#pragma once

#include <SDL.h>

namespace sdlhost {

// False only when the window is on an X server that no window manager runs
// (a bare Xvfb, a kiosk session): there a full-screen request changes
// nothing. Other video drivers answer true.
bool windowManagerRuns(SDL_Window* window);

// Before SDL opens its X connections: an X error about a window that is
// gone, from an event sent to it, is dropped instead of ending the program.
// SDL wakes a waiting event loop by sending an event to the game's window on
// a connection of its own; when the window closes in that moment, the server
// may destroy the window first, and Xlib's own handler would end the game
// with status 1 on the reply. Every other X error goes where it went before.
void tolerateSendsToGoneWindows();

}  // namespace sdlhost
