// Reading finished data files back, with every position and length checked
// against the file: for `check`, `info` and `extract`. Nothing here trusts
// the file, unlike the game's own loaders.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "game/data/records.h"
#include "game/data/writer.h"

struct ReadProblems {
  std::vector<std::string> errors;
  std::vector<std::string> warnings;
};

struct ParsedScreen {
  int32_t position = 0;  // 1-based, as the screen table gives it
  bool readable = false;
  records::ScreenLengths lengths;
};

struct ParsedGame {
  GameSource source;
  int16_t levelLayout = 0;
  int16_t hasIntroScreen = 0;
  int32_t screenTablePos = 0;
  int32_t infoBlockPos = 0;
  std::vector<ParsedScreen> screens;  // source.screens holds the same ones
};

// Whether the game's start-up scan would take the file (length, signature,
// check field); false with the reason otherwise.
bool acceptedAsGameFile(const std::vector<uint8_t>& bytes, std::string& why);
bool acceptedAsOverlay(const std::vector<uint8_t>& bytes, std::string& why);

// Structure of the file; problems go to `problems.errors`. Returns false when
// the structure could not be read completely.
bool parseGameFile(const std::vector<uint8_t>& bytes, ParsedGame& game, ReadProblems& problems);
bool parseOverlayFile(const std::vector<uint8_t>& bytes, OverlaySource& overlay,
                      ReadProblems& problems);

// Decodes a region-map block with the game's rules, never past either
// buffer. False when the codes are outside the format (too many cells, a
// run cut off by the block's end).
bool decodeRegionMapChecked(const uint8_t* block, size_t length, std::array<uint8_t, 200 * 150>& cells,
                            std::string& why);

bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);
// The data file a command was given; false once it has said why it cannot
// be read.
bool readInputFile(const std::string& file, std::vector<uint8_t>& bytes, std::ostream& out);
