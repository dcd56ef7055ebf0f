// The records of the two data files, each described once: a function that
// takes the record's fields in file order through a ByteReader (the game's
// loaders, the authoring tool's checked reader) or a ByteWriter (the
// writers). Where a record's parts are read or written is up to the caller;
// what follows what is said only here.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <type_traits>

#include "game/data/format.h"
#include "bytes/little_endian.h"
#include "game/shell/game_state.h"

namespace records {

// The bytes of a plain record such as a score table, writable or not as the
// record is.
template <class T>
auto rawBytes(T& object) {
  using Byte = std::conditional_t<std::is_const_v<T>, const uint8_t, uint8_t>;
  return std::span<Byte>(reinterpret_cast<Byte*>(&object), sizeof object);
}

// --- game file ---------------------------------------------------------------

// The words after the seal (signature and check field).
struct GameFixedPart {
  int16_t hasIntroScreen = 0;
  int32_t screenTablePos = 0;  // 1-based
  int32_t infoBlockPos = 0;    // 1-based
  int16_t levelLayout = 0;     // kLevelLayoutFourLevels: one four-level game
};
static_assert(format::kScreenTablePosOffset == format::kHasIntroOffset + 2 &&
              format::kInfoBlockPosOffset == format::kScreenTablePosOffset + 4 &&
              format::kLevelLayoutOffset == format::kInfoBlockPosOffset + 4 &&
              format::kHeadersOffset == format::kLevelLayoutOffset + 2);

template <class S, class Fixed>
void syncFixedPart(S& s, Fixed& fixed) {
  s.seek(format::kHasIntroOffset);
  s.i16(fixed.hasIntroScreen);
  s.i32(fixed.screenTablePos);
  s.i32(fixed.infoBlockPos);
  s.i16(fixed.levelLayout);
}

// One header per game of the file; `Headers` hold gameCode and title.
template <class S, class Headers>
void syncHeaders(S& s, int games, Headers& headers) {
  s.seek(format::kHeadersOffset);
  for (int k = 0; k < games; ++k) {
    s.field(headers[k].gameCode, format::kGameCodeSize);
    s.field(headers[k].title, format::kTitleSize);
  }
}

// After the headers, one score table per game.
template <class S, class Tables>
void syncScoreTables(S& s, int games, Tables& tables) {
  s.seek(static_cast<size_t>(format::scoreTableOffset(games == 1, 0)));
  for (int k = 0; k < games; ++k) s.bytes(rawBytes(tables[k]));
}
static_assert(format::scoreTableOffset(true, 0) == format::kFourLevelTableOffset &&
              format::scoreTableOffset(false, 0) == format::kOneLevelTablesOffset);

// Length-prefixed lines one after another: an information page, the level
// texts, the clue texts. The block's own length is stored apart from it.
template <class S, class Lines>
void syncLines(S& s, Lines& lines) {
  for (auto& line : lines) s.lengthPrefixed(line);
}

// [level][line]: four levels of four introduction and four closing lines.
template <class S, class LevelText>
void syncLevelText(S& s, LevelText& text) {
  for (auto& level : text) syncLines(s, level);
}

// Clue by clue, level by level, line by line; `lineOf(clue, level, line)`
// gives the caller's string for each.
template <class S, class LineOf>
void syncClueText(S& s, LineOf lineOf) {
  for (int clue = 0; clue < format::kClues; ++clue)
    for (int level = 0; level < format::kLevels; ++level)
      for (int line = 0; line < format::kClueLines; ++line) s.lengthPrefixed(lineOf(clue, level, line));
}

// The three lengths that open a screen record.
struct ScreenLengths {
  int32_t map = 0, text = 0, clue = 0;
};

// The fixed part of a screen record: its lengths, the picture and the
// colours of entries 16..255.
template <class S, class Lengths, class Picture, class Palette>
void syncScreenPicture(S& s, Lengths& lengths, Picture&& picture, Palette&& palette) {
  s.i32(lengths.map);
  s.i32(lengths.text);
  s.i32(lengths.clue);
  s.bytes(picture);
  for (auto& colour : palette) s.i32(colour);
}

// After the clue texts: the region masks, then the reference points
// point-major (point 0 of every clue, then point 1, then point 2), x before y.
template <class S, class Masks, class Points>
void syncClueShapes(S& s, Masks& masks, Points& pointX, Points& pointY) {
  for (auto& mask : masks) s.bytes(mask);
  for (Points* points : {&pointX, &pointY})
    for (int point = 0; point < format::kCluePoints; ++point)
      for (int clue = 0; clue < format::kClues; ++clue) s.i16((*points)[clue][point]);
}
inline constexpr int kClueShapeBytes = format::kMasksBytes + 2 * format::kPointsBytes;

// --- overlay file ------------------------------------------------------------

// Everything of the overlay before its three information pages. `Overlay`
// has allTimeScores, backdrop, backdropPalette and panel.
template <class S, class Overlay>
void syncOverlayPictures(S& s, Overlay& overlay) {
  s.seek(format::kAllTimeTableOffset);
  s.bytes(rawBytes(overlay.allTimeScores));
  s.bytes(overlay.backdrop);
  for (auto& colour : overlay.backdropPalette) s.i32(colour);
  s.seek(format::kPanelOffset);  // one byte not interpreted
  s.bytes(overlay.panel);
  s.seek(format::kOverlayInfoOffset);  // ten bytes not interpreted
}
static_assert(format::kBackdropOffset == format::kAllTimeTableOffset + format::kScoreTableSize &&
              format::kBackdropPaletteOffset == format::kBackdropOffset + format::kBackdropBytes &&
              format::kPanelOffset == format::kBackdropPaletteOffset + format::kPaletteBytes + 1 &&
              format::kOverlayInfoOffset == format::kPanelOffset + format::kPanelBytes + 10);

}  // namespace records
