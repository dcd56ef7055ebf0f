// The runner's script language: one command a line (see docs/runner.md).
//
// - Everything is checked when the script is read, so a bad line stops the
//   run before the program starts (status 2 with the line number).
// - `type` keeps the rest of its line as it is, spaces included.
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <utility>

#include "hosts/sim/script.h"
#include "hosts/sim/sim_host.h"

namespace simhost {

namespace {

struct NamedKey {
  const char* name;
  std::string text;
};

std::string ext(int scanCode) { return std::string(1, '\0') + static_cast<char>(scanCode); }

// Scan codes of the PC keyboard for keys without a character.
constexpr int kScanF1 = 59, kScanF11 = 133, kScanF12 = 134;
const std::vector<NamedKey>& namedKeys() {
  static const std::vector<NamedKey> keys = [] {
    std::vector<NamedKey> k = {
        {"esc", "\x1B"},     {"enter", "\r"},     {"backspace", "\b"}, {"tab", "\t"},
        {"space", " "},      {"up", ext(72)},     {"down", ext(80)},   {"left", ext(75)},
        {"right", ext(77)},  {"home", ext(71)},   {"end", ext(79)},    {"pgup", ext(73)},
        {"pgdn", ext(81)},   {"ins", ext(82)},    {"del", ext(83)},
    };
    static const char* fNames[] = {"f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10"};
    for (int i = 0; i < 10; ++i) k.push_back({fNames[i], ext(kScanF1 + i)});
    k.push_back({"f11", ext(kScanF11)});
    k.push_back({"f12", ext(kScanF12)});
    return k;
  }();
  return keys;
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool isByte(long long v) { return v >= 0 && v <= 255; }

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The verb's meaning, or nothing when no command has that name.
std::optional<SimScript::Verb> verbOf(const std::string& v) {
  using V = SimScript::Verb;
  static const std::pair<const char*, V> kVerbs[] = {
      {"wait", V::kWait}, {"until", V::kUntil},     {"move", V::kMove}, {"click", V::kClick},
      {"press", V::kPress}, {"release", V::kRelease}, {"key", V::kKey},   {"type", V::kType},
      {"shot", V::kShot}, {"view", V::kView},       {"dump", V::kDump},  {"click-clue", V::kClickClue}};
  for (const auto& [name, verb] : kVerbs)
    if (v == name) return verb;
  return std::nullopt;
}

// An error message for a command, or "" when it is well formed.
std::string check(const SimScript::Command& c, const std::vector<SimField>& fields) {
  const auto& a = c.args;
  const std::string& v = c.verb;
  double t = 0;
  long long n = 0;
  if (v == "wait") {
    if (a.size() != 1 || !parseNumber(a[0], t) || t < 0) return "wait needs a number of ticks, 0 or more";
  } else if (v == "until") {
    if (a.size() != 3 && a.size() != 5) return "until needs FIELD OP VALUE [within T]";
    if (!findField(fields, a[0])) return "until: no state field named '" + a[0] + "'";
    if (!parseCompare(a[1])) return "until: OP must be one of == != < <= > >=";
    if (!parseInteger(a[2], n)) return "until: VALUE must be a whole number";
    if (a.size() == 5 && (a[3] != "within" || !parseNumber(a[4], t) || t < 0))
      return "until: expected 'within T' with T ticks, 0 or more";
  } else if (v == "move") {
    if (a.size() != 2 || !parseInteger(a[0], n) || !parseInteger(a[1], n)) return "move needs X Y";
  } else if (v == "click") {
    if (!a.empty() && (a.size() != 2 || !parseInteger(a[0], n) || !parseInteger(a[1], n)))
      return "click takes nothing or X Y";
  } else if (v == "press" || v == "release") {
    if (!a.empty()) return v + " takes no arguments";
  } else if (v == "key") {
    if (!keyText(a)) return "key: not a key: " + (a.empty() ? std::string("(nothing)") : a[0]);
  } else if (v == "type") {
    if (a.empty() || a[0].empty()) return "type needs text";
  } else if (v == "click-clue") {
    size_t at = 0;
    if (at < a.size() && (a[at] == "centre" || a[at] == "edge" || a[at] == "outside")) ++at;
    if (at < a.size() && (a.size() != at + 2 || a[at] != "within" || !parseNumber(a[at + 1], t) || t < 0))
      return "click-clue takes [centre|edge|outside] [within T]";
  } else if (v == "shot" || v == "view" || v == "dump") {
    if (a.size() != 1) return v + " needs one FILE";
  } else {
    return "unknown command '" + v + "'";
  }
  return "";
}

}  // namespace

const SimField* findField(const std::vector<SimField>& fields, const std::string& name) {
  for (const SimField& f : fields)
    if (f.name == name) return &f;
  return nullptr;
}

std::optional<std::string> keyText(const std::vector<std::string>& args) {
  long long n = 0;
  if (args.size() == 2 && (args[0] == "code" || args[0] == "ext")) {
    if (!parseInteger(args[1], n) || !isByte(n)) return std::nullopt;
    const char c = static_cast<char>(n);
    return args[0] == "code" ? std::string(1, c) : std::string(1, '\0') + c;
  }
  if (args.size() != 1) return std::nullopt;
  const std::string& k = args[0];
  if (k.size() == 1 && k[0] >= 33 && k[0] <= 126) return k;
  for (const NamedKey& named : namedKeys())
    if (lower(k) == named.name) return named.text;
  return std::nullopt;
}

bool parseNumber(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size() && std::isfinite(out) && !std::isspace(static_cast<unsigned char>(s[0]));
}

bool parseInteger(const std::string& s, long long& out) {
  const char* first = s.data();
  if (!s.empty() && s[0] == '+') ++first;
  const auto [ptr, ec] = std::from_chars(first, s.data() + s.size(), out);
  return ec == std::errc() && ptr == s.data() + s.size() && first != s.data() + s.size();
}

std::optional<Compare> parseCompare(const std::string& op) {
  if (op == "==") return Compare::kEq;
  if (op == "!=") return Compare::kNe;
  if (op == "<") return Compare::kLt;
  if (op == "<=") return Compare::kLe;
  if (op == ">") return Compare::kGt;
  if (op == ">=") return Compare::kGe;
  return std::nullopt;
}

bool compare(long long a, Compare op, long long b) {
  switch (op) {
    case Compare::kEq: return a == b;
    case Compare::kNe: return a != b;
    case Compare::kLt: return a < b;
    case Compare::kLe: return a <= b;
    case Compare::kGt: return a > b;
    case Compare::kGe: return a >= b;
  }
  return false;
}

}  // namespace simhost

SimScript parseSimScript(const std::string& text, const std::vector<SimField>& fields) {
  SimScript script;
  std::istringstream in(text);
  int lineNumber = 0;
  for (std::string line; std::getline(in, line);) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    SimScript::Command c;
    c.line = lineNumber;
    const auto verbEnd = line.find_first_of(" \t", start);
    c.verb = line.substr(start, verbEnd == std::string::npos ? std::string::npos : verbEnd - start);
    if (c.verb == "type") {
      if (verbEnd != std::string::npos) c.args.push_back(line.substr(verbEnd + 1));
    } else if (verbEnd != std::string::npos) {
      c.args = simhost::words(line.substr(verbEnd));
    }
    if (const auto kind = simhost::verbOf(c.verb)) c.kind = *kind;
    if (const std::string error = simhost::check(c, fields); !error.empty()) {
      script.commands.clear();
      script.error = "line " + std::to_string(lineNumber) + ": " + error;
      return script;
    }
    script.commands.push_back(std::move(c));
  }
  return script;
}
