#include "shell/waits.h"

#include "platform/platform.h"

namespace {
constexpr int16_t kBlipHz = 2000, kBlipTicks = 2;
}

bool ticksReached(int32_t now, int32_t since, int32_t ticks) { return now >= since + ticks; }

bool ticksPassed(int32_t now, int32_t since, int32_t ticks) { return now > since + ticks; }

void waitTicksFrom(int32_t since, int32_t ticks) {
  while (!ticksReached(tickCount(), since, ticks)) {
  }
}

void waitTicks(int32_t ticks) { waitTicksFrom(tickCount(), ticks); }

void waitOneTick() { waitTicks(1); }

void blip() {
  speakerTone(kBlipHz, kBlipTicks);
  waitTicks(kBlipTicks);
}

void threeBlips() {
  for (int i = 0; i < 3; ++i) blip();
}
