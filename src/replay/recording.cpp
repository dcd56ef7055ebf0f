// The recording's file: JSON Lines read with nlohmann's ordered objects;
// the header, digests and end are written with it too, so every line keeps
// its keys in the documented order. The lines of input and ticks, which
// come many a second, are formatted directly.
#include "replay/recording.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <istream>
#include <new>
#include <nlohmann/json.hpp>
#include <sstream>

#include "bytes/utf8_path.h"
#include "machine/host.h"

namespace replay {

namespace {

using Json = nlohmann::ordered_json;

const char* const kEventNames[] = {"move", "button", "key", "tick", "seed", "digest"};

constexpr int kMouseButtons = 3;  // left, right, middle
constexpr int kHighestStatus = 255;  // what an exit status can carry

// Text from the input as a message may quote it: anything but printable
// ASCII as \xNN, so junk in a file never reaches a terminal raw.
std::string quotedSafely(const std::string& text) {
  std::string out;
  for (const unsigned char c : text) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      out += escaped;
    }
  }
  return out;
}

// Parses one line, refusing a key that appears twice in one object (which
// of the two a reader takes is not defined).
Json parseRefusingDuplicates(const std::string& line) {
  std::vector<std::vector<std::string>> keys;  // of each open object
  return Json::parse(line, [&](int, Json::parse_event_t event, Json& parsed) {
    if (event == Json::parse_event_t::object_start) {
      keys.emplace_back();
    } else if (event == Json::parse_event_t::object_end) {
      if (!keys.empty()) keys.pop_back();
    } else if (event == Json::parse_event_t::key && !keys.empty()) {
      const std::string name = parsed.get<std::string>();
      if (std::find(keys.back().begin(), keys.back().end(), name) != keys.back().end())
        throw std::runtime_error("the key \"" + name + "\" appears twice");
      keys.back().push_back(name);
    }
    return true;
  });
}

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
  int32_t int32(const char* key) const { return within(key, INT32_MIN, INT32_MAX); }
  // A whole number from `low` to `high`.
  int32_t within(const char* key, int64_t low, int64_t high) const {
    const int64_t v = integer(key);
    if (v < low || v > high)
      throw std::runtime_error(std::string("\"") + key + "\" is " + std::to_string(v) + ", outside " +
                               std::to_string(low) + ".." + std::to_string(high));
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
    case Event::kButton: e.a = r.within("button", 1, kMouseButtons), e.b = r.boolean("down"); break;
    case Event::kKey:
      if (!j.contains("key") || !j["key"].is_array()) throw std::runtime_error("no byte list \"key\"");
      for (const Json& b : j["key"]) {
        if (!b.is_number_integer() || b.get<int64_t>() < 0 || b.get<int64_t>() > 255)
          throw std::runtime_error("\"key\" holds something other than bytes 0..255");
        e.key += static_cast<char>(b.get<int>());
      }
      break;
    case Event::kTick: e.value = r.within("tick", 0, INT32_MAX); break;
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

std::vector<std::string> folderFileNames(const std::string& dir) {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(pathFromUtf8(dir), ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    std::string name = utf8Of(it->path().filename());
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool game = lower.size() > 4 && lower.ends_with(".snp");
    if (game || lower == "snaphit.ovl") names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

FileSum fileSum(const std::string& dir, const std::string& name) {
  FileSum sum{name, 0, 0};
  std::ifstream in(pathFromUtf8(dir) / pathFromUtf8(name), std::ios::binary);
  std::array<char, 65536> chunk;
  while (in) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    const auto n = static_cast<size_t>(in.gcount());
    sum.crc = crc32(chunk.data(), n, sum.crc);
    sum.size += static_cast<int64_t>(n);
  }
  return sum;
}

std::vector<FileSum> folderFiles(const std::string& dir) {
  std::vector<FileSum> files;
  for (const std::string& name : folderFileNames(dir)) files.push_back(fileSum(dir, name));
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

namespace {

void putNumber(std::string& out, int64_t v) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
  out.append(digits, end);
}

}  // namespace

// The same text as nlohmann writes for these lines, without building a
// JSON value for each.
std::string eventLine(const Event& e) {
  if (e.kind == Event::kDigest) {
    Json j = {{"call", e.call}, {"ev", kEventNames[e.kind]}};
    putDigest(j, e.digest);
    return dump(j);
  }
  std::string out;
  out.reserve(64);
  out += "{\"call\":";
  putNumber(out, e.call);
  out += ",\"ev\":\"";
  out += kEventNames[e.kind];
  out += '"';
  switch (e.kind) {
    case Event::kMove:
      out += ",\"x\":", putNumber(out, e.a);
      out += ",\"y\":", putNumber(out, e.b);
      break;
    case Event::kButton:
      out += ",\"button\":", putNumber(out, e.a);
      out += e.b != 0 ? ",\"down\":true" : ",\"down\":false";
      break;
    case Event::kKey: {
      out += ",\"key\":[";
      for (size_t i = 0; i < e.key.size(); ++i) {
        if (i > 0) out += ',';
        putNumber(out, static_cast<unsigned char>(e.key[i]));
      }
      out += ']';
      break;
    }
    case Event::kTick: out += ",\"tick\":", putNumber(out, e.value); break;
    case Event::kSeed: out += ",\"seed\":", putNumber(out, e.value); break;
    case Event::kDigest: break;
  }
  out += '}';
  return out;
}

std::string endLine(const Recording& r) {
  Json j = {{"call", r.endCall}, {"ev", "end"}, {"by", r.byHost ? "host" : "program"}, {"status", r.status}};
  putDigest(j, r.endDigest);
  return dump(j);
}

namespace {

// The deepest nesting of arrays and objects in one line of JSON, outside
// its strings; stops counting past `limit`.
int nesting(const std::string& line, int limit) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (const char c : line) {
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    else if (c == '[' || c == '{') {
      if ((deepest = std::max(deepest, ++depth)) > limit) return deepest;
    } else if (c == ']' || c == '}') --depth;
  }
  return deepest;
}

// One line at a time, never more than kMaxLineBytes of it in memory.
class LineReader {
 public:
  explicit LineReader(std::istream& in) : in_(in) {}
  // False at the end of the input; `tooLong` when the line does not fit.
  bool next(std::string& line, bool& tooLong) {
    line.clear();
    tooLong = false;
    for (;;) {
      if (at_ == filled_) {
        if (!in_) return !line.empty();
        in_.read(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        // A read error is not the end of the file: what came so far would
        // pass for a recording cut short.
        if (in_.bad()) throw std::runtime_error("the file could not be read");
        filled_ = static_cast<size_t>(in_.gcount()), at_ = 0;
        if (filled_ == 0) return !line.empty();
      }
      const char* start = buffer_.data() + at_;
      const void* newline = std::memchr(start, '\n', filled_ - at_);
      const size_t take = newline ? static_cast<const char*>(newline) - start : filled_ - at_;
      if (line.size() + take > kMaxLineBytes) {
        tooLong = true;
        return true;
      }
      line.append(start, take);
      at_ += take;
      if (newline) {
        ++at_;
        return true;
      }
    }
  }

 private:
  std::istream& in_;
  std::array<char, 65536> buffer_{};
  size_t at_ = 0, filled_ = 0;
};

void readLine(const std::string& line, Recording& r, bool& header, int64_t& lastCall, int lineNumber) {
  if (nesting(line, kMaxNesting) > kMaxNesting)
    throw std::runtime_error("arrays or objects nested deeper than " + std::to_string(kMaxNesting));
  const Json j = parseRefusingDuplicates(line);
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
    r.startTick = rd.within("startTick", 0, INT32_MAX);
    if (!j.contains("files") || !j["files"].is_array()) throw std::runtime_error("no \"files\" list");
    for (const Json& f : j["files"]) {
      const Reader fr{f};
      r.files.push_back({fr.text("name"), fr.integer("size"), fr.hex("crc32")});
    }
    header = true;
    return;
  }
  if (ev == "end") {
    r.ended = true;
    r.endCall = rd.integer("call");
    const std::string by = rd.text("by");
    if (by != "host" && by != "program") throw std::runtime_error("\"by\" is neither host nor program");
    r.byHost = by == "host";
    r.status = rd.within("status", 0, kHighestStatus);
    r.endDigest = rd.digest();
    if (r.endCall < lastCall) throw std::runtime_error("the end comes before the call of the line above");
    return;
  }
  Event e = parseEvent(j);
  if (e.call < lastCall)
    throw std::runtime_error("call " + std::to_string(e.call) + " comes after call " + std::to_string(lastCall));
  lastCall = e.call;
  e.line = lineNumber;
  r.events.push_back(std::move(e));
}

}  // namespace

std::optional<Recording> parseRecording(std::istream& in, std::string& error) {
  int lineNumber = 0;
  try {
    Recording r;
    LineReader lines(in);
    bool header = false, tooLong = false;
    int64_t lastCall = 0;
    for (std::string line; lines.next(line, tooLong);) {
      ++lineNumber;
      if (tooLong) {
        error = "line " + std::to_string(lineNumber) + ": longer than " + std::to_string(kMaxLineBytes) +
                " bytes";
        return std::nullopt;
      }
      if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
      try {
        readLine(line, r, header, lastCall, lineNumber);
      } catch (const std::bad_alloc&) {
        throw;
      } catch (const std::exception& ex) {
        error = "line " + std::to_string(lineNumber) + ": " + quotedSafely(ex.what());
        return std::nullopt;
      }
    }
    if (!header) {
      error = "no header line";
      return std::nullopt;
    }
    return r;
  } catch (const std::bad_alloc&) {
    error = "line " + std::to_string(lineNumber) + ": the recording is too large for the memory there is";
  } catch (const std::exception& ex) {
    error = (lineNumber > 0 ? "line " + std::to_string(lineNumber) + ": " : "") + quotedSafely(ex.what());
  }
  return std::nullopt;
}

std::optional<Recording> parseRecording(const std::string& text, std::string& error) {
  std::istringstream in(text);
  return parseRecording(in, error);
}

std::optional<Recording> readRecording(const std::string& path, std::string& error) {
  std::ifstream in(pathFromUtf8(path), std::ios::binary);
  if (!in) {
    error = "cannot read it";
    return std::nullopt;
  }
  return parseRecording(in, error);
}

std::FILE* createRecordingFile(const std::string& path, std::string& why) {
  const char* const exists = "it exists already; a recording is only written into a new file";
#ifdef _WIN32
  // CREATE_NEW fails on any existing entry, a link included.
  HANDLE h = CreateFileW(pathFromUtf8(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    const bool taken = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
    why = taken ? exists : "cannot create it (Windows error " + std::to_string(error) + ")";
    errno = taken ? EEXIST : EACCES;
    return nullptr;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | _O_BINARY);
  if (fd < 0) {
    CloseHandle(h);
    why = "cannot open it";
    return nullptr;
  }
  std::FILE* f = _fdopen(fd, "wb");
  if (f == nullptr) {
    why = std::strerror(errno);
    _close(fd);
    std::filesystem::remove(pathFromUtf8(path));
  }
  return f;
#else
  // O_EXCL with O_CREAT refuses any existing entry, a symbolic link
  // (dangling or not) included, so nothing is ever cut or written through.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    why = errno == EEXIST ? exists : std::strerror(errno);
    return nullptr;
  }
  std::FILE* f = ::fdopen(fd, "wb");
  if (f == nullptr) {
    why = std::strerror(errno);
    ::close(fd);
    ::unlink(path.c_str());
  }
  return f;
#endif
}

// --- the compact form --------------------------------------------------------

namespace {

void putVarint(std::vector<uint8_t>& out, uint64_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<uint8_t>(v | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<uint8_t>(v));
}
void putSigned(std::vector<uint8_t>& out, int64_t v) {
  putVarint(out, (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63));
}
uint64_t getVarint(const uint8_t*& p) {
  uint64_t v = 0;
  for (int shift = 0;; shift += 7) {
    const uint8_t b = *p++;
    v |= uint64_t{b & 0x7Fu} << shift;
    if ((b & 0x80) == 0) return v;
  }
}
int64_t getSigned(const uint8_t*& p) {
  const uint64_t v = getVarint(p);
  return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1);
}

}  // namespace

