// The size of a window as its X server has it, which SDL may have wrong.
#pragma once

#include <SDL.h>

// False when the window is not on an X server (or it could not be asked).
bool x11WindowSize(SDL_Window* window, int& w, int& h);

// Sends an event, on SDL's own X connection, to a window that has just been
// destroyed, and waits for the server's answer (a BadWindow error); with
// `otherRequest` it maps that window instead, an error of another kind.
// False when the window is not on an X server.
bool x11ErrorAboutAGoneWindow(SDL_Window* window, bool otherRequest = false);
