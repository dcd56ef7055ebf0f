// Writers of the game file and the overlay file. They lay the records out in
// one fixed order (fixed part, headers and tables, information block, screen
// table, screen records) and seal the result for its final length.
//
// - A text line longer than 255 characters or a block longer than 32767
//   bytes cannot be stored; the writers refuse it (std::length_error) rather
//   than cut it.
// - Character fields shorter than their width are padded with spaces; longer
//   ones are cut to the width.
#include "data/writer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "data/check.h"
#include "data/format.h"

namespace {

using Bytes = std::vector<uint8_t>;

void putInt16(Bytes& out, int16_t value) {
  const auto u = static_cast<uint16_t>(value);
  out.push_back(static_cast<uint8_t>(u & 0xFF));
  out.push_back(static_cast<uint8_t>(u >> 8));
}

void putInt32(Bytes& out, int32_t value) {
  const auto u = static_cast<uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(u >> shift));
}

void setInt16At(Bytes& out, size_t offset, int16_t value) {
  const auto u = static_cast<uint16_t>(value);
  out[offset] = static_cast<uint8_t>(u & 0xFF);
  out[offset + 1] = static_cast<uint8_t>(u >> 8);
}

void setInt32At(Bytes& out, size_t offset, int32_t value) {
  const auto u = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) out[offset + i] = static_cast<uint8_t>(u >> (8 * i));
}

// 1-based position of the next byte to be appended.
int32_t nextPosition(const Bytes& out) { return static_cast<int32_t>(out.size()) + 1; }

void putField(Bytes& out, const std::string& text, size_t width) {
  for (size_t i = 0; i < width; ++i)
    out.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : static_cast<uint8_t>(' '));
}

void putString(Bytes& out, const std::string& text) {
  if (text.size() > 255)
    throw std::length_error("text line longer than 255 characters: \"" + text.substr(0, 40) +
                            "...\"");
  out.push_back(static_cast<uint8_t>(text.size()));
  out.insert(out.end(), text.begin(), text.end());
}

// A block of strings as it is stored: the strings one after another. The
// caller stores the length (a separate field or an int32 prefix).
void checkBlockLength(const Bytes& block, const char* what) {
  if (block.size() > static_cast<size_t>(format::kMaxBlockLength))
    throw std::length_error(std::string(what) + " longer than 32767 bytes");
}

void putTextBlock(Bytes& out, const Bytes& block, const char* what) {
  checkBlockLength(block, what);
  putInt32(out, static_cast<int32_t>(block.size()));
  out.insert(out.end(), block.begin(), block.end());
}

void putTable(Bytes& out, const ScoreTable& table) {
  const auto* raw = reinterpret_cast<const uint8_t*>(table.data());
  out.insert(out.end(), raw, raw + sizeof(ScoreRecord) * table.size());
}

template <size_t N>
Bytes stringBlock(const std::array<std::string, N>& lines) {
  Bytes block;
  for (const auto& line : lines) putString(block, line);
  return block;
}

void putScreenRecord(Bytes& out, const ScreenSource& screen) {
  Bytes levelTexts;
  for (const auto& level : screen.levelText)
    for (const auto& line : level) putString(levelTexts, line);
  checkBlockLength(levelTexts, "level-text block");

  Bytes clueTexts, map;
  if (screen.hasClues) {
    for (const auto& clue : screen.clueText)
      for (const auto& level : clue)
        for (const auto& line : level) putString(clueTexts, line);
    checkBlockLength(clueTexts, "clue-text block");
    map = encodeRegionMap(screen.regionMap);
    checkBlockLength(map, "region-map block");
  }

  putInt32(out, static_cast<int32_t>(map.size()));
  putInt32(out, static_cast<int32_t>(levelTexts.size()));
  putInt32(out, static_cast<int32_t>(clueTexts.size()));
  out.insert(out.end(), screen.picture.begin(), screen.picture.end());
  for (int32_t colour : screen.palette) putInt32(out, colour);
  out.insert(out.end(), levelTexts.begin(), levelTexts.end());
  if (!screen.hasClues) return;
  out.insert(out.end(), clueTexts.begin(), clueTexts.end());
  for (const auto& mask : screen.clueMask) out.insert(out.end(), mask.begin(), mask.end());
  for (int point = 0; point < format::kCluePoints; ++point)
    for (int clue = 0; clue < format::kClues; ++clue) putInt16(out, screen.pointX[clue][point]);
  for (int point = 0; point < format::kCluePoints; ++point)
    for (int clue = 0; clue < format::kClues; ++clue) putInt16(out, screen.pointY[clue][point]);
  out.insert(out.end(), map.begin(), map.end());
}

