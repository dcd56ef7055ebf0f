// What `clues` and `preview` read: a game file's screens with their clues,
// and, when the input is a manifest, the names it gives each region and
// picture (a game file keeps neither, so they are invented as `extract`
// does: "region-0", ...).
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "game/data/writer.h"
#include "shapes.h"

struct ClueSource {
  std::string path;
  std::vector<uint8_t> bytes;  // the game file (built in memory from a manifest)
  GameSource game;
  bool fromManifest = false;
  // Per entry of game.screens (the introduction screen first when there is one).
  std::vector<std::vector<std::string>> regionNames;
  std::vector<std::string> pictureNames;
  // How each screen's cells sample the author's picture (the identity for
  // a game file and for pictures used as they are).
  std::vector<PictureFrame> frames;
};

// Reads a game manifest (.json) or a game file. False once it has written
// an error naming the file to `out`.
struct ManifestOptions;
bool loadClueSource(const std::string& path, ClueSource& source, std::ostream& out,
                    const ManifestOptions& options);
bool loadClueSource(const std::string& path, ClueSource& source, std::ostream& out);

// The screen number the game gives entry `index` of game.screens: play
// screens count from 1, the introduction screen is 0.
int screenNumberOf(const GameSource& game, size_t index);

// The region numbers (0..71) a clue's mask accepts.
std::vector<int> acceptedRegions(const std::array<uint8_t, 9>& mask);

// The name of region `region` of screen entry `index`.
std::string regionName(const ClueSource& source, size_t index, int region);

// The names among `names` (skipping the regions in `accepted`) that the
// clue's words spell out: a single word, or two or three words run together
// ("american football" spells "americanfootball"), ignoring case and a
// plural "s". A cheap first filter for clues that describe another object.
std::vector<std::string> otherNamesInClue(const std::vector<std::string>& lines,
                                          const std::vector<std::string>& names,
                                          const std::vector<int>& accepted);
