// The recording's file: JSON Lines written and read with nlohmann's ordered
// objects, so every line keeps its keys in the documented order.
#include "replay/recording.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "machine/backend.h"

namespace replay {

namespace {

using Json = nlohmann::ordered_json;

const char* const kEventNames[] = {"move", "button", "key", "tick", "seed", "digest"};

std::string hex32(uint32_t v) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", v);
  return text;
}

std::string dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

void putDigest(Json& j, const Digest& d) {
  Json state = Json::object();
  for (const auto& [name, value] : d.values) state[name] = value;
  j["state"] = state;
  j["screen"] = hex32(d.screen);
}

// The parts of a line a reader needs; each throws a message when missing.
struct Reader {
  const Json& j;
  int64_t integer(const char* key) const {
    if (!j.contains(key) || !j[key].is_number_integer()) throw std::runtime_error(std::string("no whole number \"") + key + "\"");
    return j[key].get<int64_t>();
  }
  int32_t int32(const char* key) const {
    const int64_t v = integer(key);
    if (v < INT32_MIN || v > INT32_MAX) throw std::runtime_error(std::string("\"") + key + "\" out of range");
    return static_cast<int32_t>(v);
  }
  bool boolean(const char* key) const {
    if (!j.contains(key) || !j[key].is_boolean()) throw std::runtime_error(std::string("no true/false \"") + key + "\"");
    return j[key].get<bool>();
  }
  std::string text(const char* key) const {
    if (!j.contains(key) || !j[key].is_string()) throw std::runtime_error(std::string("no text \"") + key + "\"");
    return j[key].get<std::string>();
  }
  uint32_t hex(const char* key) const {
    const std::string s = text(key);
    if (s.size() != 8 || !std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isxdigit(c); }))
      throw std::runtime_error(std::string("\"") + key + "\" is not 8 hex digits");
    return static_cast<uint32_t>(std::stoul(s, nullptr, 16));
  }
  Digest digest() const {
    Digest d;
    if (!j.contains("state") || !j["state"].is_object()) throw std::runtime_error("no \"state\" object");
    for (const auto& [name, value] : j["state"].items()) {
      if (!value.is_number_integer()) throw std::runtime_error("state \"" + name + "\" is not a whole number");
      d.values.emplace_back(name, value.get<int64_t>());
    }
    d.screen = hex("screen");
    return d;
  }
};

Event parseEvent(const Json& j) {
  const Reader r{j};
  Event e;
  e.call = r.integer("call");
  if (e.call < 0) throw std::runtime_error("\"call\" is negative");
  const std::string ev = r.text("ev");
  const auto* name = std::find_if(std::begin(kEventNames), std::end(kEventNames),
                                  [&](const char* n) { return ev == n; });
  if (name == std::end(kEventNames)) throw std::runtime_error("unknown event \"" + ev + "\"");
  e.kind = static_cast<Event::Kind>(name - std::begin(kEventNames));
  switch (e.kind) {
    case Event::kMove: e.a = r.int32("x"), e.b = r.int32("y"); break;
    case Event::kButton: e.a = r.int32("button"), e.b = r.boolean("down"); break;
    case Event::kKey:
      if (!j.contains("key") || !j["key"].is_array()) throw std::runtime_error("no byte list \"key\"");
      for (const Json& b : j["key"]) {
        if (!b.is_number_integer() || b.get<int64_t>() < 0 || b.get<int64_t>() > 255)
          throw std::runtime_error("\"key\" holds something other than bytes 0..255");
        e.key += static_cast<char>(b.get<int>());
      }
      break;
    case Event::kTick: e.value = r.int32("tick"); break;
    case Event::kSeed: e.value = r.int32("seed"); break;
    case Event::kDigest: e.digest = r.digest(); break;
  }
  return e;
}

}  // namespace

uint32_t crc32(const void* data, size_t size, uint32_t crc) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  crc = ~crc;
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < size; ++i) crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

Digest takeDigest(const DigestSource& source) {
  Digest d;
  for (const NamedValue& f : source.fields) d.values.emplace_back(f.name, f.read());
  const auto& pixels = machine::screenPixels();
  const auto& palette = machine::paletteLevels();
  d.screen = crc32(pixels.data(), pixels.size());
  d.screen = crc32(palette.data(), sizeof palette, d.screen);
  return d;
}

std::string describe(const Digest& d) {
  std::string out;
  for (const auto& [name, value] : d.values) out += name + " " + std::to_string(value) + ", ";
  return out + "screen " + hex32(d.screen);
}

