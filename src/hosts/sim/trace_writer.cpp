#include "hosts/sim/trace_writer.h"

#include "hosts/sim/json_text.h"

namespace simhost {

namespace {
std::string n(int64_t v) { return std::to_string(v); }
std::string pair(int a, int b) { return "[" + n(a) + "," + n(b) + "]"; }
}  // namespace

TraceWriter::TraceWriter(std::FILE* file, std::function<int64_t()> now) : file_(file), now_(std::move(now)) {}

TraceWriter::~TraceWriter() { std::fclose(file_); }

// {"t":..,"ev":"..."} followed by the event's own fields.
void TraceWriter::line(const char* event, const std::string& fields) {
  std::string out = "{\"t\":" + jsonTicks(now_()) + ",\"ev\":\"" + event + "\"";
  if (!fields.empty()) out += "," + fields;
  out += "}\n";
  std::fwrite(out.data(), 1, out.size(), file_);
}

void TraceWriter::tone(int hz, int ticks) { line("tone", "\"hz\":" + n(hz) + ",\"ticks\":" + n(ticks)); }

void TraceWriter::text(int row, int col, int colour, const std::string& text) {
  line("text", "\"row\":" + n(row) + ",\"col\":" + n(col) + ",\"colour\":" + n(colour) +
                   ",\"text\":" + jsonString(text));
}

void TraceWriter::palette(int index, int r, int g, int b) {
  line("palette", "\"index\":" + n(index) + ",\"rgb\":[" + n(r) + "," + n(g) + "," + n(b) + "]");
}

void TraceWriter::paletteTable() { line("palette-table", ""); }

void TraceWriter::shape(int hotX, int hotY) { line("shape", "\"hot\":" + pair(hotX, hotY)); }

void TraceWriter::limits(int xMin, int xMax, int yMin, int yMax) {
  line("limits", "\"x\":" + pair(xMin, xMax) + ",\"y\":" + pair(yMin, yMax));
}

void TraceWriter::warp(int x, int y) { line("warp", "\"x\":" + n(x) + ",\"y\":" + n(y)); }

void TraceWriter::write(const std::string& file, int64_t offset, int64_t length) {
  line("write", "\"file\":" + jsonString(file) + ",\"offset\":" + n(offset) + ",\"length\":" + n(length));
}

void TraceWriter::mode(bool graphics) { line("mode", std::string("\"mode\":\"") + (graphics ? "graphics" : "text") + "\""); }

void TraceWriter::exit(int status) {
  line("exit", "\"status\":" + n(status));
  std::fflush(file_);
}

}  // namespace simhost
