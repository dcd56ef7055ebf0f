// Placeholders until the platform layer lands; delete each as it is built.
#include "platform/backend.h"
#include "platform/platform.h"
#include "platform/trace.h"
#include "shell/shell.h"

namespace {
class NullBackend final : public Backend {
 public:
  bool hasMouse() override { return false; }
  void poll() override {}
  int32_t ticks() override { return t_++; }
  double preciseTicks() override { return t_; }
  void tone(int, int) override {}
 private:
  int32_t t_ = 0;
};
NullBackend nullBackend;
Backend* current = &nullBackend;
TraceSink* sink = nullptr;
}  // namespace

Backend& backend() { return *current; }
void setBackend(Backend* b) { current = b ? b : &nullBackend; }
TraceSink* traceSink() { return sink; }
void setTraceSink(TraceSink* s) { sink = s; }

int16_t mouseReset() { return backend().hasMouse() ? -1 : 0; }
void mouseState(int16_t& x, int16_t& y, int16_t& b) { x = y = b = 0; }
void mousePresses(int16_t, int16_t& d, int16_t& c, int16_t& x, int16_t& y) { d = c = x = y = 0; }
void mouseShow() {}
void mouseHide() {}
void mouseSetPosition(int16_t, int16_t) {}
void mouseLimitX(int16_t, int16_t) {}
void mouseLimitY(int16_t, int16_t) {}
void mouseSetShape(int16_t, int16_t, const std::string&) {}
std::string readKey() { return "x"; }
int32_t tickCount() { return backend().ticks(); }
void speakerTone(int16_t, int16_t) {}
void seedRandom(int32_t) {}
float randomUnit() { return 0.5f; }
void enterGraphicsMode() {}
void leaveGraphicsMode() {}
void drawLine(int16_t, int16_t, int16_t, int16_t, int16_t) {}
void drawBox(int16_t, int16_t, int16_t, int16_t, int16_t) {}
void fillBox(int16_t, int16_t, int16_t, int16_t, int16_t) {}
void setPixel(int16_t, int16_t, int16_t) {}
int16_t readPixel(int16_t, int16_t) { return 0; }
void drawCircle(int16_t, int16_t, float, int16_t) {}
void saveBlock(int16_t, int16_t, int16_t, int16_t, std::span<uint8_t>) {}
void putBlock(int16_t, int16_t, std::span<const uint8_t>) {}
void setPaletteEntry(int16_t, int16_t, int16_t, int16_t) {}
void setPalette(std::span<const int32_t, 256>) {}
void drawText(int16_t, int16_t, const std::string&, int16_t) {}
int16_t bitIsSet(std::span<const uint8_t>, int32_t) { return 0; }
void setHandPointer() {}
void setLensPointer() {}
