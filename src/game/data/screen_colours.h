// The palette entries the program sets itself on its two screens built from
// the overlay's pictures, in the order it sets them (6-bit levels). The game
// applies them; the authoring tool fits and checks pictures against them.
#pragma once

#include <array>
#include <cstdint>

struct ScreenColour {
  int16_t entry, red, green, blue;
};

// The game screen: frame, side panel, text box; 31 is the clue text.
inline constexpr std::array<ScreenColour, 10> kGameScreenPalette{{
    {1, 9, 15, 9}, {2, 6, 12, 6}, {3, 18, 28, 14}, {4, 30, 30, 10}, {5, 10, 30, 30},
    {6, 24, 18, 12}, {7, 36, 27, 18}, {8, 48, 36, 24}, {15, 60, 45, 30}, {31, 60, 45, 30},
}};

// The selection screen over its backdrop: 1 background and lights off,
// 2 lights on, 3 titles, 5 the selected title.
inline constexpr std::array<ScreenColour, 10> kSelectionScreenPalette{{
    {1, 47, 47, 29}, {2, 1, 45, 1}, {3, 5, 30, 7}, {4, 45, 45, 45}, {5, 16, 16, 16},
    {6, 3, 6, 3}, {7, 3, 6, 3}, {8, 3, 6, 3}, {15, 60, 45, 30}, {31, 60, 45, 30},
}};
