// Writers of both data-file formats, from plain records. The authoring tool
// builds its files with these, and the tests build their fixtures with them.
// Every file they return is sealed: signature (game files) and check field
// for its final length. A text line over 255 characters or a text block,
// clue block or map over 32767 bytes cannot be stored: they throw
// std::length_error instead of cutting it. Character fields are padded with
// spaces (or cut) to their width.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "game/shell/game_state.h"

struct ScreenSource {
  std::array<uint8_t, 200 * 150> picture{};  // palette indices, row by row
  std::array<int32_t, 240> palette{};        // packed colours of entries 16..255
  std::array<std::array<std::string, 8>, 4> levelText;  // [level][line]: 0..3 intro, 4..7 closing
  // A screen without clues (an introduction screen) stores none of the
  // following.
  bool hasClues = true;
  std::array<std::array<std::array<std::string, 3>, 4>, 76> clueText;  // [clue][level][line]
  std::array<std::array<uint8_t, 9>, 76> clueMask{};                   // region bit sets
  std::array<std::array<int16_t, 3>, 76> pointX{}, pointY{};           // [clue][point]
  std::array<uint8_t, 200 * 150> regionMap{};                          // region + 1, 0 = none
};

struct GameHeaderSource {
  std::string gameCode;  // 5 characters (padded with spaces)
  std::string title;     // 18 characters (padded with spaces)
};

struct GameSource {
  bool fourLevels = true;                     // one four-level game, else four one-level games
  std::array<GameHeaderSource, 4> headers;    // only [0] for a four-level game
  std::array<ScoreTable, 4> scoreTables{};    // only [0] for a four-level game; zero = empty
  std::array<std::string, 16> infoLines;      // information page 1
  bool hasIntroScreen = false;                // screens[0] is the introduction screen
  std::vector<ScreenSource> screens;
};

struct OverlaySource {
  ScoreTable allTimeScores{};
  std::array<uint8_t, 320 * 200> backdrop{};
  std::array<int32_t, 240> backdropPalette{};  // entries 16..255, -1 = leave
  std::array<uint8_t, 100 * 150> panel{};
  std::array<std::array<std::string, 16>, 3> infoPages;  // pages 2, 3, 4
};

std::vector<uint8_t> buildGameFile(const GameSource& game);
std::vector<uint8_t> buildOverlayFile(const OverlaySource& overlay);

// Run-length code of a decoded 200x150 map; ends so that the reader's
// last-byte rule loses nothing.
std::vector<uint8_t> encodeRegionMap(std::span<const uint8_t, 200 * 150> cells);

// Signature and check field for the bytes' current length (left alone where
// the bytes are too short to hold them).
void sealGameFile(std::vector<uint8_t>& bytes);
void sealOverlayFile(std::vector<uint8_t>& bytes);

// Write bytes to a new file (tests and the tool); false on failure.
bool writeWholeFile(const std::string& path, std::span<const uint8_t> bytes);
