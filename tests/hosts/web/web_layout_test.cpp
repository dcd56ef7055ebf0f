// Where the page puts the picture, in device pixels.
#include "hosts/web/web_layout.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  int w, h;
  bool monitorAspect;
  hosts::Viewport want;
  bool fractional;
};

TEST(WebLayout, WholeMultiplesWhereTheyFillTheScreenAndTheRoomThereIsWhereNot) {
  const Case cases[] = {
      {2532, 1170, false, {466, 85, 1600, 1000}, false},  // a phone sideways at 3 device pixels a CSS pixel: 5x
      {1170, 2400, false, {105, 900, 960, 600}, false},   // upright: 3x (82% of its width)
      {960, 600, false, {0, 0, 960, 600}, false},         // exactly 3x
      {1279, 800, false, {0, 0, 1279, 799}, true},        // 3x fills 75% of the width: the room there is
      {1280, 800, false, {0, 0, 1280, 800}, false},       // 4x
      {500, 380, false, {0, 34, 500, 312}, true},         // 1x would fill 64%
      {200, 100, false, {20, 0, 160, 100}, true},         // smaller than the screen
      {1000, 700, true, {33, 0, 933, 699}, true},         // 4:3 as in the window
  };
  for (const Case& c : cases) {
    const webhost::PageLayout got = webhost::pageLayout(c.w, c.h, c.monitorAspect);
    EXPECT_EQ(got.device, c.want) << c.w << "x" << c.h << ": " << got.device.x << "," << got.device.y << " "
                                  << got.device.w << "x" << got.device.h;
    EXPECT_EQ(got.fractional, c.fractional) << c.w << "x" << c.h;
  }
}

}  // namespace
