// The palette the VGA BIOS loads when it sets mode 13h.
//
// - 0..15: the sixteen CGA/EGA colours.
// - 16..31: a grey ramp.
// - 32..247: nine ramps of 24 hues (blue, magenta, red, yellow, green, cyan
//   and back) at three intensities times three saturations; each ramp walks
//   its channels through five levels, lowest to highest.
// - 248..255: black.
#include "machine/devices/devices.h"

namespace machine::detail {

namespace {

constexpr uint8_t kStandardColours[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0x2A}, {0x00, 0x2A, 0x00}, {0x00, 0x2A, 0x2A},
    {0x2A, 0x00, 0x00}, {0x2A, 0x00, 0x2A}, {0x2A, 0x15, 0x00}, {0x2A, 0x2A, 0x2A},
    {0x15, 0x15, 0x15}, {0x15, 0x15, 0x3F}, {0x15, 0x3F, 0x15}, {0x15, 0x3F, 0x3F},
    {0x3F, 0x15, 0x15}, {0x3F, 0x15, 0x3F}, {0x3F, 0x3F, 0x15}, {0x3F, 0x3F, 0x3F},
};

constexpr uint8_t kGreys[16] = {0x00, 0x05, 0x08, 0x0B, 0x0E, 0x11, 0x14, 0x18,
                                0x1C, 0x20, 0x24, 0x28, 0x2D, 0x32, 0x38, 0x3F};

// Five channel levels per ramp: high/medium/low intensity, each at high,
// medium and low saturation.
constexpr uint8_t kRampLevels[9][5] = {
    {0x00, 0x10, 0x1F, 0x2F, 0x3F}, {0x1F, 0x27, 0x2F, 0x37, 0x3F}, {0x2D, 0x31, 0x36, 0x3A, 0x3F},
    {0x00, 0x07, 0x0E, 0x15, 0x1C}, {0x0E, 0x11, 0x15, 0x18, 0x1C}, {0x14, 0x16, 0x18, 0x1A, 0x1C},
    {0x00, 0x04, 0x08, 0x0C, 0x10}, {0x08, 0x0A, 0x0C, 0x0E, 0x10}, {0x0B, 0x0C, 0x0D, 0x0F, 0x10},
};

// Which of the five levels each channel takes at each of the 24 hue steps.
constexpr int kHueSteps = 24;
constexpr uint8_t kRedStep[kHueSteps] = {0, 1, 2, 3, 4, 4, 4, 4, 4, 4, 4, 4,
                                         4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr uint8_t kGreenStep[kHueSteps] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3,
                                           4, 4, 4, 4, 4, 4, 4, 4, 4, 3, 2, 1};
constexpr uint8_t kBlueStep[kHueSteps] = {4, 4, 4, 4, 4, 3, 2, 1, 0, 0, 0, 0,
                                          0, 0, 0, 0, 0, 1, 2, 3, 4, 4, 4, 4};

constexpr int kFirstGrey = 16;
constexpr int kFirstRamp = 32;

Palette build() {
  Palette p{};
  for (int i = 0; i < 16; ++i) p[i] = {kStandardColours[i][0], kStandardColours[i][1], kStandardColours[i][2]};
  for (int i = 0; i < 16; ++i) p[kFirstGrey + i] = {kGreys[i], kGreys[i], kGreys[i]};
  for (int ramp = 0; ramp < 9; ++ramp) {
    const uint8_t* lv = kRampLevels[ramp];
    for (int h = 0; h < kHueSteps; ++h)
      p[kFirstRamp + ramp * kHueSteps + h] = {lv[kRedStep[h]], lv[kGreenStep[h]], lv[kBlueStep[h]]};
  }
  return p;  // 248..255 stay black
}

}  // namespace

const Palette& defaultPalette() {
  static const Palette table = build();
  return table;
}

}  // namespace machine::detail