std::vector<FileSum> folderFiles(const std::string& dir) {
  namespace fs = std::filesystem;
  std::vector<FileSum> files;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    std::string name = it->path().filename().string();
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool game = lower.size() > 4 && lower.ends_with(".snp");
    if (!game && lower != "snaphit.ovl") continue;
    std::ifstream in(it->path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string all = bytes.str();
    files.push_back({name, static_cast<int64_t>(all.size()), crc32(all.data(), all.size())});
  }
  std::sort(files.begin(), files.end(), [](const FileSum& a, const FileSum& b) { return a.name < b.name; });
  return files;
}

std::string headerLine(const Recording& r) {
  Json files = Json::array();
  for (const FileSum& f : r.files) files.push_back({{"name", f.name}, {"size", f.size}, {"crc32", hex32(f.crc)}});
  Json j = {{"ev", "header"},        {"format", kFormat},         {"build", r.build},
            {"mouse", r.mouse},      {"startTick", r.startTick},
            {"files", files}};
  return dump(j);
}

std::string eventLine(const Event& e) {
  Json j = {{"call", e.call}, {"ev", kEventNames[e.kind]}};
  switch (e.kind) {
    case Event::kMove: j["x"] = e.a, j["y"] = e.b; break;
    case Event::kButton: j["button"] = e.a, j["down"] = e.b != 0; break;
    case Event::kKey: {
      Json bytes = Json::array();
      for (unsigned char c : e.key) bytes.push_back(c);
      j["key"] = bytes;
      break;
    }
    case Event::kTick: j["tick"] = e.value; break;
    case Event::kSeed: j["seed"] = e.value; break;
    case Event::kDigest: putDigest(j, e.digest); break;
  }
  return dump(j);
}

std::string endLine(const Recording& r) {
  Json j = {{"call", r.endCall}, {"ev", "end"}, {"by", r.byHost ? "host" : "program"}, {"status", r.status}};
  putDigest(j, r.endDigest);
  return dump(j);
}

std::optional<Recording> parseRecording(const std::string& text, std::string& error) {
  Recording r;
  std::istringstream in(text);
  int lineNumber = 0;
  bool header = false;
  int64_t lastCall = 0;
  for (std::string line; std::getline(in, line);) {
    ++lineNumber;
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    try {
      const Json j = Json::parse(line);
      if (!j.is_object()) throw std::runtime_error("not a JSON object");
      if (r.ended) throw std::runtime_error("a line after the end");
      const Reader rd{j};
      const std::string ev = rd.text("ev");
      if (!header) {
        if (ev != "header") throw std::runtime_error("the first line is not the header");
        if (rd.integer("format") != kFormat)
          throw std::runtime_error("format " + std::to_string(rd.integer("format")) + ", this build reads " +
                                   std::to_string(kFormat));
        r.build = rd.text("build");
        r.mouse = rd.boolean("mouse");
        r.startTick = rd.int32("startTick");
        if (!j.contains("files") || !j["files"].is_array()) throw std::runtime_error("no \"files\" list");
        for (const Json& f : j["files"]) {
          const Reader fr{f};
          r.files.push_back({fr.text("name"), fr.integer("size"), fr.hex("crc32")});
        }
        header = true;
        continue;
      }
      if (ev == "end") {
        r.ended = true;
        r.endCall = rd.integer("call");
        const std::string by = rd.text("by");
        if (by != "host" && by != "program") throw std::runtime_error("\"by\" is neither host nor program");
        r.byHost = by == "host";
        r.status = rd.int32("status");
        r.endDigest = rd.digest();
        if (r.endCall < lastCall) throw std::runtime_error("the end comes before the call of the line above");
        continue;
      }
      Event e = parseEvent(j);
      if (e.call < lastCall) throw std::runtime_error("call " + std::to_string(e.call) + " comes after call " +
                                                      std::to_string(lastCall));
      lastCall = e.call;
      e.line = lineNumber;
      r.events.push_back(std::move(e));
    } catch (const std::exception& ex) {
      error = "line " + std::to_string(lineNumber) + ": " + ex.what();
      return std::nullopt;
    }
  }
  if (!header) {
    error = "no header line";
    return std::nullopt;
  }
  return r;
}

// "" when the folder holds the recorded game files, else what differs.
std::string folderDiffers(const std::string& dir, const Recording& r) {
  const std::vector<FileSum> here = folderFiles(dir);
  for (const FileSum& want : r.files) {
    auto it = std::find_if(here.begin(), here.end(), [&](const auto& f) { return f.name == want.name; });
    if (it == here.end()) return want.name + " is missing";
    if (it->size != want.size || it->crc != want.crc) return want.name + " is not the recorded file";
  }
  for (const FileSum& f : here) {
    auto it = std::find_if(r.files.begin(), r.files.end(), [&](const auto& w) { return w.name == f.name; });
    if (it == r.files.end()) return f.name + " was not there when the game was recorded";
  }
  return "";
}

}  // namespace replay
