#include "file_reader.h"

#include <cstring>
#include <cstdio>
#include <filesystem>

#include "data/check.h"
#include "data/format.h"

namespace {

// A cursor over the file that refuses to leave it.
struct Reader {
  const std::vector<uint8_t>& bytes;
  size_t pos = 0;
  bool ok = true;

  bool has(size_t n) const { return ok && pos <= bytes.size() && n <= bytes.size() - pos; }
  bool need(size_t n) {
    if (!has(n)) ok = false;
    return ok;
  }
  int16_t int16() {
    if (!need(2)) return 0;
    int16_t v = static_cast<int16_t>(bytes[pos] | (bytes[pos + 1] << 8));
    pos += 2;
    return v;
  }
  int32_t int32() {
    if (!need(4)) return 0;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t{bytes[pos + i]} << (8 * i);
    pos += 4;
    return static_cast<int32_t>(v);
  }
  void copy(uint8_t* out, size_t n) {
    if (!need(n)) return;
    std::memcpy(out, bytes.data() + pos, n);
    pos += n;
  }
  // Moves to a 1-based position.
  bool seekPosition(int32_t position) {
    if (position < 1 || static_cast<size_t>(position - 1) > bytes.size()) return ok = false;
    pos = static_cast<size_t>(position - 1);
    return true;
  }
};


// `count` length-prefixed strings from a block of `length` bytes.
template <typename Out>
bool takeStrings(const uint8_t* block, size_t length, size_t count, Out put) {
  size_t at = 0;
  for (size_t i = 0; i < count; ++i) {
    if (at >= length) return false;
    size_t n = block[at];
    if (n > length - at - 1) return false;
    put(i, std::string(reinterpret_cast<const char*>(block + at + 1), n));
    at += 1 + n;
  }
  return true;
}

bool readTextBlock(Reader& r, std::array<std::string, 16>& lines, const std::string& what,
                   ReadProblems& problems) {
  int32_t length = r.int32();
  if (!r.ok) {
    problems.errors.push_back(what + ": the file ends inside the block's length");
    return false;
  }
  if (length < 0 || length > format::kMaxBlockLength || !r.has(static_cast<size_t>(length))) {
    problems.errors.push_back(what + ": block length " + std::to_string(length) +
                              " is outside the format or past the end of the file");
    r.ok = false;
    return false;
  }
  const uint8_t* block = r.bytes.data() + r.pos;
  r.pos += static_cast<size_t>(length);
  if (!takeStrings(block, static_cast<size_t>(length), lines.size(),
                   [&](size_t i, std::string s) { lines[i] = std::move(s); })) {
    problems.errors.push_back(what + ": the block ends before its 16 lines");
    return false;
  }
  return true;
}

void readScreenRecord(const std::vector<uint8_t>& bytes, int index, ParsedScreen& info,
                      ScreenSource& screen, ReadProblems& problems) {
  const std::string name = "screen table entry " + std::to_string(index);
  Reader r{bytes};
  if (!r.seekPosition(info.position)) {
    problems.errors.push_back(name + ": position " + std::to_string(info.position) +
                              " is outside the file");
    return;
  }
  info.mapLength = r.int32();
  info.textLength = r.int32();
  info.clueLength = r.int32();
  r.copy(screen.picture.data(), screen.picture.size());
  for (int32_t& colour : screen.palette) colour = r.int32();
  if (!r.ok) {
    problems.errors.push_back(name + ": the file ends inside the screen's picture or palette");
    return;
  }
  auto lengthOk = [&](int32_t length, const char* what) {
    if (length < 0 || length > format::kMaxBlockLength) {
      problems.errors.push_back(name + ": " + what + " length " + std::to_string(length) +
                                " is outside the format (0..32767)");
      return false;
    }
    if (!r.has(static_cast<size_t>(length))) {
      problems.errors.push_back(name + ": the " + what + " block runs past the end of the file");
      return false;
    }
    return true;
  };
  if (!lengthOk(info.textLength, "level-text")) return;
  if (!takeStrings(bytes.data() + r.pos, static_cast<size_t>(info.textLength), 32,
                   [&](size_t i, std::string s) { screen.levelText[i / 8][i % 8] = std::move(s); })) {
    problems.errors.push_back(name + ": the level-text block ends before its 32 lines");
    return;
  }
  r.pos += static_cast<size_t>(info.textLength);
  screen.hasClues = info.clueLength > 0;
  if (!screen.hasClues) {
    info.readable = true;
    return;
  }
  if (!lengthOk(info.clueLength, "clue-text")) return;
  if (!takeStrings(bytes.data() + r.pos, static_cast<size_t>(info.clueLength),
                   format::kClues * format::kLevels * format::kClueLines, [&](size_t i, std::string s) {
                     screen.clueText[i / 12][(i / 3) % 4][i % 3] = std::move(s);
                   })) {
    problems.errors.push_back(name + ": the clue-text block ends before its 912 lines");
    return;
  }
  r.pos += static_cast<size_t>(info.clueLength);
  for (auto& mask : screen.clueMask) r.copy(mask.data(), mask.size());
  for (int p = 0; p < format::kCluePoints; ++p)
    for (int c = 0; c < format::kClues; ++c) screen.pointX[c][p] = r.int16();
  for (int p = 0; p < format::kCluePoints; ++p)
    for (int c = 0; c < format::kClues; ++c) screen.pointY[c][p] = r.int16();
  if (!r.ok) {
    problems.errors.push_back(name + ": the file ends inside the clue masks or reference points");
    return;
  }
  if (!lengthOk(info.mapLength, "region-map")) return;
  std::string why;
  if (!decodeRegionMapChecked(bytes.data() + r.pos, static_cast<size_t>(info.mapLength),
                              screen.regionMap, why)) {
    problems.errors.push_back(name + ": region map: " + why);
    return;
  }
  info.readable = true;
}

}  // namespace

