// Palette entries the game sets itself (6-bit levels), so that pictures made
// for those screens can be checked and shown in the colours they will have.
#pragma once

#include <array>

#include "colour_fit.h"

struct FixedColour {
  int entry;
  Colour6 colour;
};

// The game screen during play: frame, panel and text colours.
inline constexpr std::array<FixedColour, 11> kGameScreenColours{{
    {0, {0, 0, 0}},
    {1, {9, 15, 9}},
    {2, {6, 12, 6}},
    {3, {18, 28, 14}},
    {4, {30, 30, 10}},
    {5, {10, 30, 30}},
    {6, {24, 18, 12}},
    {7, {36, 27, 18}},
    {8, {48, 36, 24}},
    {15, {60, 45, 30}},
    {31, {60, 45, 30}},  // clue text: overrides whatever a picture gives 31
}};

// The selection screen's own colours over the backdrop.
inline constexpr std::array<FixedColour, 10> kSelectionScreenColours{{
    {1, {47, 47, 29}},
    {2, {1, 45, 1}},
    {3, {5, 30, 7}},
    {4, {45, 45, 45}},
    {5, {16, 16, 16}},
    {6, {3, 6, 3}},
    {7, {3, 6, 3}},
    {8, {3, 6, 3}},
    {15, {60, 45, 30}},
    {31, {60, 45, 30}},
}};

// The game overrides entry 31 on every screen with a picture.
inline constexpr int kTextColourEntry = 31;
inline constexpr int kFirstPictureEntry = 16;
