#include "hosts/sdl/window_icon.h"

#include <cstdint>
#include <vector>

namespace {
#include "hosts/sdl/window_icon.inc"

// Window managers scale the icon down better than up, and 16 pixels are too
// few for most task bars.
constexpr int kIconScale = 4;
}  // namespace

void setWindowIcon(SDL_Window* window) {
  constexpr int size = kIconSize * kIconScale;
  std::vector<uint32_t> pixels(size * size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      pixels[y * size + x] = kIconPixels[(y / kIconScale) * kIconSize + x / kIconScale];
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), size, size, 32, size * 4,
                                                         SDL_PIXELFORMAT_ARGB8888);
  if (icon == nullptr) return;  // a window without its icon still plays
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}
