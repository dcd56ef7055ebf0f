// What the SDL host redraws: the damaged rectangles it finds, and the picture
// scaled by its own code, a rectangle at a time.
#include "hosts/common/frame_damage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

using hosts::ComposedFrame;
using hosts::FrameDamage;
using hosts::Rect;

namespace {

struct Machine {
  hosts::Pixels screen{};
  hosts::Levels palette{};
  machine::PointerView pointer{};
  Machine() {
    pointer.x = 100, pointer.y = 50;
    pointer.shown = false;
    pointer.screenMask.fill(0x00FF);   // left half of the square drawn, right clear
    pointer.pointerMask.fill(0xF000);  // ...its first four columns white
    for (size_t i = 0; i < palette.size(); ++i)
      palette[i] = {uint8_t(i & 63), uint8_t((i * 7) & 63), uint8_t((i * 13) & 63)};
  }
};

std::vector<Rect> damageAfter(const std::function<void(Machine&)>& change) {
  Machine m;
  FrameDamage damage;
  damage.take(m.screen, m.palette, m.pointer);  // the first take is everything
  change(m);
  return damage.take(m.screen, m.palette, m.pointer);
}

}  // namespace

TEST(FrameDamage, FindsWhatChangedAsFewTileRectangles) {
  struct Case {
    std::string what;
    std::function<void(Machine&)> change;
    std::vector<Rect> expected;
  } cases[] = {
      {"nothing", [](Machine&) {}, {}},
      {"one pixel", [](Machine& m) { m.screen[9 * 320 + 17] = 4; }, {{16, 8, 16, 8}}},
      {"a row across two tiles", [](Machine& m) { m.screen[0 * 320 + 15] = m.screen[16] = 1; },
       {{0, 0, 32, 8}}},
      {"a column of three tile rows",
       [](Machine& m) { m.screen[0 * 320] = m.screen[8 * 320] = m.screen[16 * 320] = 1; },
       {{0, 0, 16, 24}}},
      {"two pixels far apart", [](Machine& m) { m.screen[0] = m.screen[199 * 320 + 319] = 9; },
       {{0, 0, 16, 8}, {304, 192, 16, 8}}},
      {"the pointer appears",
       [](Machine& m) { m.pointer.shown = true; },  // square 50..65 x 50..65
       {{48, 48, 32, 24}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(damageAfter(c.change), c.expected) << c.what;
  }
  // A palette entry that no pixel shows changes nothing on the screen.
  EXPECT_EQ(damageAfter([](Machine& m) { m.palette[200] = {1, 2, 3}; }), std::vector<Rect>{});
  // Only the entries that changed count: index 9 was drawn before the change.
  Machine m;
  m.screen[5 * 320 + 40] = 9;
  FrameDamage damage;
  damage.take(m.screen, m.palette, m.pointer);
  m.palette[9] = {63, 63, 63};
  EXPECT_EQ(damage.take(m.screen, m.palette, m.pointer), (std::vector<Rect>{{32, 0, 16, 8}}));
}

TEST(FrameDamage, AMovedPointerDamagesWhereItWasAndWhereItIs) {
  Machine m;
  m.pointer.shown = true;
  FrameDamage damage;
  damage.take(m.screen, m.palette, m.pointer);
  m.pointer.x = 400, m.pointer.y = 150;  // square at pixels 200..215 x 150..165
  const std::vector<Rect> rects = damage.take(m.screen, m.palette, m.pointer);
  EXPECT_EQ(rects, (std::vector<Rect>{{48, 48, 32, 24}, {192, 144, 32, 24}}));
  m.pointer.shown = false;  // hidden: only where it was
  EXPECT_EQ(damage.take(m.screen, m.palette, m.pointer), (std::vector<Rect>{{192, 144, 32, 24}}));
  damage.invalidate();
  EXPECT_EQ(damage.take(m.screen, m.palette, m.pointer), (std::vector<Rect>{{0, 0, 320, 200}}));
}

// Told the picture is as last taken, only the pointer is compared; the
// picture it remembers stays the one it last compared, so a later change
// is still found, and once.
TEST(FrameDamage, APointerOnlyTakeLeavesThePictureToTheNextTake) {
  Machine m;
  m.pointer.shown = true;
  FrameDamage damage;
  damage.take(m.screen, m.palette, m.pointer);
  m.pointer.x = 400, m.pointer.y = 150;
  EXPECT_EQ(damage.take(m.screen, m.palette, m.pointer, true),
            (std::vector<Rect>{{48, 48, 32, 24}, {192, 144, 32, 24}}));
  m.screen[0] = 7;
  EXPECT_EQ(damage.take(m.screen, m.palette, m.pointer), (std::vector<Rect>{{0, 0, 16, 8}}));
  EXPECT_EQ(damage.take(m.screen, m.palette, m.pointer), std::vector<Rect>{});
  damage.invalidate();  // after a lost surface the whole picture, told or not
  EXPECT_EQ(damage.take(m.screen, m.palette, m.pointer, true), (std::vector<Rect>{{0, 0, 320, 200}}));
}

TEST(ComposedFrame, ThePointerIsComposedAsTheDriverDrawsIt) {
  Machine m;
  m.screen.fill(1);
  m.palette[1] = {63, 0, 0};  // red: 0xFF0000
  m.pointer.shown = true;
  m.pointer.screenMask.fill(0x3FFF);   // columns 0, 1 not kept
  m.pointer.pointerMask.fill(0xA000);  // columns 0 and 2 flipped
  ComposedFrame frame;
  frame.setPalette(m.palette);
  frame.compose({0, 0, 320, 200}, m.screen, m.pointer);
  const size_t at = 50 * 320 + 50;  // the square's top-left
  EXPECT_EQ(frame.pixels()[at + 0], 0xFFFFFFu);  // black flipped: white
  EXPECT_EQ(frame.pixels()[at + 1], 0x000000u);  // black
  EXPECT_EQ(frame.pixels()[at + 2], 0x00FFFFu);  // red inverted
  EXPECT_EQ(frame.pixels()[at + 3], 0xFF0000u);  // the screen shows through
  EXPECT_EQ(frame.pixels()[at - 1], 0xFF0000u);  // outside the square
}

namespace {

struct Window {
  int w, h;
  std::vector<uint8_t> pixels;
  Window(int w_, int h_) : w(w_), h(h_), pixels(static_cast<size_t>(w_) * h_ * 4) {}
  uint32_t at(int x, int y) const {
    uint32_t v;
    std::memcpy(&v, &pixels[(static_cast<size_t>(y) * w + x) * 4], 4);
    return v;
  }
};

void randomScreen(Machine& m, unsigned seed) {
  std::mt19937 random(seed);
  for (auto& p : m.screen) p = static_cast<uint8_t>(random() % 16);
}

}  // namespace

TEST(ScaleInto, WholeMultiplesRepeatEachPixel) {
  Machine m;
  randomScreen(m, 1);
  ComposedFrame frame;
  frame.setPalette(m.palette);
  frame.compose({0, 0, 320, 200}, m.screen, m.pointer);
  Window win(960, 600);
  const Rect out = hosts::scaleInto(frame, {0, 0, 320, 200}, {0, 0, 960, 600},
                                      win.pixels.data(), 960 * 4, {});
  EXPECT_EQ(out, (Rect{0, 0, 960, 600}));
  int wrong = 0;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 960; ++x) wrong += win.at(x, y) != frame.pixels()[(y / 3) * 320 + x / 3];
  EXPECT_EQ(wrong, 0);
}

// The 4:3 picture at 960x720: 3.6 window rows a screen row. A window row is
// one screen row, or (where it straddles two) a mix of those two alone.
TEST(ScaleInto, The4To3PictureMixesOnlyTheTwoRowsARowStraddles) {
  Machine m;
  randomScreen(m, 2);
  ComposedFrame frame;
  frame.setPalette(m.palette);
  frame.compose({0, 0, 320, 200}, m.screen, m.pointer);
  Window win(960, 720);
  hosts::scaleInto(frame, {0, 0, 320, 200}, {0, 0, 960, 720}, win.pixels.data(), 960 * 4, {});
  int plainRows = 0;
  for (int y = 0; y < 720; ++y) {
    const int top = y * 200 / 720;  // the screen row the window row starts in
    bool plain = true, mixed = true;
    for (int x = 0; x < 960; ++x) {
      const uint32_t v = win.at(x, y), a = frame.pixels()[top * 320 + x / 3];
      plain = plain && v == a;
      if (top + 1 < 200) {
        const uint32_t b = frame.pixels()[(top + 1) * 320 + x / 3];
        for (int ch = 0; ch < 24; ch += 8) {
          const int lo = std::min((a >> ch) & 255, (b >> ch) & 255);
          const int hi = std::max((a >> ch) & 255, (b >> ch) & 255);
          const int c = (v >> ch) & 255;
          mixed = mixed && c >= lo && c <= hi;
        }
      }
    }
    EXPECT_TRUE(plain || mixed) << "window row " << y;
    plainRows += plain;
  }
  EXPECT_GT(plainRows, 720 / 2);  // most rows are not mixed at all
}

// Damaged rectangles are scaled one by one into the window as it stands:
// what that leaves must be what scaling the whole picture gives.
TEST(ScaleInto, ARectangleAtATimeGivesTheWholePictureExactly) {
  struct Case {
    int w, h;
    hosts::Viewport vp;
  } cases[] = {{960, 600, {0, 0, 960, 600}},
               {960, 720, {0, 0, 960, 720}},
               {1000, 700, {18, 12, 964, 676}},
               {1280, 1024, {0, 32, 1280, 960}}};
  for (const Case& c : cases) {
    Machine m;
    randomScreen(m, 3);
    ComposedFrame frame;
    frame.setPalette(m.palette);
    frame.compose({0, 0, 320, 200}, m.screen, m.pointer);
    Window parts(c.w, c.h), whole(c.w, c.h);
    hosts::scaleInto(frame, {0, 0, 320, 200}, c.vp, parts.pixels.data(), c.w * 4, {});
    const Rect changed[] = {{16, 8, 16, 8}, {0, 192, 320, 8}, {304, 0, 16, 200}, {48, 48, 32, 24}};
    randomScreen(m, 4);
    for (const Rect& r : changed) {
      frame.compose(r, m.screen, m.pointer);
      hosts::scaleInto(frame, r, c.vp, parts.pixels.data(), c.w * 4, {});
    }
    hosts::scaleInto(frame, {0, 0, 320, 200}, c.vp, whole.pixels.data(), c.w * 4, {});
    EXPECT_EQ(parts.pixels, whole.pixels) << c.w << "x" << c.h;
  }
}

TEST(ScaleInto, ChannelsGoWhereTheSurfaceWantsThem) {
  Machine m;
  m.screen.fill(1);
  m.palette[1] = {63, 32, 0};  // 0xFF8200
  ComposedFrame frame;
  frame.setPalette(m.palette);
  frame.compose({0, 0, 320, 200}, m.screen, m.pointer);
  Window win(320, 200);
  hosts::scaleInto(frame, {0, 0, 1, 1}, {0, 0, 320, 200}, win.pixels.data(), 320 * 4,
                     {0, 8, 16});  // red lowest: ABGR
  EXPECT_EQ(win.at(0, 0), 0x0082FFu);
}
