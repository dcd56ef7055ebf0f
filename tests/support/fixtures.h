// Small data files for tests: a tiny game whose picture is six coloured
// boxes (each box one region, one clue a box on every level), a tiny
// overlay, score records, a temporary directory and a writer for a whole
// directory of fixture files.
//
//   TempDir dir;
//   writeFixtureDir(dir.path(), {{"tiny.snp", tinyGame(2, true)}});
//   runHeadless(dir.path(), options, script);
//
// Box k (0..5) is region k (map cells hold k + 1), coloured with palette
// entry 17 + k, and clue k ("Find the red box" ...) names it on all four
// levels. Everything outside the boxes is region-free background
// (palette entry 16). Clues 6..75 are empty.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "game/data/writer.h"
#include "bytes/little_endian.h"
#include "bytes/utf8_path.h"

namespace fixtures {

// A box in picture coordinates (0..199 x 0..149), corners inclusive.
struct Box {
  int x1, y1, x2, y2;
  int centreX() const { return (x1 + x2) / 2; }
  int centreY() const { return (y1 + y2) / 2; }
};

inline constexpr int kBoxCount = 6;
inline constexpr int kBackgroundColour = 16;  // palette entry of the background
inline constexpr int kFirstBoxColour = 17;    // box k uses entry 17 + k
inline constexpr std::array<const char*, kBoxCount> kBoxNames = {"red",   "green", "blue",
                                                                  "yellow", "white", "purple"};
// Packed colours (red + 256 green + 65536 blue, levels 0..63) of the boxes.
inline constexpr std::array<int32_t, kBoxCount> kBoxPacked = {
    63, 63 * 256, 63 * 65536, 63 + 63 * 256, 63 + 63 * 256 + 63 * 65536, 40 + 40 * 65536};
inline constexpr int32_t kBackgroundPacked = 20 + 20 * 256 + 20 * 65536;

// Three columns and two rows of 40x40 boxes.
inline constexpr Box tinyBox(int k) {
  const int column = k % 3, row = k / 3;
  return {20 + 60 * column, 20 + 70 * row, 59 + 60 * column, 59 + 70 * row};
}

// Screen pixel of a picture point (the picture lies at screen (7,5)).
inline constexpr int screenX(int pictureX) { return pictureX + 7; }
inline constexpr int screenY(int pictureY) { return pictureY + 5; }
// Mouse units of a picture point (two units a pixel in x). The game turns
// a mouse x into a picture column as floor(x / 2) - 6, so the unit that
// lands on column px is 2 (px + 6), not twice the screen column.
inline constexpr int mouseX(int pictureX) { return 2 * (pictureX + 6); }
inline constexpr int mouseY(int pictureY) { return screenY(pictureY); }

inline std::string clueLine(int k) { return std::string("Find the ") + kBoxNames[k] + " box"; }

// One screen of the tiny game. `screen` (from 1) goes into the texts so a
// test can tell screens apart: level L's intro is "Screen S level L+1" and
// its closing text "Level L+1 done".
inline ScreenSource tinyScreen(int screen) {
  ScreenSource s;
  s.picture.fill(kBackgroundColour);
  s.palette.fill(-1);
  s.palette[kBackgroundColour - 16] = kBackgroundPacked;
  for (int k = 0; k < kBoxCount; ++k) {
    const Box b = tinyBox(k);
    s.palette[kFirstBoxColour + k - 16] = kBoxPacked[k];
    for (int y = b.y1; y <= b.y2; ++y)
      for (int x = b.x1; x <= b.x2; ++x) {
        s.picture[y * 200 + x] = static_cast<uint8_t>(kFirstBoxColour + k);
        s.regionMap[y * 200 + x] = static_cast<uint8_t>(k + 1);
      }
    s.clueMask[k][k / 8] = static_cast<uint8_t>(0x80 >> (k % 8));
    // Centre, top-left and bottom-right corners.
    s.pointX[k] = {static_cast<int16_t>(b.centreX()), static_cast<int16_t>(b.x1),
                   static_cast<int16_t>(b.x2)};
    s.pointY[k] = {static_cast<int16_t>(b.centreY()), static_cast<int16_t>(b.y1),
                   static_cast<int16_t>(b.y2)};
    for (int level = 0; level < 4; ++level) s.clueText[k][level][0] = clueLine(k);
  }
  for (int level = 0; level < 4; ++level) {
    s.levelText[level][0] = "Screen " + std::to_string(screen) + " level " + std::to_string(level + 1);
    s.levelText[level][4] = "Level " + std::to_string(level + 1) + " done";
  }
  return s;
}

// An introduction screen: a picture and texts, no clues.
inline ScreenSource tinyIntroScreen() {
  ScreenSource s;
  s.hasClues = false;
  s.picture.fill(kBackgroundColour);
  s.palette.fill(-1);
  s.palette[0] = kBackgroundPacked;
  for (int level = 0; level < 4; ++level) {
    s.levelText[level][0] = "Welcome to the tiny game";
    s.levelText[level][4] = "Here we go";
  }
  return s;
}

// `screens` play screens; a four-level game or four one-level games (titles
// "<title> 1".."<title> 4", codes "<code>1".."<code>4"). Information page 1
// reads "<title> info line 1".."16". Score tables are empty.
inline GameSource tinyGame(int screens = 2, bool fourLevels = true,
                           const std::string& title = "Tiny Game", const std::string& code = "TINY",
                           bool withIntro = false) {
  GameSource g;
  g.fourLevels = fourLevels;
  if (fourLevels) {
    g.headers[0] = {code, title};
  } else {
    for (int k = 0; k < 4; ++k)
      g.headers[k] = {code + std::to_string(k + 1), title + " " + std::to_string(k + 1)};
  }
  for (int i = 0; i < 16; ++i) g.infoLines[i] = title + " info line " + std::to_string(i + 1);
  g.hasIntroScreen = withIntro;
  if (withIntro) g.screens.push_back(tinyIntroScreen());
  for (int s = 1; s <= screens; ++s) g.screens.push_back(tinyScreen(s));
  return g;
}

// Where the game screen's time track runs through the panel picture (the
// panel lies at screen (214,5)): the game takes colour 1 there as free track,
// so any other colour would end every clue's time at once.
inline constexpr int kPanelTrackLeft = 89, kPanelTrackRight = 98;
inline constexpr int kPanelTrackTop = 13, kPanelTrackBottom = 143;
inline constexpr int kFreeTrackColour = 1;

// A backdrop of one colour with a darker band, a plain panel with a free
// time track, empty all-time table, and pages 2..4 reading "Page P line L".
inline OverlaySource tinyOverlay() {
  OverlaySource o;
  o.backdrop.fill(kBackgroundColour);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 320; ++x) o.backdrop[y * 320 + x] = kFirstBoxColour;
  o.backdropPalette.fill(-1);
  o.backdropPalette[0] = kBackgroundPacked;
  o.backdropPalette[1] = kBoxPacked[0];
  o.panel.fill(kBackgroundColour);
  for (int y = kPanelTrackTop; y <= kPanelTrackBottom; ++y)
    for (int x = kPanelTrackLeft; x <= kPanelTrackRight; ++x) o.panel[y * 100 + x] = kFreeTrackColour;
  for (int page = 0; page < 3; ++page)
    for (int line = 0; line < 16; ++line)
      o.infoPages[page][line] = "Page " + std::to_string(page + 2) + " line " + std::to_string(line + 1);
  return o;
}

