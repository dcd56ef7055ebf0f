#include "file_reader.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include "bytes/utf8_path.h"
#include "game/data/check.h"
#include "game/data/data_io.h"
#include "game/data/format.h"
#include "game/data/records.h"
#include "bytes/little_endian.h"
#include "report.h"

namespace {

constexpr auto kStrict = ByteReader::Shortfall::kLeaveUntouched;

// Moves to a 1-based position; false when it names no place in the file.
bool seekPosition(ByteReader& r, size_t fileSize, int32_t position) {
  if (position < 1 || static_cast<size_t>(position - 1) > fileSize) return false;
  r.seek(static_cast<size_t>(position - 1));
  return true;
}


// Lines of a block of `block.size()` bytes, through the record's own
// reading; false when the block ends before them.
template <class Sync>
bool linesOfBlock(std::span<const uint8_t> block, Sync sync) {
  ByteReader lines(block, kStrict);
  sync(lines);
  return lines.complete();
}

bool readTextBlock(ByteReader& r, std::array<std::string, 16>& lines, const std::string& what,
                   ReadProblems& problems) {
  int32_t length = r.i32();
  if (!r.complete()) {
    problems.errors.push_back(what + ": the file ends inside the block's length");
    return false;
  }
  if (length < 0 || length > format::kMaxBlockLength || !r.holds(static_cast<size_t>(length))) {
    problems.errors.push_back(what + ": block length " + std::to_string(length) +
                              " is outside the format or past the end of the file");
    return false;
  }
  if (!linesOfBlock(r.take(static_cast<size_t>(length)), [&](ByteReader& b) { records::syncLines(b, lines); })) {
    problems.errors.push_back(what + ": the block ends before its 16 lines");
    return false;
  }
  return true;
}

void readScreenRecord(const std::vector<uint8_t>& bytes, int index, ParsedScreen& info,
                      ScreenSource& screen, ReadProblems& problems) {
  const std::string name = "screen table entry " + std::to_string(index);
  ByteReader r(bytes, kStrict);
  if (!seekPosition(r, bytes.size(), info.position)) {
    problems.errors.push_back(name + ": position " + std::to_string(info.position) +
                              " is outside the file");
    return;
  }
  records::syncScreenPicture(r, info.lengths, screen.picture, screen.palette);
  if (!r.complete()) {
    problems.errors.push_back(name + ": the file ends inside the screen's picture or palette");
    return;
  }
  // The block of `length` bytes that follows, when the format and the file
  // hold it.
  auto block = [&](int32_t length, const char* what) -> std::optional<std::span<const uint8_t>> {
    if (length < 0 || length > format::kMaxBlockLength) {
      problems.errors.push_back(name + ": " + what + " length " + std::to_string(length) +
                                " is outside the format (0..32767)");
      return std::nullopt;
    }
    if (!r.holds(static_cast<size_t>(length))) {
      problems.errors.push_back(name + ": the " + what + " block runs past the end of the file");
      return std::nullopt;
    }
    return r.take(static_cast<size_t>(length));
  };
  const auto levelTexts = block(info.lengths.text, "level-text");
  if (!levelTexts) return;
  if (!linesOfBlock(*levelTexts, [&](ByteReader& b) { records::syncLevelText(b, screen.levelText); })) {
    problems.errors.push_back(name + ": the level-text block ends before its 32 lines");
    return;
  }
  screen.hasClues = info.lengths.clue > 0;
  if (!screen.hasClues) {
    info.readable = true;
    return;
  }
  const auto clueTexts = block(info.lengths.clue, "clue-text");
  if (!clueTexts) return;
  if (!linesOfBlock(*clueTexts, [&](ByteReader& b) {
        records::syncClueText(b, [&](int clue, int level, int line) -> std::string& {
          return screen.clueText[clue][level][line];
        });
      })) {
    problems.errors.push_back(name + ": the clue-text block ends before its 912 lines");
    return;
  }
  records::syncClueShapes(r, screen.clueMask, screen.pointX, screen.pointY);
  if (!r.complete()) {
    problems.errors.push_back(name + ": the file ends inside the clue masks or reference points");
    return;
  }
  const auto map = block(info.lengths.map, "region-map");
  if (!map) return;
  std::string why;
  if (!decodeRegionMapChecked(map->data(), map->size(), screen.regionMap, why)) {
    problems.errors.push_back(name + ": region map: " + why);
    return;
  }
  info.readable = true;
}

}  // namespace

bool decodeRegionMapChecked(const uint8_t* block, size_t length,
                            std::array<uint8_t, 200 * 150>& cells, std::string& why) {
  switch (decodeRegionMap({block, length}, cells)) {
    case RegionMapFit::kFits:
      return true;
    case RegionMapFit::kTooManyCells:
      why = "its codes describe more than 30000 cells";
      return false;
    case RegionMapFit::kRunCutOff:
      why = "a run is cut off by the end of the block";
      return false;
  }
  return false;
}

bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(pathFromUtf8(path), ec)) {
    error = std::filesystem::exists(pathFromUtf8(path), ec) ? "not a file" : "no such file";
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
  report(out, Severity::kError, file, error);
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
  ByteReader r(bytes, kStrict);
  records::GameFixedPart fixed;
  records::syncFixedPart(r, fixed);
  game.hasIntroScreen = fixed.hasIntroScreen;
  game.screenTablePos = fixed.screenTablePos;
  game.infoBlockPos = fixed.infoBlockPos;
  game.levelLayout = fixed.levelLayout;
  if (!r.complete()) {
    problems.errors.push_back("the file ends inside its fixed part (44 bytes)");
    return false;
  }
  GameSource& src = game.source;
  src.fourLevels = game.levelLayout == format::kLevelLayoutFourLevels;
  src.hasIntroScreen = game.hasIntroScreen != 0;
  const int games = format::gamesIn(game.levelLayout);
  records::syncHeaders(r, games, src.headers);
  records::syncScoreTables(r, games, src.scoreTables);
  if (!r.complete()) {
    problems.errors.push_back("the file ends inside its game headers or score tables");
    return false;
  }

  ByteReader info(bytes, kStrict);
  if (!seekPosition(info, bytes.size(), game.infoBlockPos))
    problems.errors.push_back("information block: position " + std::to_string(game.infoBlockPos) +
                              " is outside the file");
  else
    readTextBlock(info, src.infoLines, "information block", problems);

  ByteReader table(bytes, kStrict);
  if (!seekPosition(table, bytes.size(), game.screenTablePos)) {
    problems.errors.push_back("screen table: position " + std::to_string(game.screenTablePos) +
                              " is outside the file");
    return false;
  }
  int16_t count = table.i16();
  if (!table.complete() || count < 0 || !table.holds(static_cast<size_t>(count) * 4)) {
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
  for (int s = 0; s < count; ++s) game.screens[s].position = table.i32();
  for (int s = 0; s < count; ++s) readScreenRecord(bytes, s, game.screens[s], src.screens[s], problems);
  return problems.errors.size() == errorsBefore;
}

bool parseOverlayFile(const std::vector<uint8_t>& bytes, OverlaySource& overlay,
                      ReadProblems& problems) {
  overlay = OverlaySource{};
  ByteReader r(bytes, kStrict);
  records::syncOverlayPictures(r, overlay);
  if (!r.complete()) {
    problems.errors.push_back("the file ends before the end of its side-panel picture (offset 80243)");
    return false;
  }
  for (int p = 0; p < format::kOverlayInfoPages; ++p)
    if (!readTextBlock(r, overlay.infoPages[p], "information page " + std::to_string(p + 2), problems))
      return false;
  return true;
}
