// The host's arithmetic on its own: picture placement, pointer units, keys,
// and the speaker's wave.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "hosts/sdl/host_mapping.h"
#include "hosts/common/speaker_wave.h"

using hosts::MousePoint;
using hosts::Viewport;

namespace {
std::string scan(int code) { return std::string(1, '\0') + static_cast<char>(code); }
}  // namespace

TEST(Picture, SitsInTheWindowAtTheLargestScaleThatFits) {
  struct Case {
    int w, h;
    bool monitorAspect;
    hosts::Viewport expected;
  } cases[] = {
      {960, 600, false, {0, 0, 960, 600}},     // the window's own size at 3x
      {1000, 700, false, {20, 50, 960, 600}},  // whole multiples only, centred
      {1920, 1080, false, {160, 40, 1600, 1000}},
      {639, 399, false, {159, 99, 320, 200}},  // just short of 2x stays at 1x
      {300, 150, false, {30, 0, 240, 150}},    // smaller than 1x: scaled down, same shape
      {960, 720, true, {0, 0, 960, 720}},      // 4:3 at 3x
      {960, 600, true, {80, 0, 800, 600}},     // 4:3 in a square-pixel window
      {1920, 1080, true, {240, 0, 1440, 1080}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hosts::fitViewport(c.w, c.h, c.monitorAspect), c.expected)
        << c.w << "x" << c.h << (c.monitorAspect ? " 4:3" : " square");
  }
}

TEST(Picture, TheWindowStartsAt3xUnlessTheDesktopIsTooSmall) {
  struct Case {
    int w, h;
    bool monitorAspect;
    int expected;
  } cases[] = {
      {1920, 1080, false, 3}, {960, 600, false, 3}, {959, 600, false, 2},
      {1024, 700, true, 2},   {1024, 768, true, 3}, {200, 100, false, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sdlhost::startScale(c.w, c.h, c.monitorAspect, 3), c.expected)
        << c.w << "x" << c.h;
  }
}

