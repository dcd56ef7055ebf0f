// The selection screen from scratch: backdrop and palette from the overlay
// file, the two switch lights, the game list, the program's own colours and
// the pointer's window.
#include <array>
#include <cstdio>

#include "game/data/data.h"
#include "game/data/format.h"
#include "game/data/screen_colours.h"
#include "machine/platform.h"
#include "game/shell/game_state.h"
#include "game/shell/home_screen.h"
#include "game/shell/panel_frame.h"
#include "game/shell/shell.h"

namespace {

using format::kBackdropBytes;
using format::kBackdropHeight;
using format::kBackdropOffset;
constexpr int kBackdropWidthBits = format::kBackdropWidth * 8;
constexpr int kFirstFilePaletteEntry = 16;
constexpr int kFilePaletteEntries = 240;

// Entry 47 lights the backdrop's own lamps; a file that leaves it unset
// gets this green.
constexpr int kLampEntry = 47;
constexpr int32_t kLampGreen = 37 * 256;

// Entries hidden while the screen is drawn.
constexpr std::array<int16_t, 9> kHiddenEntries{1, 2, 3, 4, 5, 6, 7, 8, 15};

// The backdrop into imageBuffer behind a 320x200 block header, and its
// palette into entries 16..255. A short or missing file leaves what the
// buffers held, as a short read always has.
void readBackdrop() {
  auto block = gs.imageBlock();
  block[0] = kBackdropWidthBits & 0xFF;
  block[1] = kBackdropWidthBits >> 8;
  block[2] = kBackdropHeight & 0xFF;
  block[3] = kBackdropHeight >> 8;

  std::FILE* file = openDataFile(overlayFileName());
  if (!file) return;
  if (std::fseek(file, kBackdropOffset, SEEK_SET) == 0) {
    readBlock(file, block.subspan(4, kBackdropBytes));
    // The file's colours are little-endian int32s; start from the current
    // entries so that a short read keeps them.
    std::array<uint8_t, kFilePaletteEntries * 4> bytes{};
    for (int i = 0; i < kFilePaletteEntries; ++i) {
      const auto v = static_cast<uint32_t>(gs.palette[kFirstFilePaletteEntry + i]);
      for (int b = 0; b < 4; ++b) bytes[4 * i + b] = static_cast<uint8_t>(v >> (8 * b));
    }
    readBlock(file, bytes);
    for (int i = 0; i < kFilePaletteEntries; ++i) {
      uint32_t v = 0;
      for (int b = 0; b < 4; ++b) v |= static_cast<uint32_t>(bytes[4 * i + b]) << (8 * b);
      gs.palette[kFirstFilePaletteEntry + i] = static_cast<int32_t>(v);
    }
  }
  std::fclose(file);
}

}  // namespace

void drawSelectionScreen() {
  for (int16_t entry : kHiddenEntries) setPaletteEntry(entry, 0, 0, 0);
  fillBox(kWholeScreen, kHomeBackground);

  readBackdrop();
  putBlock(0, 0, gs.imageBlock());

  if (gs.palette[kLampEntry] == -1) gs.palette[kLampEntry] = kLampGreen;
  setPalette(gs.palette);

  fillBox(kSoundLight, gs.soundOn ? kLightOnColour : kLightOffColour);
  fillBox(kCamLight, gs.camOn ? kLightOnColour : kLightOffColour);

  drawGameListRows();

  for (const ScreenColour& c : kSelectionScreenPalette)
    setPaletteEntry(c.entry, c.red, c.green, c.blue);

  confinePointer(kHomePointerArea, kHomePointerStart);
  setHandPointer();
}