bool decodeRegionMapChecked(const uint8_t* block, size_t length,
                            std::array<uint8_t, 200 * 150>& cells, std::string& why) {
  cells.fill(0);
  size_t cursor = 0, at = 0;
  // The game never decodes a code that begins at the block's last byte.
  while (length > 0 && at < length - 1) {
    uint8_t b = block[at];
    if (b <= format::kLastLiteral) {
      if (cursor >= cells.size()) {
        why = "its codes describe more than 30000 cells";
        return false;
      }
      cells[cursor++] = b;
      at += 1;
      continue;
    }
    if (length - at < 3) {
      why = "a run is cut off by the end of the block";
      return false;
    }
    size_t count = static_cast<size_t>(b - format::kFirstRunCode) * format::kRunUnit + block[at + 1];
    if (count > cells.size() - cursor) {
      why = "its codes describe more than 30000 cells";
      return false;
    }
    std::memset(cells.data() + cursor, block[at + 2], count);
    cursor += count;
    at += 3;
  }
  return true;
}

bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    error = std::filesystem::exists(path, ec) ? "not a file" : "no such file";
    return false;
  }
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    error = "cannot open the file";
    return false;
  }
  bytes.clear();
  uint8_t chunk[65536];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) {
    error = "cannot read the file";
    return false;
  }
  return true;
}

bool readInputFile(const std::string& file, std::vector<uint8_t>& bytes, std::ostream& out) {
  std::string error;
  if (readWholeFile(file, bytes, error)) return true;
  out << "snaphit-make: error: " << file << ": " << error << "\n";
  return false;
}

namespace {

// Both kinds of file carry the check field at the same place.
bool checkFieldFits(const std::vector<uint8_t>& bytes, std::string& why) {
  if (!checkFieldMatches(std::span(bytes).subspan(format::kCheckOffset, format::kCheckDigits),
                         static_cast<int64_t>(bytes.size()))) {
    why = "its check field does not match its length of " + std::to_string(bytes.size()) +
          " bytes (run `snaphit-make seal` after editing it)";
    return false;
  }
  return true;
}

}  // namespace

bool acceptedAsGameFile(const std::vector<uint8_t>& bytes, std::string& why) {
  if (bytes.size() < static_cast<size_t>(format::kMinGameFileSize)) {
    why = "it is " + std::to_string(bytes.size()) + " bytes long; the game skips files of 38 bytes or less";
    return false;
  }
  if (std::memcmp(bytes.data() + format::kSignatureOffset, format::kSignature.data(),
                  format::kSignature.size()) != 0) {
    why = "it lacks the signature word at offset 3";
    return false;
  }
  return checkFieldFits(bytes, why);
}

