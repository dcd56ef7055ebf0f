// Helpers for the home-screen and high-score tests, run on the rig started
// as kAtHome: a catalogue in the game state, patterned files and screens, and
// checks of what a panel leaves on the screen.
//
//   Rig run(kAtHome);
//   run.dir->write("snaphit.ovl", ...);
//   run.start("wait 5\nkey esc");      // fresh state and machine, with a script
//   gs.soundOn = -1;                    // then set up the state
//   run.call([] { confirmQuit(); });    // true when the procedure returned
#pragma once

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "machine/platform.h"
#include "game/shell/game_state.h"
#include "support/fixtures.h"
#include "support/rig.h"

// How the home-screen tests start: in a fresh temporary folder (the game's
// files go there), stopped at tick 600 should a procedure never return.
inline const RigSetup kAtHome{.maxTicks = 600, .inTempDir = true};

// --- small helpers for the home screen's state and screen -----------------

// Clicks on the three buttons along the bottom of the paged panels (the
// information pages and the high scores share them).
inline const std::string kPanelBackClick = "click 170 164";
inline const std::string kPanelMainScreenClick = "click 300 164";
inline const std::string kPanelForwardClick = "click 440 164";

// File contents of distinct non-zero bytes, so that a write anywhere shows.
inline std::vector<uint8_t> patternedBytes(int size) {
  std::vector<uint8_t> bytes(size);
  for (int i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i % 251 + 1);
  return bytes;
}

inline std::string padded(const std::string& s, size_t n) {
  std::string out = s.substr(0, n);
  out.resize(n, ' ');
  return out;
}

inline std::string gameTitle(int entry) {
  return "Game " + std::string(entry < 10 ? "0" : "") + std::to_string(entry);
}

// `count` catalogue entries "Game 01".. that all live in `fileName`, a
// four-level game file; highlight and list top on entry 1.
inline void setCatalogue(int count, const std::string& fileName = "a.snp") {
  gs.catalogue.assign(count + 1, GameCatalogueEntry{});
  for (int e = 1; e <= count; ++e) {
    GameCatalogueEntry& c = gs.catalogue[e];
    std::memcpy(c.gameCode, padded(std::string("G") + std::to_string(e), 5).data(), 5);
    std::memcpy(c.title, padded(gameTitle(e), 18).data(), 18);
    std::memcpy(c.fileName, padded(fileName, 12).data(), 12);
    c.fourLevels = -1;
    c.level = 0;
  }
  gs.gameCount = static_cast<int16_t>(count);
  gs.selectedGame = 1;
  gs.listTop = 1;
}

// How many pixels of the rectangle hold `colour`.
inline int countColour(int x1, int y1, int x2, int y2, int colour) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += Rig::pixel(x, y) == colour;
  return n;
}

// Whether the rectangle of the screen as `run` left it shows exactly
// `texts` on a plain fill of `background`. It is compared with a fresh
// drawing of just that on a new machine (so `run` starts afresh and the
// state is reset), so any pixel left over from an earlier drawing shows.
struct TextAt {
  int row, column;
  std::string text;
  int colour;
};
inline bool showsOnly(Rig& run, int x1, int y1, int x2, int y2, int background,
                      const std::vector<TextAt>& texts) {
  const auto shown = machine::screenPixels();
  run.start("");
  fillBox(x1, y1, x2, y2, background);
  for (const TextAt& t : texts) drawText(t.row, t.column, t.text, t.colour);
  const auto& fresh = machine::screenPixels();
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (shown[y * 320 + x] != fresh[y * 320 + x]) return false;
  return true;
}

inline std::array<int, 3> paletteEntry(int index) {
  const auto& p = machine::paletteLevels()[index];
  return {p[0], p[1], p[2]};
}

// A screen full of a pattern of many colours, so that any pixel a panel
// fails to put back shows.
inline void paintPattern() {
  std::vector<uint8_t> block(4 + 320 * 200);
  block[0] = (320 * 8) & 0xFF, block[1] = (320 * 8) >> 8, block[2] = 200, block[3] = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) block[4 + y * 320 + x] = static_cast<uint8_t>((x * 7 + y * 13) % 251);
  putBlock(0, 0, block);
}
