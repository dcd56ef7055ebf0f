// The size of a window as its X server has it, which SDL may have wrong.
#pragma once

#include <SDL.h>

// False when the window is not on an X server (or it could not be asked).
bool x11WindowSize(SDL_Window* window, int& w, int& h);
