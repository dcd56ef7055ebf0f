// The floor the game's figures are measured against: a 960x600 SDL window
// that waits for events and draws nothing (bench/cpu_states.sh runs it).
#define SDL_MAIN_HANDLED
#include <SDL.h>

int main() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* w = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960,
                                   600, 0);
  if (w == nullptr) return 1;
  for (SDL_Event e;;) {
    if (SDL_WaitEventTimeout(&e, 1000) == 1 && e.type == SDL_QUIT) break;
  }
  SDL_DestroyWindow(w);
  SDL_Quit();
  return 0;
}