// Each event: its kind, the calls since the one before, then its fields.
void EventLog::add(const Event& e) {
  bytes_.push_back(static_cast<uint8_t>(e.kind));
  putVarint(bytes_, static_cast<uint64_t>(e.call - lastCall_));
  lastCall_ = e.call;
  switch (e.kind) {
    case Event::kMove:
    case Event::kButton: putSigned(bytes_, e.a), putSigned(bytes_, e.b); break;
    case Event::kKey:
      putVarint(bytes_, e.key.size());
      bytes_.insert(bytes_.end(), e.key.begin(), e.key.end());
      break;
    case Event::kTick:
    case Event::kSeed: putSigned(bytes_, e.value); break;
    case Event::kDigest:
      putVarint(bytes_, digests_.size());
      digests_.push_back(e.digest);
      break;
  }
  ++count_;
}

void EventLog::forEach(const std::function<void(const Event&)>& visit) const {
  const uint8_t* p = bytes_.data();
  const uint8_t* const end = p + bytes_.size();
  int64_t call = 0;
  Event e;
  while (p < end) {
    e = Event{};
    e.kind = static_cast<Event::Kind>(*p++);
    call += static_cast<int64_t>(getVarint(p));
    e.call = call;
    switch (e.kind) {
      case Event::kMove:
      case Event::kButton:
        e.a = static_cast<int>(getSigned(p));
        e.b = static_cast<int>(getSigned(p));
        break;
      case Event::kKey: {
        const size_t n = getVarint(p);
        e.key.assign(reinterpret_cast<const char*>(p), n);
        p += n;
        break;
      }
      case Event::kTick:
      case Event::kSeed: e.value = static_cast<int32_t>(getSigned(p)); break;
      case Event::kDigest: e.digest = digests_[getVarint(p)]; break;
    }
    visit(e);
  }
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
