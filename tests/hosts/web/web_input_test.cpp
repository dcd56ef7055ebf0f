// The browser host's input arithmetic: DOM keys as the game's key texts,
// and the pointer moved by relative motion.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/web/web_input.h"

namespace {

using webhost::MousePoint;
using webhost::RelativePointer;
using webhost::Viewport;

std::string ext(int scan) { return std::string(1, '\0') + static_cast<char>(scan); }

TEST(WebKeys, DomKeysBecomeTheGamesKeyTexts) {
  struct Case {
    const char* key;
    bool ctrl, alt, meta;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"Escape", false, false, false, {"\x1b"}},
      {"Enter", false, false, false, {"\r"}},
      {"Backspace", false, false, false, {"\b"}},
      {"ArrowUp", false, false, false, {ext(72)}},
      {"PageDown", false, false, false, {ext(81)}},
      {"F1", false, false, false, {ext(59)}},
      {"F10", false, false, false, {ext(68)}},
      {"y", false, false, false, {"y"}},
      {"Y", false, false, false, {"Y"}},
      {" ", false, false, false, {" "}},
      {"\xC3\xA9", false, false, false, {"\x82"}},  // e acute, code page 437's 0x82
      {"\xE2\x82\xAC", false, false, false, {}},    // the euro sign: not in code page 437
      // Keys that type nothing, and keys the browser keeps.
      {"Shift", false, false, false, {}},
      {"Dead", false, false, false, {}},
      {"F11", false, false, false, {}},
      {"r", true, false, false, {}},
      {"a", false, true, false, {}},
      {"c", false, false, true, {}},
      {"", false, false, false, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(webhost::keysFromDomKey(c.key, c.ctrl, c.alt, c.meta), c.expected) << c.key;
  }
}

TEST(WebPointer, EnteringStartsWhereTheCursorPoints) {
  RelativePointer p;
  EXPECT_FALSE(p.entered());
  const Viewport vp{0, 0, 960, 600};
  EXPECT_EQ(p.enter(0, 0, vp), (MousePoint{0, 0}));
  EXPECT_TRUE(p.entered());
  EXPECT_EQ(p.enter(959, 599, vp), (MousePoint{639, 199}));
  EXPECT_EQ(p.enter(480, 300, vp), (MousePoint{320, 100}));
  p.leave();
  EXPECT_FALSE(p.entered());
}

// At 3x a canvas pixel is two thirds of a mouse unit across and a third of
// a row down: slow motion must add up, not round away.
TEST(WebPointer, SlowMotionAddsUp) {
  RelativePointer p;
  const Viewport vp{0, 0, 960, 600};
  p.enter(480, 300, vp);
  MousePoint m{};
  for (int i = 0; i < 3; ++i) m = p.move(1, 1, vp);
  EXPECT_EQ(m, (MousePoint{322, 101}));
  for (int i = 0; i < 3; ++i) m = p.move(-1, -1, vp);
  EXPECT_EQ(m, (MousePoint{320, 100}));
}

// Pushed past the edge, the pointer waits there: moving back starts at once.
TEST(WebPointer, HeldAtTheEdgeMovingBackStartsAtOnce) {
  RelativePointer p;
  const Viewport vp{0, 0, 320, 200};
  p.enter(10, 10, vp);
  EXPECT_EQ(p.move(-500, -500, vp), (MousePoint{0, 0}));
  EXPECT_EQ(p.move(1, 1, vp), (MousePoint{2, 1}));
  EXPECT_EQ(p.move(5000, 5000, vp), (MousePoint{639, 199}));
  EXPECT_EQ(p.move(-1, -1, vp), (MousePoint{637, 198}));
}

// The driver confined or warped the pointer (a range, the CAM pull): the
// next motion starts from the driver's place.
TEST(WebPointer, MotionGoesOnFromTheDriversPlace) {
  RelativePointer p;
  const Viewport vp{0, 0, 320, 200};
  p.enter(100, 100, vp);
  p.follow(410, 154);
  EXPECT_EQ(p.move(1, 1, vp), (MousePoint{412, 155}));
  // Following the place it is already at keeps the fraction of a unit.
  const Viewport big{0, 0, 1280, 800};
  p.enter(0, 0, big);
  p.move(1, 0, big);  // half a unit
  p.follow(0, 0);
  EXPECT_EQ(p.move(1, 0, big), (MousePoint{1, 0}));
}

}  // namespace
