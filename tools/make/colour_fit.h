// Fitting true-colour pictures into the game's 6-bit palette entries.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

struct Colour6 {
  uint8_t r = 0, g = 0, b = 0;  // 0..63
  bool operator==(const Colour6&) const = default;
};

// Packed colour as the files store it: red + 256 green + 65536 blue.
int32_t packColour(Colour6 c);
Colour6 unpackColour(int32_t packed);
uint8_t to6Bit(uint8_t level8);
uint8_t to8Bit(uint8_t level6);

// Each pixel of an RGBA picture as a 6-bit colour, composited over black.
std::vector<Colour6> toColour6(const std::vector<uint8_t>& rgba);

struct FittedPicture {
  std::vector<uint8_t> indices;      // one palette entry a pixel
  std::array<int32_t, 256> palette;  // packed colours; -1 for entries left unused
};

// Puts the picture's colours into the given palette entries (ascending, at
// least one). Exact when the picture has no more distinct colours than
// entries; otherwise median cut refined by a few k-means passes, each pixel
// then mapped to its nearest colour without dithering (flat areas stay flat).
FittedPicture fitColours(const std::vector<Colour6>& pixels, const std::vector<int>& entries);

// Index of the nearest candidate (squared distance; the first wins a tie).
int nearestColour(Colour6 c, const std::vector<Colour6>& candidates);
