// A trace sink that keeps what the machine did in memory, for tests that
// check tones, texts and palette changes in the order they happened.
//
//   RecordingTrace trace;            // installs itself, removes itself at scope end
//   ... run game code ...
//   EXPECT_EQ(trace.toneList(), (std::vector<Tone>{{1200, 2}, {1800, 1}}));
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/trace.h"

struct TracedTone {
  int hz, ticks;
  bool operator==(const TracedTone&) const = default;
};

struct TracedText {
  int row, column, colour;
  std::string text;
  bool operator==(const TracedText&) const = default;
};

struct TracedPalette {
  int index, red, green, blue;
  bool operator==(const TracedPalette&) const = default;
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

class RecordingTrace final : public TraceSink {
 public:
  RecordingTrace() : previous_(traceSink()) { setTraceSink(this); }
  ~RecordingTrace() override { setTraceSink(previous_); }
  RecordingTrace(const RecordingTrace&) = delete;
  RecordingTrace& operator=(const RecordingTrace&) = delete;

  std::vector<TracedTone> tones;
  std::vector<TracedText> texts;
  std::vector<TracedPalette> palettes;
  std::vector<std::pair<int, int>> warps;
  // Called after a tone or a palette entry is recorded (e.g. to look at the
  // screen at that moment).
  std::function<void(const TracedTone&)> onTone;
  std::function<void(const TracedPalette&)> onPalette;

  void clear() {
    tones.clear();
    texts.clear();
    palettes.clear();
    warps.clear();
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

  void tone(int hz, int ticks) override {
    tones.push_back({hz, ticks});
    if (onTone) onTone(tones.back());
  }
  void text(int row, int col, int colour, const std::string& text) override {
    texts.push_back({row, col, colour, text});
  }
  void palette(int index, int r, int g, int b) override {
    palettes.push_back({index, r, g, b});
    if (onPalette) onPalette(palettes.back());
  }
  void paletteTable() override {}
  void shape(int, int) override {}
  void limits(int, int, int, int) override {}
  void warp(int x, int y) override { warps.emplace_back(x, y); }
  void write(const std::string&, int64_t, int64_t) override {}
  void mode(bool) override {}
  void exit(int) override {}

 private:
  TraceSink* previous_;
};
