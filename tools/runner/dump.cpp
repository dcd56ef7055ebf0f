// The dump is ordinary JSON (nlohmann). Byte strings are carried one
// character per byte (code point = byte value), escaped as \u00xx outside
// printable ASCII, so a reader gets the code-page-437 bytes back.
#include "runner/dump.h"

#include "runner/clue_aim.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "machine/host.h"
#include "hosts/sim/json_text.h"
#include "game/shell/game_state.h"

namespace runner {

namespace {

using nlohmann::json;

json bytes(const char* data, size_t size) {
  std::string utf8;
  for (size_t i = 0; i < size; ++i) {
    const auto c = static_cast<unsigned char>(data[i]);
    if (c < 0x80) {
      utf8 += static_cast<char>(c);
    } else {
      utf8 += static_cast<char>(0xC0 | (c >> 6));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return utf8;
}
json bytes(const std::string& s) { return bytes(s.data(), s.size()); }

json table(const ScoreTable& t) {
  json out = json::array();
  for (const ScoreRecord& r : t) out.push_back(bytes(reinterpret_cast<const char*>(&r), sizeof r));
  return out;
}

}  // namespace

bool writeDump(const std::string& path, int32_t tick, int64_t totalQuanta) {
  json d;
  d["tick"] = tick;
  d["t"] = json::parse(simhost::jsonTicks(totalQuanta));

  json state = json::object();
  for (const ScalarField& f : scalarFields()) state[f.name] = f.get();
  state["dataDir"] = bytes(gs.dataDir);
  // currentClue counts the level's asked clues; this is the clue's number
  // in its screen's list, as the manifest and `snaphit-make clues` count.
  state["askedClue"] = askedClueNumber();
  d["state"] = state;

  json catalogue = json::array();
  const size_t entries = std::min<size_t>(std::max<int>(gs.gameCount, 0), gs.catalogue.empty() ? 0 : gs.catalogue.size() - 1);
  for (size_t i = 1; i <= entries; ++i) {
    const GameCatalogueEntry& e = gs.catalogue[i];
    catalogue.push_back({{"gameCode", bytes(e.gameCode, sizeof e.gameCode)},
                         {"title", bytes(e.title, sizeof e.title)},
                         {"fileName", bytes(e.fileName, sizeof e.fileName)},
                         {"fourLevels", e.fourLevels},
                         {"level", e.level}});
  }
  d["catalogue"] = catalogue;
  d["todayScores"] = table(gs.todayScores);
  d["gameScores"] = table(gs.gameScores);
  d["allTimeScores"] = table(gs.allTimeScores);

  json lines = json::object();
  for (size_t i = 0; i < gs.textLines.size(); ++i)
    if (!gs.textLines[i].empty()) lines[std::to_string(i)] = bytes(gs.textLines[i]);
  d["textLines"] = lines;

  const machine::PointerView p = machine::pointer();
  d["pointer"] = {{"x", p.x},
                  {"y", p.y},
                  {"shown", p.shown},
                  {"hot", {p.hotX, p.hotY}},
                  {"limits", {{"x", {p.xMin, p.xMax}}, {"y", {p.yMin, p.yMax}}}}};

  json palette = json::array();
  for (const auto& c : machine::paletteLevels()) palette.push_back({c[0], c[1], c[2]});
  d["palette"] = palette;

  std::ofstream out(path, std::ios::binary);
  out << d.dump(1, ' ', true) << "\n";
  return static_cast<bool>(out.flush());
}

}  // namespace runner