// The tiny overlay with a side panel a game can be played on: drawn in
// colour 3 all over but for its free time track, so a clue runs until the
// track's end band.
inline constexpr int kPlayablePanelColour = 3;
inline OverlaySource playableOverlay() {
  OverlaySource o = tinyOverlay();
  o.panel.fill(kPlayablePanelColour);
  for (int y = kPanelTrackTop; y <= kPanelTrackBottom; ++y)
    for (int x = kPanelTrackLeft; x <= kPanelTrackRight; ++x) o.panel[y * 100 + x] = kFreeTrackColour;
  return o;
}

// A record as the game writes it: name padded to 7, numbers right-aligned.
inline ScoreRecord scoreRecord(const std::string& gameCode, const std::string& name, int score,
                               int speed, int skill) {
  ScoreRecord r;
  auto fill = [](char* field, size_t width, const std::string& text, bool rightAlign) {
    std::memset(field, ' ', width);
    const size_t n = std::min(width, text.size());
    std::memcpy(field + (rightAlign ? width - n : 0), text.data(), n);
  };
  fill(r.gameCode, 5, gameCode, false);
  fill(r.playerName, 7, name, false);
  fill(r.scoreText, 5, std::to_string(score), true);
  fill(r.speedText, 4, std::to_string(speed), true);
  fill(r.skillText, 4, std::to_string(skill), true);
  return r;
}

