// The floors the game's figures are measured against (bench/cpu_states.sh
// runs them): a 960x600 SDL window that waits for events and draws nothing,
// or, with the argument "rects", one that also pushes the pointer's two
// rectangles (where it was and where it is, 48x48 at 3x) for every motion,
// as the least a drawn pointer can cost.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cstring>

int main(int argc, char** argv) {
  const bool rects = argc > 1 && std::strcmp(argv[1], "rects") == 0;
  // The window surface on the window system's own image, as the game has it.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* w = SDL_CreateWindow(rects ? "floor-rects" : "floor", SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, 960, 600, 0);
  if (w == nullptr) return 1;
  constexpr int kSize = 48;
  SDL_Rect last{0, 0, kSize, kSize};
  for (SDL_Event e;;) {
    if (SDL_WaitEventTimeout(&e, 1000) != 1) continue;
    if (e.type == SDL_QUIT) break;
    if (!rects || e.type != SDL_MOUSEMOTION) continue;
    SDL_Surface* s = SDL_GetWindowSurface(w);
    if (s == nullptr) continue;
    const SDL_Rect now{e.motion.x, e.motion.y, kSize, kSize};
    SDL_FillRect(s, &last, SDL_MapRGB(s->format, 0, 0, 0));
    SDL_FillRect(s, &now, SDL_MapRGB(s->format, 255, 255, 255));
    const SDL_Rect both[2] = {last, now};
    SDL_UpdateWindowSurfaceRects(w, both, 2);
    last = now;
  }
  SDL_DestroyWindow(w);
  SDL_Quit();
  return 0;
}
