#include "hosts/web/web_input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace webhost {

namespace {

// DOM key names of the keys without a character. The keypad's keys arrive
// by what NumLock makes of them.
using hosts::PcKey;
constexpr std::array<std::pair<const char*, PcKey>, 25> kNamedKeys = {{
    {"Escape", PcKey::Escape},   {"Enter", PcKey::Enter},       {"Backspace", PcKey::Backspace},
    {"Tab", PcKey::Tab},         {"ArrowUp", PcKey::Up},        {"ArrowDown", PcKey::Down},
    {"ArrowLeft", PcKey::Left},  {"ArrowRight", PcKey::Right},  {"Home", PcKey::Home},
    {"End", PcKey::End},         {"PageUp", PcKey::PageUp},     {"PageDown", PcKey::PageDown},
    {"Insert", PcKey::Insert},   {"Delete", PcKey::Delete},     {"F1", PcKey::F1},
    {"F2", PcKey::F2},           {"F3", PcKey::F3},             {"F4", PcKey::F4},
    {"F5", PcKey::F5},           {"F6", PcKey::F6},             {"F7", PcKey::F7},
    {"F8", PcKey::F8},           {"F9", PcKey::F9},             {"F10", PcKey::F10},
    {"Esc", PcKey::Escape},  // older browsers' name
}};

// One code point of UTF-8 (the DOM gives a typed key as its character).
bool isOneCharacter(const std::string& key) {
  if (key.empty()) return false;
  const auto lead = static_cast<unsigned char>(key[0]);
  const size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3
                        : (lead & 0xF8) == 0xF0                  ? 4
                                                                  : 0;
  return length == key.size();
}

}  // namespace

std::vector<std::string> keysFromDomKey(const std::string& key, bool ctrl, bool alt, bool meta) {
  if (ctrl || alt || meta) return {};
  for (const auto& [name, pcKey] : kNamedKeys) {
    if (key == name) return {hosts::pcKeyText(pcKey)};
  }
  // Named keys that type nothing ("Shift", "Dead", "Unidentified") are
  // longer than one character.
  if (!isOneCharacter(key)) return {};
  return hosts::keysFromText(key.c_str());
}

namespace {

struct Direction {
  const char* key;
  int x, y;
};
constexpr std::array<Direction, 8> kDirections = {{
    {"ArrowLeft", -1, 0}, {"ArrowRight", 1, 0}, {"ArrowUp", 0, -1}, {"ArrowDown", 0, 1},
    {"Home", -1, -1},     {"PageUp", 1, -1},    {"End", -1, 1},     {"PageDown", 1, 1},
}};
constexpr std::array<const char*, 3> kPressKeys = {"Insert", "Delete", "Clear"};
constexpr int kStepPixels = 4, kFastStepPixels = 8, kFineStepPixels = 1;
constexpr int kRepeatsBeforeFast = 8;  // about a quarter second of the browser's repeats

}  // namespace

KeyPointer::Action KeyPointer::key(const Key& k, bool on) {
  Action a;
  const bool press = std::find(kPressKeys.begin(), kPressKeys.end(), k.domKey) != kPressKeys.end();
  if (press && !k.down && holding_) {
    holding_ = false;
    return {true, 0, 0, -1};
  }
  if (!on || k.ctrl || k.alt || k.meta) return a;
  if (press) {
    a.taken = true;
    if (k.down && !k.repeat && !holding_) {
      holding_ = true;
      a.button = 1;
    }
    return a;
  }
  for (const Direction& d : kDirections) {
    if (k.domKey != d.key) continue;
    a.taken = true;
    if (!k.down) return a;
    repeats_ = k.repeat ? repeats_ + 1 : 0;
    const int pixels = k.shift ? kFineStepPixels : repeats_ >= kRepeatsBeforeFast ? kFastStepPixels : kStepPixels;
    a.dx = d.x * pixels * hosts::kMouseUnitsX / kScreenWidth;
    a.dy = d.y * pixels * hosts::kMouseUnitsY / kScreenHeight;
    return a;
  }
  return a;
}

MousePoint RelativePointer::current() const {
  return {static_cast<int>(std::floor(x_)), static_cast<int>(std::floor(y_))};
}

MousePoint RelativePointer::enter(int cx, int cy, const Viewport& vp) {
  const MousePoint m = hosts::windowToMouse(cx, cy, vp);
  x_ = m.x + 0.5, y_ = m.y + 0.5;
  entered_ = true;
  return current();
}

MousePoint RelativePointer::move(double dx, double dy, const Viewport& vp) {
  x_ += dx * hosts::kMouseUnitsX / std::max(vp.w, 1);
  y_ += dy * hosts::kMouseUnitsY / std::max(vp.h, 1);
  // Beyond the screen the driver would hold it at the edge anyway; keeping
  // the pointer there means moving back starts at once.
  x_ = std::clamp(x_, 0.0, hosts::kMouseUnitsX - 1e-6);
  y_ = std::clamp(y_, 0.0, hosts::kMouseUnitsY - 1e-6);
  return current();
}

void RelativePointer::follow(int mx, int my) {
  if (current() == MousePoint{mx, my}) return;  // keep the fraction
  x_ = mx + 0.5, y_ = my + 0.5;
}

}  // namespace webhost
