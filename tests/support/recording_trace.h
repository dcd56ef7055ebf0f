// A trace sink that keeps what the machine did in memory, for tests that
// check tones, texts, palette changes and data-file writes in the order
// they happened.
//
//   RecordingTrace trace;            // installs itself, removes itself at scope end
//   ... run game code ...
//   EXPECT_EQ(trace.tones, (std::vector<TracedTone>{{1200, 2}, {1800, 1}}));
//   EXPECT_TRUE(trace.drew("go on..."));
//
// - Tones and texts also keep the machine's tick when they happened, and a
//   text whether the pointer was on the screen while it was drawn. Those
//   are left out of ==, so a test can write the expected sound or drawing
//   as it is heard or seen and read the timing where it matters.
// - The tick is read from whatever machine is installed at that moment.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "machine/host.h"
#include "machine/trace.h"

struct TracedTone {
  int hz, ticks;
  double t = 0;  // tick the tone started at
  bool operator==(const TracedTone& o) const { return hz == o.hz && ticks == o.ticks; }
};

struct TracedText {
  int row, column, colour;
  std::string text;
  double t = 0;               // tick it was drawn at
  bool pointerShown = false;  // drawn while the pointer was on the screen
  bool operator==(const TracedText& o) const {
    return row == o.row && column == o.column && colour == o.colour && text == o.text;
  }
};

struct TracedPalette {
  int index, red, green, blue;
  bool operator==(const TracedPalette&) const = default;
};

struct TracedWrite {
  std::string file;
  int64_t offset, length;
  bool operator==(const TracedWrite&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const TracedTone& t) {
  return os << t.hz << " Hz x" << t.ticks;
}
inline std::ostream& operator<<(std::ostream& os, const TracedText& t) {
  return os << "(" << t.row << "," << t.column << "," << t.colour << ") \"" << t.text << "\"";
}
inline std::ostream& operator<<(std::ostream& os, const TracedPalette& p) {
  return os << "[" << p.index << "] " << p.red << "," << p.green << "," << p.blue;
}
inline std::ostream& operator<<(std::ostream& os, const TracedWrite& w) {
  return os << w.file << " @" << w.offset << " +" << w.length;
}

class RecordingTrace final : public TraceSink {
 public:
  RecordingTrace() : previous_(traceSink()) { setTraceSink(this); }
  ~RecordingTrace() override { setTraceSink(previous_); }
  RecordingTrace(const RecordingTrace&) = delete;
  RecordingTrace& operator=(const RecordingTrace&) = delete;

  std::vector<TracedTone> tones;
  std::vector<TracedText> texts;
  std::vector<TracedPalette> palettes;
  // How many texts had been drawn when each palette entry was set, so that
  // a test can tell whether a colour changed before or after a drawing.
  std::vector<size_t> textsBeforePalette;
  std::vector<TracedWrite> writes;
  std::vector<std::pair<int, int>> warps;
  // Every event, in order, as a line ("tone 1200 2", "warp 214 78", ...).
  std::vector<std::string> events;
  // Called after a tone or a palette entry is recorded (e.g. to look at the
  // screen at that moment).
  std::function<void(const TracedTone&)> onTone;
  std::function<void(const TracedPalette&)> onPalette;

  void clear() {
    tones.clear();
    texts.clear();
    palettes.clear();
    textsBeforePalette.clear();
    writes.clear();
    warps.clear();
    events.clear();
  }
  std::vector<int> toneHz() const {
    std::vector<int> hz;
    for (const TracedTone& t : tones) hz.push_back(t.hz);
    return hz;
  }
  std::vector<std::string> textsIn(int colour) const {
    std::vector<std::string> out;
    for (const TracedText& t : texts)
      if (t.colour == colour) out.push_back(t.text);
    return out;
  }
  // Every text drawn, in order, in `colour`.
  std::vector<TracedText> drawnIn(int colour) const {
    std::vector<TracedText> out;
    for (const TracedText& t : texts)
      if (t.colour == colour) out.push_back(t);
    return out;
  }
  // Every text drawn, in order, that equals `s`.
  std::vector<TracedText> textsEqual(const std::string& s) const {
    std::vector<TracedText> out;
    for (const TracedText& t : texts)
      if (t.text == s) out.push_back(t);
    return out;
  }
  bool drew(const std::string& s) const {
    for (const TracedText& t : texts)
      if (t.text == s) return true;
    return false;
  }
  // Whether exactly that text was drawn there, in that colour.
  bool drew(const TracedText& text) const {
    for (const TracedText& t : texts)
      if (t == text) return true;
    return false;
  }
  // Tick of the first drawing of `s` in `colour`; -1 when never drawn.
  double when(const std::string& s, int colour) const {
    for (const TracedText& t : texts)
      if (t.text == s && t.colour == colour) return t.t;
    return -1;
  }

  void tone(int hz, int ticks) override {
    tones.push_back({hz, ticks, currentHost().preciseTicks()});
    log("tone", {hz, ticks});
    if (onTone) onTone(tones.back());
  }
  void text(int row, int col, int colour, const std::string& text) override {
    texts.push_back({row, col, colour, text, currentHost().preciseTicks(), machine::pointer().shown});
    log("text", {row, col, colour});
    events.back() += " " + text;
  }
  void palette(int index, int r, int g, int b) override {
    palettes.push_back({index, r, g, b});
    textsBeforePalette.push_back(texts.size());
    log("palette", {index, r, g, b});
    if (onPalette) onPalette(palettes.back());
  }
  void paletteTable() override { log("palette-table", {}); }
  void shape(int x, int y) override { log("shape", {x, y}); }
  void limits(int a, int b, int c, int d) override { log("limits", {a, b, c, d}); }
  void warp(int x, int y) override {
    warps.emplace_back(x, y);
    log("warp", {x, y});
  }
  void write(const std::string& file, int64_t offset, int64_t length) override {
    writes.push_back({file, offset, length});
    events.push_back("write " + file + " " + std::to_string(offset) + " " + std::to_string(length));
  }
  void mode(bool graphics) override { events.push_back(graphics ? "mode graphics" : "mode text"); }
  void exit(int status) override { log("exit", {status}); }

 private:
  TraceSink* previous_;

  void log(const char* what, std::initializer_list<int> numbers) {
    std::string line = what;
    for (int n : numbers) line += " " + std::to_string(n);
    events.push_back(std::move(line));
  }
};
