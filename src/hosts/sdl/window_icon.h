// The game's icon on its window, the same pixel art as the desktop's icon,
// so the window and its menu entry look alike in a task bar.
#pragma once

#include <SDL.h>

void setWindowIcon(SDL_Window* window);