TEST(Pointer, WindowPointsBecomeMouseUnitsThroughTheViewport) {
  const hosts::Viewport window3x{0, 0, 960, 600};
  const hosts::Viewport letterboxed{160, 40, 1600, 1000};
  struct Case {
    hosts::Viewport vp;
    int wx, wy;
    hosts::MousePoint expected;
  } cases[] = {
      {window3x, 0, 0, {0, 0}},
      {window3x, 959, 599, {639, 199}},
      {window3x, 480, 300, {320, 100}},
      {window3x, 2, 3, {1, 1}},          // a unit is one and a half window pixels
      {window3x, 957, 10, {638, 3}},     // pixel column 319 gives 638 or 639
      {window3x, -40, 700, {0, 199}},    // outside the window: the nearest edge
      {letterboxed, 100, 20, {0, 0}},    // on the black bars: the nearest edge
      {letterboxed, 1760, 1040, {639, 199}},
      {letterboxed, 160 + 5, 40 + 5, {2, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hosts::windowToMouse(c.wx, c.wy, c.vp), c.expected) << c.wx << "," << c.wy;
  }
}

// A game move of the pointer is shown by warping the OS pointer; the place it
// lands on must read back as the same unit, or the pointer creeps.
TEST(Pointer, AWarpedPointerReadsBackAsTheSameUnit) {
  const hosts::Viewport viewports[] = {{0, 0, 640, 400},  {0, 0, 960, 600},   {160, 40, 1600, 1000},
                                {80, 0, 800, 600}, {0, 0, 960, 720},   {240, 0, 1440, 1080},
                                {3, 7, 1283, 803}};
  for (const hosts::Viewport& vp : viewports) {
    int wrong = 0;
    for (int mx = 0; mx < hosts::kMouseUnitsX; ++mx) {
      for (int my = 0; my < hosts::kMouseUnitsY; ++my) {
        const hosts::MousePoint w = sdlhost::mouseToWindow(mx, my, vp);
        if (hosts::windowToMouse(w.x, w.y, vp) != hosts::MousePoint{mx, my}) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0) << vp.w << "x" << vp.h << " at " << vp.x << "," << vp.y;
  }
}

// Each story is a run of the host's warps ('w') and the motion events that
// arrive ('m'), at SDL's clock in ms, and whether each event is a warp's own
// echo (dropped) or the player's move (fed to the game); 'a' asks whether an
// echo is still awaited.
TEST(Pointer, AWarpsOwnMotionIsToldFromThePlayersMoves) {
  struct Step {
    char what;
    int x, y;
    uint32_t ms;
    bool yes = false;  // for 'm' and 'a'
  };
  struct Story {
    const char* name;
    std::vector<Step> steps;
  } stories[] = {
      {"one warp, its echo, then the player moves there again",
       {{'w', 5, 5, 10}, {'a', 0, 0, 10, true}, {'m', 5, 5, 11, true}, {'a', 0, 0, 11, false},
        {'m', 5, 5, 12, false}}},
      {"a range and a start place: three warps before the window is next asked",
       {{'w', 615, 483, 10}, {'w', 615, 462, 10}, {'w', 321, 234, 10},
        {'m', 615, 483, 11, true}, {'m', 615, 462, 11, true}, {'m', 321, 234, 11, true}}},
      {"only the last echo comes: the earlier warps are done with it",
       {{'w', 1, 1, 10}, {'w', 2, 2, 10}, {'m', 2, 2, 11, true}, {'m', 1, 1, 12, false}}},
      {"the player's move made before the warp comes first",
       {{'w', 9, 9, 10}, {'m', 3, 4, 11, false}, {'m', 9, 9, 12, true}}},
      {"a warp that moved nothing sends no echo, and is given up in time",
       {{'w', 7, 7, 10}, {'a', 0, 0, 10 + sdlhost::WarpEchoes::kEchoMilliseconds, true},
        {'a', 0, 0, 10 + sdlhost::WarpEchoes::kEchoMilliseconds + 1, false},
        {'m', 7, 7, 10 + sdlhost::WarpEchoes::kEchoMilliseconds + 2, false}}},
      {"an event stamped a moment before its warp was noted",
       {{'w', 7, 7, 10}, {'m', 7, 7, 9, true}}},
      {"SDL's clock wrapping between the warp and its echo",
       {{'w', 7, 7, 0xFFFFFFF0u}, {'m', 7, 7, 0x20, true}}},
  };
  for (const Story& story : stories) {
    sdlhost::WarpEchoes echoes;
    for (size_t i = 0; i < story.steps.size(); ++i) {
      const Step& s = story.steps[i];
      if (s.what == 'w')
        echoes.warped({s.x, s.y}, s.ms);
      else if (s.what == 'm')
        EXPECT_EQ(echoes.isEcho({s.x, s.y}, s.ms), s.yes) << story.name << ", step " << i;
      else
        EXPECT_EQ(echoes.awaiting(s.ms), s.yes) << story.name << ", step " << i;
    }
  }
}

TEST(Keys, TypedTextArrivesAsCodePage437Characters) {
  struct Case {
    const char* utf8;
    std::vector<std::string> expected;
  } cases[] = {
      {"a", {"a"}},
      {"Z", {"Z"}},
      {"~", {"~"}},
      {"ab", {"a", "b"}},          // a composed text is several keys
      {"\xC3\xA9", {"\x82"}},      // é
      {"\xC3\x9C", {"\x9A"}},      // Ü
      {"\xC2\xA3", {"\x9C"}},      // £
      {"\xC3\x9F", {"\xE1"}},      // ß
      {"\xC2\xB0", {"\xF8"}},      // °
      {"\xE2\x82\xAC", {}},        // € has no place in code page 437
      {"\xC3\x98", {}},            // nor has Ø
      {"\xE6\x97\xA5x", {"x"}},    // a character without one is dropped, the rest kept
      {"\xFF" "a", {"a"}},         // a malformed byte is skipped
      {"\xC3", {}},                // a sequence cut short at the end
      {"\x7F", {}},                // delete is no character
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hosts::keysFromText(c.utf8), c.expected) << c.utf8;
  }
}

TEST(Keys, KeysWithoutACharacterSendTheirPcCodes) {
  struct Case {
    SDL_Keycode key;
    bool numLock;
    std::string expected;
  } cases[] = {
      {SDLK_ESCAPE, false, "\x1B"},
      {SDLK_RETURN, false, "\r"},
      {SDLK_KP_ENTER, true, "\r"},
      {SDLK_BACKSPACE, false, "\b"},
      {SDLK_TAB, false, "\t"},
      {SDLK_UP, false, scan(72)},
      {SDLK_DOWN, false, scan(80)},
      {SDLK_LEFT, false, scan(75)},
      {SDLK_RIGHT, false, scan(77)},
      {SDLK_HOME, false, scan(71)},
      {SDLK_END, false, scan(79)},
      {SDLK_PAGEUP, false, scan(73)},
      {SDLK_PAGEDOWN, false, scan(81)},
      {SDLK_INSERT, false, scan(82)},
      {SDLK_DELETE, false, scan(83)},
      {SDLK_F1, false, scan(59)},
      {SDLK_F9, false, scan(67)},
      {SDLK_KP_8, false, scan(72)},  // the keypad without NumLock is the cursor block
      {SDLK_KP_3, false, scan(81)},
      {SDLK_KP_PERIOD, false, scan(83)},
      {SDLK_KP_8, true, ""},         // with NumLock the digit comes as typed text
      {SDLK_a, false, ""},           // so do letters
      {SDLK_SPACE, false, ""},
      {SDLK_LSHIFT, false, ""},      // a modifier alone sends nothing
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sdlhost::keyFromKeyDown(c.key, c.numLock), c.expected) << "keycode " << c.key;
  }
}

