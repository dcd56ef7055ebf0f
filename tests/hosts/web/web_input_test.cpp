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

namespace {

using webhost::KeyPointer;

// One key to a fresh keyboard pointer that is on.
KeyPointer::Action onePointerKey(const KeyPointer::Key& k) {
  KeyPointer p;
  return p.key(k, true);
}

}  // namespace

TEST(WebKeyPointer, MovesAndPressesOnlyWithKeysTheGameNeverReads) {
  struct Case {
    KeyPointer::Key key;
    bool taken;
    int dx, dy, button;
  };
  KeyPointer::Key shifted{"ArrowRight"};
  shifted.shift = true;
  KeyPointer::Key withCtrl{"ArrowLeft"};
  withCtrl.ctrl = true;
  KeyPointer::Key withMeta{"Delete"};
  withMeta.meta = true;
  KeyPointer::Key arrowUp{"ArrowUp"};
  arrowUp.down = false;
  const Case cases[] = {
      // 4 pixels: 8 mouse units across, 4 rows down.
      {{"ArrowLeft"}, true, -8, 0, 0},
      {{"ArrowRight"}, true, 8, 0, 0},
      {{"ArrowUp"}, true, 0, -4, 0},
      {{"ArrowDown"}, true, 0, 4, 0},
      {{"Home"}, true, -8, -4, 0},
      {{"PageUp"}, true, 8, -4, 0},
      {{"End"}, true, -8, 4, 0},
      {{"PageDown"}, true, 8, 4, 0},
      {shifted, true, 2, 0, 0},  // one pixel
      {arrowUp, true, 0, 0, 0},  // its release is the pointer's too
      {{"Insert"}, true, 0, 0, 1},
      {{"Delete"}, true, 0, 0, 1},
      {{"Clear"}, true, 0, 0, 1},  // the keypad's 5 without NumLock
      // What the game reads (a name, its prompts) is the game's.
      {{"a"}, false, 0, 0, 0},
      {{"7"}, false, 0, 0, 0},
      {{" "}, false, 0, 0, 0},
      {{"Enter"}, false, 0, 0, 0},
      {{"Backspace"}, false, 0, 0, 0},
      {{"Escape"}, false, 0, 0, 0},
      {{"Tab"}, false, 0, 0, 0},
      {{"F10"}, false, 0, 0, 0},
      // With Ctrl, Alt or Meta the browser's.
      {withCtrl, false, 0, 0, 0},
      {withMeta, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const KeyPointer::Action a = onePointerKey(c.key);
    EXPECT_EQ(a.taken, c.taken) << c.key.domKey;
    EXPECT_EQ(a.dx, c.dx) << c.key.domKey;
    EXPECT_EQ(a.dy, c.dy) << c.key.domKey;
    EXPECT_EQ(a.button, c.button) << c.key.domKey;
  }
}

TEST(WebKeyPointer, HeldArrowSpeedsUpAndHeldPressHoldsTheButton) {
  KeyPointer p;
  KeyPointer::Key held{"ArrowRight"};
  EXPECT_EQ(p.key(held, true).dx, 8);
  held.repeat = true;
  std::vector<int> steps;
  for (int i = 0; i < 10; i++) steps.push_back(p.key(held, true).dx);
  EXPECT_EQ(steps, (std::vector<int>{8, 8, 8, 8, 8, 8, 8, 16, 16, 16}));
  held.repeat = false;
  EXPECT_EQ(p.key(held, true).dx, 8) << "a new press starts slow again";

  // Pressed once however long it is held; let go with its key, also when
  // the pointer keys went off meanwhile.
  KeyPointer::Key press{"Delete"};
  EXPECT_EQ(p.key(press, true).button, 1);
  press.repeat = true;
  EXPECT_EQ(p.key(press, true).button, 0);
  press.repeat = false;
  EXPECT_EQ(p.key(press, true).button, 0) << "a second press while it holds";
  press.down = false;
  const KeyPointer::Action up = p.key(press, false);
  EXPECT_TRUE(up.taken);
  EXPECT_EQ(up.button, -1);
  EXPECT_FALSE(p.key(press, false).taken) << "nothing held: off, the key is the game's";

  // Off, nothing is the pointer's.
  EXPECT_FALSE(p.key({"ArrowLeft"}, false).taken);
  EXPECT_FALSE(p.key({"Insert"}, false).taken);
  // Let go otherwise (the page lost the focus): the next press presses.
  EXPECT_EQ(p.key({"Insert"}, true).button, 1);
  p.letGo();
  EXPECT_EQ(p.key({"Insert"}, true).button, 1);
}