// Little-endian fields of a file's bytes, for tests that look at or damage
// a file where it lies. The writers do nothing past the end.
inline int32_t int32In(const std::vector<uint8_t>& bytes, size_t offset) {
  return le::int32(&bytes.at(offset + 3) - 3);
}
inline int16_t int16In(const std::vector<uint8_t>& bytes, size_t offset) {
  return le::int16(&bytes.at(offset + 1) - 1);
}
inline void putInt32In(std::vector<uint8_t>& bytes, size_t offset, int32_t v) {
  if (offset + 4 <= bytes.size()) le::putInt32(&bytes[offset], v);
}
inline void putInt16In(std::vector<uint8_t>& bytes, size_t offset, int16_t v) {
  if (offset + 2 <= bytes.size()) le::putInt16(&bytes[offset], v);
}

inline std::vector<uint8_t> readWholeFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return bytes;
  uint8_t chunk[65536];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  std::fclose(file);
  return bytes;
}

// A file's bytes as text (empty when it cannot be read).
inline std::string readWholeText(const std::string& path) {
  const std::vector<uint8_t> bytes = readWholeFile(path);
  return {bytes.begin(), bytes.end()};
}

// A fixed-width field of a record (a name, a code, a score) as it stands,
// padding included.
inline std::string field(const char* chars, size_t n) { return std::string(chars, n); }

// A fresh directory under /tmp, removed with everything in it at the end of
// the scope: the one temporary folder of the tests (the rig makes one with
// inTempDir), with readers for what a run leaves in it.
class TempDir {
 public:
  TempDir() {
#ifdef _WIN32
    // No mkdtemp; a name with a space, so every test run on Windows also
    // runs in such a folder (tests/file_rules adds non-ASCII letters).
    std::random_device random;
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
      const auto dir = std::filesystem::temp_directory_path() /
                       pathFromUtf8("snaphit test-" + std::to_string(random()));
      std::error_code ec;
      if (std::filesystem::create_directory(dir, ec)) path_ = utf8Of(dir);
    }
    if (path_.empty()) throw std::runtime_error("cannot make a temporary folder");
    for (char& c : path_)
      if (c == '\\') c = '/';
#else
    char name[] = "/tmp/snaphit-test-XXXXXX";
    if (!mkdtemp(name)) throw std::runtime_error("mkdtemp failed");
    path_ = name;
#endif
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(pathFromUtf8(path_), ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  void write(const std::string& name, std::span<const uint8_t> bytes) const {
    if (!writeWholeFile(file(name), bytes)) throw std::runtime_error("cannot write " + file(name));
  }
  std::vector<uint8_t> read(const std::string& name) const { return readWholeFile(file(name)); }
  std::string readText(const std::string& name) const { return readWholeText(file(name)); }

 private:
  std::string path_;
};

// Game files under their names, and snaphit.ovl unless `overlay` is nullopt.
inline void writeFixtureDir(const std::string& dir,
                            const std::vector<std::pair<std::string, GameSource>>& games,
                            const std::optional<OverlaySource>& overlay = tinyOverlay()) {
  for (const auto& [name, game] : games) {
    const auto bytes = buildGameFile(game);
    if (!writeWholeFile(dir + "/" + name, bytes)) throw std::runtime_error("cannot write " + name);
  }
  if (overlay) {
    const auto bytes = buildOverlayFile(*overlay);
    if (!writeWholeFile(dir + "/snaphit.ovl", bytes)) throw std::runtime_error("cannot write snaphit.ovl");
  }
}

}  // namespace fixtures
