// Private to the simulated host: the --trace recorder (JSON Lines).
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "machine/trace.h"

namespace simhost {

class TraceWriter final : public TraceSink {
 public:
  // `now` gives the virtual time in quanta (with the start tick).
  TraceWriter(std::FILE* file, std::function<int64_t()> now);
  ~TraceWriter() override;
  void tone(int hz, int ticks) override;
  void text(int row, int col, int colour, const std::string& text) override;
  void palette(int index, int r, int g, int b) override;
  void paletteTable() override;
  void shape(int hotX, int hotY) override;
  void limits(int xMin, int xMax, int yMin, int yMax) override;
  void warp(int x, int y) override;
  void write(const std::string& file, int64_t offset, int64_t length) override;
  void mode(bool graphics) override;
  void exit(int status) override;

 private:
  void line(const char* event, const std::string& fields);
  std::FILE* file_;
  std::function<int64_t()> now_;
};

}  // namespace simhost