void putRun(Bytes& out, int cells, uint8_t value) {
  out.push_back(static_cast<uint8_t>(format::kFirstRunCode + cells / format::kRunUnit));
  out.push_back(static_cast<uint8_t>(cells % format::kRunUnit));
  out.push_back(value);
}

void sealCheckField(Bytes& bytes) {
  if (bytes.size() < static_cast<size_t>(format::kCheckOffset + format::kCheckDigits)) return;
  const CheckField field = checkFieldFor(static_cast<int64_t>(bytes.size()));
  std::copy(field.begin(), field.end(), bytes.begin() + format::kCheckOffset);
}

}  // namespace

std::vector<uint8_t> encodeRegionMap(std::span<const uint8_t, 200 * 150> cells) {
  // - A repeat of three or more cells, and any value above 65, is a run;
  //   shorter repeats of small values are cheaper as literals.
  // - The reader never decodes a code that starts at the block's last byte,
  //   so a block ending in a non-zero literal gets a 0 literal appended.
  Bytes out;
  size_t i = 0;
  bool endsWithLiteral = false;
  while (i < cells.size()) {
    const uint8_t value = cells[i];
    size_t length = 1;
    while (i + length < cells.size() && cells[i + length] == value &&
           length < static_cast<size_t>(format::kMaxRunCells))
      ++length;
    if (value > format::kLastLiteral || length >= 3) {
      putRun(out, static_cast<int>(length), value);
      endsWithLiteral = false;
    } else {
      out.insert(out.end(), length, value);
      endsWithLiteral = true;
    }
    i += length;
  }
  if (endsWithLiteral && out.back() != 0) out.push_back(0);
  return out;
}

std::vector<uint8_t> buildGameFile(const GameSource& game) {
  Bytes out(format::kHeadersOffset, 0);
  setInt16At(out, format::kHasIntroOffset, game.hasIntroScreen ? -1 : 0);
  setInt16At(out, format::kLevelLayoutOffset,
             game.fourLevels ? format::kLevelLayoutFourLevels : 0);

  const int games = game.fourLevels ? 1 : format::kOneLevelGames;
  for (int k = 0; k < games; ++k) {
    putField(out, game.headers[k].gameCode, format::kGameCodeSize);
    putField(out, game.headers[k].title, format::kTitleSize);
  }
  for (int k = 0; k < games; ++k) putTable(out, game.scoreTables[k]);

  setInt32At(out, format::kInfoBlockPosOffset, nextPosition(out));
  putTextBlock(out, stringBlock(game.infoLines), "information block");

  if (game.screens.size() > static_cast<size_t>(std::numeric_limits<int16_t>::max()))
    throw std::length_error("more screens than a screen table holds");
  setInt32At(out, format::kScreenTablePosOffset, nextPosition(out));
  const size_t tableStart = out.size();
  putInt16(out, static_cast<int16_t>(game.screens.size()));
  out.resize(out.size() + 4 * game.screens.size(), 0);
  for (size_t s = 0; s < game.screens.size(); ++s) {
    setInt32At(out, tableStart + 2 + 4 * s, nextPosition(out));
    putScreenRecord(out, game.screens[s]);
  }
  sealGameFile(out);
  return out;
}

std::vector<uint8_t> buildOverlayFile(const OverlaySource& overlay) {
  Bytes out(format::kAllTimeTableOffset, 0);
  putTable(out, overlay.allTimeScores);
  out.insert(out.end(), overlay.backdrop.begin(), overlay.backdrop.end());
  for (int32_t colour : overlay.backdropPalette) putInt32(out, colour);
  out.push_back(0);  // not interpreted
  out.insert(out.end(), overlay.panel.begin(), overlay.panel.end());
  out.resize(format::kOverlayInfoOffset, 0);  // 10 bytes not interpreted
  for (const auto& page : overlay.infoPages) putTextBlock(out, stringBlock(page), "information page");
  sealOverlayFile(out);
  return out;
}

void sealGameFile(std::vector<uint8_t>& bytes) {
  if (bytes.size() >= static_cast<size_t>(format::kSignatureOffset + format::kSignature.size()))
    std::copy(format::kSignature.begin(), format::kSignature.end(),
              bytes.begin() + format::kSignatureOffset);
  sealCheckField(bytes);
}

void sealOverlayFile(std::vector<uint8_t>& bytes) { sealCheckField(bytes); }

bool writeWholeFile(const std::string& path, std::span<const uint8_t> bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const bool closed = std::fclose(file) == 0;
  return written && closed;
}
