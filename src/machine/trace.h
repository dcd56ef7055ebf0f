// Optional recorder of what the machine did (tones, texts, palette changes,
// pointer changes, data-file writes, mode changes, exit). The headless runner
// installs one; without it every call here costs one pointer test.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class TraceSink {
 public:
  virtual ~TraceSink() = default;
  virtual void tone(int hz, int ticks) = 0;
  virtual void text(int row, int col, int colour, const std::string& text) = 0;
  virtual void palette(int index, int r, int g, int b) = 0;
  virtual void paletteTable() = 0;
  virtual void shape(int hotX, int hotY) = 0;
  virtual void limits(int xMin, int xMax, int yMin, int yMax) = 0;
  virtual void warp(int x, int y) = 0;
  virtual void write(const std::string& file, int64_t offset, int64_t length) = 0;
  virtual void mode(bool graphics) = 0;
  virtual void exit(int status) = 0;
};

TraceSink* traceSink();  // nullptr when nothing records
void setTraceSink(TraceSink* sink);