bool acceptedAsOverlay(const std::vector<uint8_t>& bytes, std::string& why) {
  if (bytes.size() < static_cast<size_t>(format::kMinOverlaySize)) {
    why = "it is " + std::to_string(bytes.size()) + " bytes long; an overlay has at least 50";
    return false;
  }
  return checkFieldFits(bytes, why);
}

bool parseGameFile(const std::vector<uint8_t>& bytes, ParsedGame& game, ReadProblems& problems) {
  game = ParsedGame{};
  const size_t errorsBefore = problems.errors.size();
  Reader r{bytes};
  r.pos = format::kHasIntroOffset;
  game.hasIntroScreen = r.int16();
  game.screenTablePos = r.int32();
  game.infoBlockPos = r.int32();
  game.levelLayout = r.int16();
  if (!r.ok) {
    problems.errors.push_back("the file ends inside its fixed part (44 bytes)");
    return false;
  }
  GameSource& src = game.source;
  src.fourLevels = game.levelLayout == format::kLevelLayoutFourLevels;
  src.hasIntroScreen = game.hasIntroScreen != 0;
  const int games = src.fourLevels ? 1 : format::kOneLevelGames;
  for (int k = 0; k < games; ++k) {
    char field[format::kHeaderSize];
    r.copy(reinterpret_cast<uint8_t*>(field), sizeof field);
    src.headers[k].gameCode.assign(field, format::kGameCodeSize);
    src.headers[k].title.assign(field + format::kGameCodeSize, format::kTitleSize);
  }
  for (int k = 0; k < games; ++k)
    r.copy(reinterpret_cast<uint8_t*>(src.scoreTables[k].data()), sizeof(ScoreTable));
  if (!r.ok) {
    problems.errors.push_back("the file ends inside its game headers or score tables");
    return false;
  }

  Reader info{bytes};
  if (!info.seekPosition(game.infoBlockPos))
    problems.errors.push_back("information block: position " + std::to_string(game.infoBlockPos) +
                              " is outside the file");
  else
    readTextBlock(info, src.infoLines, "information block", problems);

  Reader table{bytes};
  if (!table.seekPosition(game.screenTablePos)) {
    problems.errors.push_back("screen table: position " + std::to_string(game.screenTablePos) +
                              " is outside the file");
    return false;
  }
  int16_t count = table.int16();
  if (!table.ok || count < 0 || !table.has(static_cast<size_t>(count) * 4)) {
    problems.errors.push_back("screen table: " + std::to_string(count) +
                              " entries do not fit in the file");
    return false;
  }
  // Every record holds at least a picture and a palette, so a table longer
  // than the file has room for repeats one record over and over; reading
  // each entry would take memory out of all proportion to the file.
  const size_t room = bytes.size() / format::kScreenRecordFixedBytes;
  if (static_cast<size_t>(count) > room) {
    problems.errors.push_back("screen table: " + std::to_string(count) +
                              " entries, but the file has room for at most " + std::to_string(room) +
                              " screen records");
    return false;
  }
  game.screens.resize(static_cast<size_t>(count));
  src.screens.resize(static_cast<size_t>(count));
  for (int s = 0; s < count; ++s) game.screens[s].position = table.int32();
  for (int s = 0; s < count; ++s) readScreenRecord(bytes, s, game.screens[s], src.screens[s], problems);
  return problems.errors.size() == errorsBefore;
}

bool parseOverlayFile(const std::vector<uint8_t>& bytes, OverlaySource& overlay,
                      ReadProblems& problems) {
  overlay = OverlaySource{};
  Reader r{bytes};
  r.pos = format::kAllTimeTableOffset;
  r.copy(reinterpret_cast<uint8_t*>(overlay.allTimeScores.data()), sizeof(ScoreTable));
  r.copy(overlay.backdrop.data(), overlay.backdrop.size());
  for (int32_t& colour : overlay.backdropPalette) colour = r.int32();
  r.pos = format::kPanelOffset;
  r.copy(overlay.panel.data(), overlay.panel.size());
  if (!r.ok) {
    problems.errors.push_back("the file ends before the end of its side-panel picture (offset 80243)");
    return false;
  }
  r.pos = format::kOverlayInfoOffset;
  for (int p = 0; p < format::kOverlayInfoPages; ++p)
    if (!readTextBlock(r, overlay.infoPages[p], "information page " + std::to_string(p + 2), problems))
      return false;
  return true;
}
