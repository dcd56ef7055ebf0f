// The clue and region colours of `preview` and `regions`, on their own so
// that the studio page, which draws neither, tints its regions the same.
#include <cmath>

#include "review_commands.h"

// Colours spread round the wheel, bright enough to read on the dark paper.
std::array<uint8_t, 3> preview::clueColour(int n) {
  const double hue = std::fmod(n * 137.508 + 20, 360.0) / 60.0;
  const double x = 1 - std::fabs(std::fmod(hue, 2.0) - 1);
  double r = 0, g = 0, b = 0;
  switch (static_cast<int>(hue)) {
    case 0: r = 1, g = x; break;
    case 1: r = x, g = 1; break;
    case 2: g = 1, b = x; break;
    case 3: g = x, b = 1; break;
    case 4: r = x, b = 1; break;
    default: r = 1, b = x; break;
  }
  auto level = [](double v) { return static_cast<uint8_t>(std::lround(80 + 175 * v)); };
  return {level(r), level(g), level(b)};
}
