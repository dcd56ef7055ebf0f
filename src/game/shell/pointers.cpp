// The game's two mouse pointers: a pointing hand for choosing among buttons
// and a magnifying glass over the picture.
//
// Each is 16 rows of screen mask then 16 of pointer mask, bit 15 leftmost;
// "." transparent, "#" black, "o" white in the pictures beside the rows.
#include <array>
#include <cstdint>
#include <string>

#include "bytes/little_endian.h"
#include "machine/platform.h"
#include "game/shell/shell.h"

namespace {

using Masks = std::array<uint16_t, 32>;

struct PointerShape {
  int16_t hotX, hotY;
  Masks masks;
};

// Hot spot (3, 0): the top of the raised index finger.
constexpr PointerShape kHand{3, 0, {
    0xE7FF, 0xC3FF, 0xC3FF, 0xC3FF, 0xC0FF, 0xC01F, 0xC003, 0x8001,  // screen mask
    0x0001, 0x0001, 0x0001, 0x0001, 0x0001, 0x0001, 0x8003, 0xC007,
    0x0000, 0x1800, 0x1800, 0x1800, 0x1800, 0x1B00, 0x1B60, 0x1B6C,  // pointer mask
    0x5B6C, 0x5FFC, 0x5FFC, 0x7FFC, 0x7FFC, 0x7FFC, 0x3FF8, 0x0000}};
// ...##...........   ..#oo#..........   ..#oo#..........   ..#oo#..........
// ..#oo###........   ..#oo#oo###.....   ..#oo#oo#oo###..   .##oo#oo#oo#oo#.
// #o#oo#oo#oo#oo#.   #o#ooooooooooo#.   #o#ooooooooooo#.   #ooooooooooooo#.
// #ooooooooooooo#.   #ooooooooooooo#.   .#ooooooooooo#..   ..###########...

// Hot spot (7, 7): the centre of the small cross inside the ring.
constexpr PointerShape kLens{7, 7, {
    0xFFFF, 0xF01F, 0xC007, 0x8003, 0x07C1, 0x0FE1, 0x0EE1, 0x0C61,  // screen mask
    0x0EE1, 0x0FE1, 0x07C1, 0x8003, 0xC001, 0xF000, 0xFFF8, 0xFFFC,
    0x0000, 0x0000, 0x07C0, 0x1C70, 0x3018, 0x600C, 0x610C, 0x638C,  // pointer mask
    0x610C, 0x600C, 0x3018, 0x1C70, 0x07C8, 0x0004, 0x0002, 0x0000}};
// ................   ....#######.....   ..###ooooo###...   .##ooo###ooo##..
// ##oo#.....#oo##.   #oo#.......#oo#.   #oo#...o...#oo#.   #oo#..ooo..#oo#.
// #oo#...o...#oo#.   #oo#.......#oo#.   ##oo#.....#oo##.   .##ooo###ooo##..
// ..###ooooo##o##.   ....#########o##   .............#o#   ..............##

// The driver's 64-byte form: little-endian words.
std::string shapeBytes(const Masks& masks) {
  std::vector<uint8_t> bytes;
  ByteWriter out(bytes);
  for (uint16_t w : masks) out.i16(static_cast<int16_t>(w));
  return std::string(bytes.begin(), bytes.end());
}

void setPointer(const PointerShape& p) { mouseSetShape(p.hotX, p.hotY, shapeBytes(p.masks)); }

}  // namespace

void setHandPointer() { setPointer(kHand); }

void setLensPointer() { setPointer(kLens); }