TEST(Speaker, SoundsASquareWaveAtTheToneFrequency) {
  constexpr int kRate = 48000;
  for (int hz : {37, 440, 1000, 2000, 2400}) {
    hosts::SpeakerWave wave;
    std::vector<float> out(kRate);  // one second
    wave.render(out.data(), out.size(), hz, kRate);
    int flips = 0, loud = 0;
    for (size_t i = 1; i < out.size(); ++i) {
      if ((out[i - 1] < 0) != (out[i] < 0)) ++flips;
      EXPECT_LE(std::fabs(out[i]), hosts::SpeakerWave::kLevel);
      if (std::fabs(out[i]) == hosts::SpeakerWave::kLevel) ++loud;
    }
    EXPECT_NEAR(flips, 2 * hz, 2) << hz << " Hz";
    // Square: the samples sit at full level except on the short edges.
    EXPECT_GT(loud, kRate * 0.6) << hz << " Hz";
  }
}

// The wave's own flips are steep (band-limited steps); starting and stopping
// add no step of their own: the tone fades in and out.
TEST(Speaker, StartsAndStopsWithoutAJump) {
  hosts::SpeakerWave wave;
  constexpr int kRate = 48000;
  const int fade = static_cast<int>(hosts::SpeakerWave::kFadeSeconds * kRate);
  std::vector<float> out(2000);
  wave.render(out.data(), 1000, 1000, kRate);
  wave.render(out.data() + 1000, 1000, 0, kRate);  // the tone ends
  auto largestStep = [&](int from, int to) {
    float largest = 0.0f;
    for (int i = std::max(from, 1); i < to; ++i)
      largest = std::max(largest, std::fabs(out[i] - out[i - 1]));
    return largest;
  };
  const float flip = largestStep(2 * fade, 1000);  // a flip at full level
  EXPECT_LE(std::fabs(out[0]), hosts::SpeakerWave::kLevel / fade + 1e-6f);
  EXPECT_LE(largestStep(0, fade), flip);
  EXPECT_LE(largestStep(1000, 1000 + fade + 1), flip);
  EXPECT_FLOAT_EQ(out.back(), 0.0f);  // silence after the tone
  EXPECT_FLOAT_EQ(out[1000 + fade + 1], 0.0f);
}
