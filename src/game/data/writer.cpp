// Writers of the game file and the overlay file. They lay the records out in
// one fixed order (fixed part, headers and tables, information block, screen
// table, screen records) and seal the result for its final length.
//
// - A text line longer than 255 characters or a block longer than 32767
//   bytes cannot be stored; the writers refuse it (std::length_error) rather
//   than cut it.
// - Character fields shorter than their width are padded with spaces; longer
//   ones are cut to the width.
#include "game/data/writer.h"

#include <algorithm>
#include <filesystem>
#include <cstdio>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "game/data/check.h"
#include "game/data/format.h"
#include "game/data/records.h"
#include "bytes/little_endian.h"
#include "bytes/utf8_path.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A block as it is stored; the caller stores its length (a separate field
// or an int32 prefix).
void checkBlockLength(const Bytes& block, const char* what) {
  if (block.size() > static_cast<size_t>(format::kMaxBlockLength))
    throw std::length_error(std::string(what) + " longer than 32767 bytes");
}

template <class Sync>
Bytes blockOf(Sync sync, const char* what) {
  Bytes block;
  ByteWriter w(block);
  sync(w);
  checkBlockLength(block, what);
  return block;
}

void putTextBlock(ByteWriter& w, const Bytes& block) {
  w.i32(static_cast<int32_t>(block.size()));
  w.bytes(block);
}

template <size_t N>
Bytes linesBlock(const std::array<std::string, N>& lines, const char* what) {
  return blockOf([&](ByteWriter& w) { records::syncLines(w, lines); }, what);
}

void putScreenRecord(ByteWriter& w, const ScreenSource& screen) {
  const Bytes levelTexts =
      blockOf([&](ByteWriter& b) { records::syncLevelText(b, screen.levelText); }, "level-text block");
  Bytes clueTexts, map;
  if (screen.hasClues) {
    clueTexts = blockOf(
        [&](ByteWriter& b) {
          records::syncClueText(b, [&](int clue, int level, int line) -> const std::string& {
            return screen.clueText[clue][level][line];
          });
        },
        "clue-text block");
    map = encodeRegionMap(screen.regionMap);
    checkBlockLength(map, "region-map block");
  }
  const records::ScreenLengths lengths{static_cast<int32_t>(map.size()), static_cast<int32_t>(levelTexts.size()),
                                       static_cast<int32_t>(clueTexts.size())};
  records::syncScreenPicture(w, lengths, screen.picture, screen.palette);
  w.bytes(levelTexts);
  if (!screen.hasClues) return;
  w.bytes(clueTexts);
  records::syncClueShapes(w, screen.clueMask, screen.pointX, screen.pointY);
  w.bytes(map);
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

// 1-based position of the byte the writer writes next.
int32_t nextPosition(const ByteWriter& w) { return static_cast<int32_t>(w.position()) + 1; }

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
  records::GameFixedPart fixed;
  fixed.hasIntroScreen = game.hasIntroScreen ? -1 : 0;
  fixed.levelLayout = game.fourLevels ? format::kLevelLayoutFourLevels : 0;

  Bytes out;
  ByteWriter w(out);
  const int games = format::gamesIn(fixed.levelLayout);
  records::syncHeaders(w, games, game.headers);
  records::syncScoreTables(w, games, game.scoreTables);

  fixed.infoBlockPos = nextPosition(w);
  putTextBlock(w, linesBlock(game.infoLines, "information block"));

  if (game.screens.size() > static_cast<size_t>(std::numeric_limits<int16_t>::max()))
    throw std::length_error("more screens than a screen table holds");
  fixed.screenTablePos = nextPosition(w);
  const size_t tableStart = w.position();
  std::vector<int32_t> positions(game.screens.size(), 0);
  w.i16(static_cast<int16_t>(positions.size()));
  for (const int32_t& position : positions) w.i32(position);
  for (size_t s = 0; s < game.screens.size(); ++s) {
    positions[s] = nextPosition(w);
    putScreenRecord(w, game.screens[s]);
  }
  // The positions and the fixed part are known only now.
  w.seek(tableStart + 2);
  for (const int32_t& position : positions) w.i32(position);
  records::syncFixedPart(w, fixed);
  sealGameFile(out);
  return out;
}

std::vector<uint8_t> buildOverlayFile(const OverlaySource& overlay) {
  Bytes out;
  ByteWriter w(out);
  records::syncOverlayPictures(w, overlay);
  for (const auto& page : overlay.infoPages) putTextBlock(w, linesBlock(page, "information page"));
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
  // Only a file this call made is removed again (never a device written to).
  std::error_code unknown;
  const bool made = !std::filesystem::exists(std::filesystem::symlink_status(pathFromUtf8(path), unknown));
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const bool closed = std::fclose(file) == 0;
  // A cut file under the name would pass for the whole one.
  if (!(written && closed) && made) std::remove(path.c_str());
  return written && closed;
}
