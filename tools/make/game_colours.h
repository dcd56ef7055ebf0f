// Palette entries the game sets itself (6-bit levels), so that pictures made
// for those screens can be checked and shown in the colours they will have.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "colour_fit.h"
#include "game/data/screen_colours.h"

struct FixedColour {
  int entry;
  Colour6 colour;
};

namespace game_colours_detail {
constexpr FixedColour fixed(const ScreenColour& c) {
  return {c.entry, {uint8_t(c.red), uint8_t(c.green), uint8_t(c.blue)}};
}
// The program's own entries in the game's order, after `first` leading ones.
template <size_t First, size_t N>
constexpr std::array<FixedColour, First + N> asFixed(const std::array<FixedColour, First>& first,
                                                    const std::array<ScreenColour, N>& own) {
  std::array<FixedColour, First + N> all{};
  for (size_t i = 0; i < First; ++i) all[i] = first[i];
  for (size_t i = 0; i < N; ++i) all[First + i] = fixed(own[i]);
  return all;
}
}  // namespace game_colours_detail

// The game screen during play: black, and the frame, panel and text colours
// (31, the clue text, overrides whatever a picture gives it).
inline constexpr auto kGameScreenColours = game_colours_detail::asFixed(std::array<FixedColour, 1>{{{0, {0, 0, 0}}}}, kGameScreenPalette);

// The selection screen's own colours over the backdrop.
inline constexpr auto kSelectionScreenColours = game_colours_detail::asFixed(std::array<FixedColour, 0>{}, kSelectionScreenPalette);

// The game overrides entry 31 on every screen with a picture.
inline constexpr int kTextColourEntry = 31;
inline constexpr int kFirstPictureEntry = 16;
