// The real SDL host under SDL's dummy video and audio drivers: what it shows,
// how it reads the pointer and the keys, how long its tones last, and how a
// closed window ends the game.
#include <SDL.h>
#include <gtest/gtest.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "machine/host.h"
#include "machine/platform.h"
#include "hosts/sdl/sdl_host.h"
#include "hosts/sim/sim_session.h"
#include "game/shell/game_state.h"
#include "game/shell/shell.h"
#include "hosts/sdl/x11_geometry.h"
#include "support/fixtures.h"
#include "support/host_kit.h"

namespace fs = std::filesystem;

namespace {

std::string scan(int code) { return std::string(1, '\0') + static_cast<char>(code); }

// The tests run under SDL's dummy video driver; the run under a private X
// server (tests/e2e) sets SNAPHIT_TEST_VIDEO=x11 for the window-mode tests.
const char* videoDriver() {
  const char* asked = std::getenv("SNAPHIT_TEST_VIDEO");
  return asked != nullptr && *asked != '\0' ? asked : "dummy";
}
bool realWindowSystem() { return std::strcmp(videoDriver(), "dummy") != 0; }

class SdlWindow : public ::testing::Test {
 protected:
  void SetUp() override { start({}); }
  void TearDown() override { stop(); }

  // Stood up as the runner stands the game up (SimSession), with the SDL
  // host in front, made once the machine is fresh.
  void start(const SdlHostOptions& options, const char* audioDriver = "dummy") {
    setenv("SDL_VIDEODRIVER", videoDriver(), 1);
    setenv("SDL_AUDIODRIVER", audioDriver, 1);
    SimOptions inFront;
    inFront.front = [this, options](Host&) -> Host& {
      host = std::make_unique<SdlHost>(options);
      return *host;
    };
    session.emplace("", inFront);
    enterGraphicsMode();
    ASSERT_EQ(mouseReset(), -1);
  }
  void stop() {
    session.reset();
    host.reset();
  }
  void restart(const SdlHostOptions& options, const char* audioDriver = "dummy") {
    stop();
    start(options, audioDriver);
  }

  // Polls until the host has shown the screen as it is now (the frame
  // limiter may hold a change back for up to a display frame).
  void showNow() {
    const uint64_t before = host->presentCount();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (host->presentCount() == before && std::chrono::steady_clock::now() < deadline)
      host->poll();
    ASSERT_GT(host->presentCount(), before) << "nothing was presented";
  }

  // The window's pixels as last presented, RGB.
  std::vector<uint8_t> windowPixels(int& w, int& h) { return host->shownPixels(w, h); }

  void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  void moveTo(int wx, int wy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(host->window());
    e.motion.x = wx, e.motion.y = wy;
    push(e);
  }
  void button(Uint8 which, bool down, int wx, int wy) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = SDL_GetWindowID(host->window());
    e.button.button = which;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = wx, e.button.y = wy;
    push(e);
  }
  void keyDown(SDL_Keycode key, Uint16 mod = KMOD_NONE, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = SDL_GetWindowID(host->window());
    e.key.state = SDL_PRESSED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    e.key.keysym.mod = mod;
    push(e);
  }
  void type(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = SDL_GetWindowID(host->window());
    SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
    push(e);
  }
  void windowEvent(Uint8 which) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(host->window());
    e.window.event = which;
    push(e);
  }
  // The status a poll ended the program with, or -1 when it did not.
  int exitStatusOfPoll() {
    try {
      host->poll();
    } catch (const ProgramExit& e) {
      return e.status;
    }
    return -1;
  }

  // Waits for the next tick to begin and returns its number, so that what
  // follows has almost the whole tick before the next boundary.
  int32_t freshTick() {
    const int32_t now = host->ticks();
    while (host->ticks() == now) host->poll();
    return host->ticks();
  }

  // Timing on a shared machine: the test thread may lose the processor for a
  // tick or more at any moment, which only ever makes a try late. A check of
  // time passes when one of `tries` tries passes; `attempt` returns "" for a
  // pass, else what went wrong, and every try's message is shown on failure.
  template <class Attempt>
  void bestOf(int tries, Attempt attempt) {
    std::string said;
    for (int i = 0; i < tries; ++i) {
      const std::string why = attempt();
      if (why.empty()) return;
      said += "\n  try " + std::to_string(i + 1) + ": " + why;
    }
    ADD_FAILURE() << "no try passed:" << said;
  }

  std::vector<std::string> keysWaiting() {
    std::vector<std::string> keys;
    for (std::string k = readKey(); !k.empty(); k = readKey()) keys.push_back(k);
    return keys;
  }

  struct MouseRead {
    int x, y, buttons;
  };
  MouseRead readMouse() {
    int16_t x, y, b;
    mouseState(x, y, b);
    return {x, y, b};
  }

  std::unique_ptr<SdlHost> host;
  std::optional<SimSession> session;
};

}  // namespace

// --- the window and what it shows ---------------------------------------------

TEST_F(SdlWindow, OpensA3xWindowTitledSnapHit) {
  EXPECT_STREQ(SDL_GetWindowTitle(host->window()), "Snap-Hit");
  int w, h;
  SDL_GetWindowSize(host->window(), &w, &h);
  EXPECT_EQ(w, 960);
  EXPECT_EQ(h, 600);
  EXPECT_TRUE(host->hasMouse());
}

TEST_F(SdlWindow, ShowsWhatTheGameDrewPixelForPixelAtThreeTimesTheSize) {
  fillBox(10, 20, 60, 40, 4);
  drawText(100, 5, "Snap-Hit \xC9\xCD", 14);  // box-drawing characters too
  setPaletteEntry(200, 63, 32, 0);
  setPixel(319, 199, 200);
  showNow();
  std::array<uint8_t, 320 * 200 * 3> expected{};
  machine::composeView(expected, true);
  int w, h;
  const std::vector<uint8_t> shown = windowPixels(w, h);
  ASSERT_EQ(w, 960);
  ASSERT_EQ(h, 600);
  int wrong = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const size_t s = (static_cast<size_t>(y / 3) * 320 + x / 3) * 3;
      const size_t d = (static_cast<size_t>(y) * w + x) * 3;
      if (shown[d] != expected[s] || shown[d + 1] != expected[s + 1] ||
          shown[d + 2] != expected[s + 2])
        ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);
  // The red box of the default palette (entry 4) is where it was drawn.
  const size_t inBox = (static_cast<size_t>(30 * 3 + 1) * w + 30 * 3 + 1) * 3;
  EXPECT_EQ(shown[inBox], 170);
  EXPECT_EQ(shown[inBox + 1], 0);
}

TEST_F(SdlWindow, APaletteChangeAloneIsShown) {
  fillBox(0, 0, 319, 199, 14);
  showNow();
  setPaletteEntry(14, 0, 63, 0);
  showNow();
  int w, h;
  const std::vector<uint8_t> shown = windowPixels(w, h);
  const size_t mid = (static_cast<size_t>(h / 2) * w + w / 2) * 3;
  EXPECT_EQ(shown[mid], 0);
  EXPECT_EQ(shown[mid + 1], 255);
  EXPECT_EQ(shown[mid + 2], 0);
}

TEST_F(SdlWindow, ThePictureComesBackAfterTheRendererLostItsTextures) {
  fillBox(0, 0, 319, 199, 1);
  showNow();
  SDL_Event e{};
  e.type = SDL_RENDER_DEVICE_RESET;
  push(e);
  fillBox(0, 0, 319, 199, 14);
  showNow();
  int w, h;
  const std::vector<uint8_t> shown = windowPixels(w, h);
  EXPECT_EQ(shown[(static_cast<size_t>(h / 2) * w + w / 2) * 3], 255);  // yellow's red
}

// The game hides the pointer around every drawing; a frame caught between
// the hide and the show would blink the pointer out for a whole frame each
// time the game draws (every time-track step, every highlight).
TEST_F(SdlWindow, ThePointerDoesNotBlinkOutWhileTheGameDrawsUnderIt) {
  fillBox(0, 0, 319, 199, 1);
  mouseSetPosition(320, 100);  // the reset's arrow, tip at pixel 160,100
  mouseShow();
  showNow();
  int w, h;
  // A white pixel of the arrow, one row and one column in from its tip.
  const size_t arrow = (static_cast<size_t>(101 * 3 + 1) * 960 + 161 * 3 + 1) * 3;
  ASSERT_EQ(windowPixels(w, h)[arrow], 255);
  for (int step = 0; step < 5; ++step) {
    // Idle for longer than a frame, so the next change may be shown at once.
    const auto idle = std::chrono::steady_clock::now() + std::chrono::milliseconds(40);
    while (std::chrono::steady_clock::now() < idle) host->poll();
    mouseHide();
    fillBox(0, 0, 9, 9, static_cast<int16_t>(2 + step));
    mouseShow();
    EXPECT_EQ(windowPixels(w, h)[arrow], 255) << "step " << step;
  }
  showNow();
  const std::vector<uint8_t> last = windowPixels(w, h);
  EXPECT_EQ(last[0], 170);  // the last box, entry 6: brown
  EXPECT_EQ(last[1], 85);
  EXPECT_EQ(last[arrow], 255);
}

TEST_F(SdlWindow, AScreenDrawnWithThePointerHiddenIsShownWithinAFrame) {
  mouseShow();
  showNow();
  mouseHide();
  fillBox(0, 0, 319, 199, 4);
  showNow();  // fails when nothing is presented within a second
  int w, h;
  EXPECT_EQ(windowPixels(w, h)[0], 170);
}

// A marker step is two fills with platform calls between them: the window
// shows the step once, whole, never the half-drawn marker.
TEST_F(SdlWindow, ADrawingBurstIsShownOnceAndWhole) {
  fillBox(0, 0, 319, 199, 1);
  showNow();
  for (int step = 0; step < 4; ++step) {
    const auto idle = std::chrono::steady_clock::now() + std::chrono::milliseconds(40);
    while (std::chrono::steady_clock::now() < idle) host->poll();
    const uint64_t before = host->presentCount();
    const int16_t row = static_cast<int16_t>(10 + step);
    fillBox(10, row, 20, row, 1);                     // the marker's top row rubbed out...
    (void)readPixel(10, static_cast<int16_t>(row + 9));  // ...the game looks below it...
    fillBox(10, static_cast<int16_t>(row + 8), 20, static_cast<int16_t>(row + 8), 14);  // ...and draws
    EXPECT_EQ(host->presentCount(), before) << "shown half-drawn at step " << step;
    showNow();
    EXPECT_EQ(host->presentCount(), before + 1) << "step " << step;
    int w, h;
    const std::vector<uint8_t> shown = windowPixels(w, h);
    EXPECT_EQ(shown[(static_cast<size_t>((row + 8) * 3) * w + 15 * 3) * 3], 255) << step;
  }
}

// The play loop reads the clock twice a pass and its time step, due every
// second tick, sounds a one-tick tone and draws. However the host sleeps,
// the step comes every second tick, as on a host that never sleeps.
TEST_F(SdlWindow, TheTimeStepKeepsItsPaceWhileTheHostSleeps) {
  const uint64_t sleepsBefore = host->sleepCount();
  bestOf(3, [&]() -> std::string {
    const int32_t first = freshTick();
    int32_t lastStep = first, lastDials = first;
    std::vector<int32_t> steps;
    int16_t x, y, b, down, count;
    while (steps.size() < 12) {
      if (tickCount() > lastDials + 8) {
        lastDials = tickCount();
        fillBox(300, 0, 310, 5, static_cast<int16_t>(lastDials & 7));
      } else if (tickCount() > lastStep + 1) {
        lastStep = tickCount();
        steps.push_back(lastStep);
        speakerTone(5000, 1);
        fillBox(10, 10, 20, 10, 1);
        fillBox(10, 18, 20, 18, 14);
      } else {
        mouseState(x, y, b);
        mousePresses(1, down, count, x, y);
        (void)readKey();
      }
    }
    for (size_t i = 1; i < steps.size(); ++i)
      if (steps[i] - steps[i - 1] != 2) return "steps at ticks " + ::testing::PrintToString(steps);
    return "";
  });
  EXPECT_GT(host->sleepCount(), sleepsBefore);  // and it did sleep
}

// Asleep in a wait, the host wakes at once for the player: a key pushed from
// another thread is read long before the next tick boundary would come.
TEST_F(SdlWindow, AWaitingGameWakesAtOnceForInput) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0);
  bestOf(10, [&]() -> std::string {
    freshTick();
    const uint64_t sleepsBefore = host->sleepCount();
    std::atomic<uint64_t> pushedAt{0};
    const SDL_TimerID timer = SDL_AddTimer(
        20,
        [](Uint32, void* at) -> Uint32 {
          SDL_Event e{};
          e.type = SDL_TEXTINPUT;
          SDL_strlcpy(e.text.text, "k", sizeof e.text.text);
          static_cast<std::atomic<uint64_t>*>(at)->store(SDL_GetPerformanceCounter());
          SDL_PushEvent(&e);
          return 0;
        },
        &pushedAt);
    while (readKey().empty()) (void)tickCount();
    const double ms = double(SDL_GetPerformanceCounter() - pushedAt.load()) * 1000.0 /
                      double(SDL_GetPerformanceFrequency());
    SDL_RemoveTimer(timer);
    if (host->sleepCount() == sleepsBefore) return "the host never slept while it waited";
    if (ms >= 10) return "the key was read " + std::to_string(ms) + " ms after it came";
    return "";
  });
}

// A game waiting for a click, the pointer moved: the host draws it, the game
// gets its eight quiet calls to look at the new place, and the host sleeps
// again. A key or a press would let the game run on for a moment first;
// a move alone, fifty times a second, would make that moment most of what a
// moving pointer costs.
TEST_F(SdlWindow, APointerMoveWakesAWaitingGameForItsQuietCallsOnly) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0);
  moveTo(300, 300);
  int16_t x, y, down, count;
  const auto settle = std::chrono::steady_clock::now() + std::chrono::milliseconds(60);
  while (std::chrono::steady_clock::now() < settle) mousePresses(1, down, count, x, y);
  const SDL_TimerID timer = SDL_AddTimer(
      20,
      [](Uint32, void* window) -> Uint32 {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(window));
        e.motion.x = 600, e.motion.y = 300;
        SDL_PushEvent(&e);
        return 0;
      },
      host->window());
  uint64_t movedAt = 0, sleepsThen = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (std::chrono::steady_clock::now() < deadline) {
    mousePresses(1, down, count, x, y);  // one platform call, no clock read
    if (movedAt == 0 && machine::pointer().x == 400) {
      movedAt = host->pollCount();
      sleepsThen = host->sleepCount();
    } else if (movedAt != 0 && host->sleepCount() > sleepsThen) {
      break;
    }
  }
  SDL_RemoveTimer(timer);
  ASSERT_NE(movedAt, 0u) << "the move never reached the game";
  ASSERT_GT(host->sleepCount(), sleepsThen) << "the host never slept again";
  EXPECT_LE(host->pollCount() - movedAt, 8u);
}

TEST_F(SdlWindow, PresentsAtMostOnceADisplayFrame) {
  showNow();
  const uint64_t before = host->presentCount();
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 200; ++i) setPixel(static_cast<int16_t>(i), 0, 15);  // each one a change
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // 60 frames a second, with one frame of grace for the interval's ends.
  EXPECT_LE(host->presentCount() - before, static_cast<uint64_t>(seconds * 60) + 1);
}

TEST_F(SdlWindow, TheMonitorPictureIs4To3AndF10SwitchesIt) {
  restart({.scale = 3, .monitorAspect = true});
  int w, h;
  SDL_GetWindowSize(host->window(), &w, &h);
  EXPECT_EQ(w, 960);
  EXPECT_EQ(h, 720);
  // Screen rows 0..99 in one colour and 100..199 in another meet half way down.
  fillBox(0, 0, 319, 99, 1);
  fillBox(0, 100, 319, 199, 14);
  showNow();
  std::vector<uint8_t> shown = windowPixels(w, h);
  auto red = [&](int x, int y) { return shown[(static_cast<size_t>(y) * w + x) * 3]; };
  EXPECT_EQ(red(480, 10), 0);     // blue (0, 0, 42)
  EXPECT_EQ(red(480, 350), 0);
  EXPECT_EQ(red(480, 370), 255);  // yellow (63, 63, 21)
  EXPECT_EQ(red(480, 710), 255);

  keyDown(SDLK_F10);
  host->poll();
  EXPECT_FALSE(host->monitorAspect());
  SDL_GetWindowSize(host->window(), &w, &h);
  EXPECT_EQ(w, 960);
  EXPECT_EQ(h, 600);
  EXPECT_EQ(readKey(), "");  // F10 is the host's, not the game's
}

TEST_F(SdlWindow, F10KeepsTheScaleThePlayerResizedTo) {
  SDL_SetWindowSize(host->window(), 1300, 820);
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = SDL_GetWindowID(host->window());
  e.window.event = SDL_WINDOWEVENT_RESIZED;
  e.window.data1 = 1300, e.window.data2 = 820;  // room for 4x square pixels
  push(e);
  keyDown(SDLK_F10);
  host->poll();
  int w, h;
  SDL_GetWindowSize(host->window(), &w, &h);
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 960);
}

TEST_F(SdlWindow, F11AndAltEnterSwitchFullScreenAndNeverReachTheGame) {
  keyDown(SDLK_F11);
  host->poll();
  EXPECT_TRUE(host->fullScreen());
  keyDown(SDLK_RETURN, KMOD_LALT);
  host->poll();
  EXPECT_FALSE(host->fullScreen());
  keyDown(SDLK_RETURN, KMOD_LALT, /*repeat=*/true);  // a held key does not toggle again
  host->poll();
  EXPECT_FALSE(host->fullScreen());
  EXPECT_EQ(keysWaiting(), std::vector<std::string>{});
}

TEST_F(SdlWindow, TheEnvironmentAsksFor4To3OnlyByItsExactName) {
  struct Case {
    const char* value;
    bool expected;
  } cases[] = {{"4:3", true}, {"1:1", false}, {"4:3 ", false}, {"", false}};
  for (const Case& c : cases) {
    setenv("SNAPHIT_ASPECT", c.value, 1);
    EXPECT_EQ(hostOptionsFromEnvironment().monitorAspect, c.expected) << '"' << c.value << '"';
  }
  unsetenv("SNAPHIT_ASPECT");
  EXPECT_FALSE(hostOptionsFromEnvironment().monitorAspect);
}

// --- full screen and the 4:3 picture, in every order ----------------------------------

// Run here under the dummy driver and, by the Xvfb run, on an X server
// without a window manager, where SDL's idea of the window and the
// server's can part.
class SdlWindowModes : public SdlWindow {
 protected:
  // Lets the window system answer: at once under the dummy driver; on a
  // real one until the size has stayed put for a while.
  void settle() {
    using namespace std::chrono;
    const auto until = steady_clock::now() + (realWindowSystem() ? seconds(3) : milliseconds(0));
    auto steadySince = steady_clock::now();
    int lastW = -1, lastH = -1;
    do {
      host->poll();
      int w, h;
      SDL_GetWindowSize(host->window(), &w, &h);
      if (w != lastW || h != lastH) lastW = w, lastH = h, steadySince = steady_clock::now();
      if (steady_clock::now() - steadySince > milliseconds(300)) break;
      SDL_Delay(1);
    } while (steady_clock::now() < until);
    host->poll();
  }
  void step(const std::string& what) {
    if (what == "F10") keyDown(SDLK_F10);
    else if (what == "F11") keyDown(SDLK_F11);
    else if (what.rfind("resize:", 0) == 0) {
      int w = 0, h = 0;
      ASSERT_EQ(std::sscanf(what.c_str() + 7, "%dx%d", &w, &h), 2) << what;
      // As the player drags it: the window system resizes it and says so.
      SDL_SetWindowSize(host->window(), w, h);
      SDL_Event e{};
      e.type = SDL_WINDOWEVENT;
      e.window.windowID = SDL_GetWindowID(host->window());
      e.window.event = SDL_WINDOWEVENT_RESIZED;
      e.window.data1 = w, e.window.data2 = h;
      push(e);
    } else {
      FAIL() << "no step " << what;
    }
    settle();
  }
  // The picture lies where the window really is, at the place the mode asks for.
  void expectPictureFitsWindow(const std::string& after) {
    int w, h;
    SDL_GetWindowSize(host->window(), &w, &h);
    int realW, realH;
    if (x11WindowSize(host->window(), realW, realH)) {
      EXPECT_EQ(realW, w) << "after " << after;
      EXPECT_EQ(realH, h) << "after " << after;
    }
    int outW, outH;
    host->outputSize(outW, outH);
    EXPECT_EQ(host->outputViewport(), hosts::fitViewport(outW, outH, host->monitorAspect()))
        << "after " << after;
  }
};

TEST_F(SdlWindowModes, FullScreenAndThe4To3PictureBehaveInEveryOrder) {
  struct Case {
    const char* steps;
    bool fullScreen, monitorAspect;
    int w, h;  // the window's size at the end (0: the display's)
  } cases[] = {
      {"F11", true, false, 0, 0},
      {"F11 F11", false, false, 960, 600},
      {"F11 F11 F11 F11", false, false, 960, 600},
      {"F10 resize:960x600 F10", false, false, 960, 600},  // a 3x window, not 2x
      {"F11 F10 F11", false, true, 960, 720},               // not pillarboxed in 960x600
      {"F10 F11 F10 F11", false, false, 960, 600},
      {"resize:1300x820 F11 F11", false, false, 1280, 800},  // the player's 4x stays
      {"F11 F10 F10 F11 F10", false, true, 960, 720},
  };
  for (const Case& c : cases) {
    restart({});
    fillBox(0, 0, 319, 199, 4);
    std::istringstream steps(c.steps);
    std::string done;
    for (std::string s; steps >> s;) {
      step(s);
      done += (done.empty() ? "" : " ") + s;
      expectPictureFitsWindow(done);
    }
    SCOPED_TRACE(c.steps);
    EXPECT_EQ(host->fullScreen(), c.fullScreen);
    EXPECT_EQ(host->monitorAspect(), c.monitorAspect);
    int w, h;
    SDL_GetWindowSize(host->window(), &w, &h);
    SDL_Rect display{};
    SDL_GetDisplayBounds(0, &display);
    EXPECT_EQ(w, c.w != 0 ? c.w : display.w);
    EXPECT_EQ(h, c.h != 0 ? c.h : display.h);
  }
}

// --- screenshots -------------------------------------------------------------------

// Runs in a fresh folder of its own, where the screenshots go.
class SdlScreenshot : public SdlWindow {
 protected:
  void SetUp() override {
    SdlWindow::SetUp();
    home = fs::current_path();
    folder = std::make_unique<fixtures::TempDir>();
    dir = folder->path();
    fs::current_path(dir);
  }
  void TearDown() override {
    fs::current_path(home);
    folder.reset();
    SdlWindow::TearDown();
  }
  fs::path home, dir;
  std::unique_ptr<fixtures::TempDir> folder;
};

TEST_F(SdlScreenshot, F12SavesTheNextFreeNumberAndTheGameNeverSeesIt) {
  fillBox(0, 0, 319, 199, 4);
  keyDown(SDLK_F12);
  host->poll();
  EXPECT_TRUE(fs::exists("snaphit-0001.png"));
  EXPECT_EQ(readKey(), "");
  // A name already taken, even by a link to nowhere, is skipped, never written through.
  fs::create_symlink(dir / "elsewhere.png", "snaphit-0002.png");
  EXPECT_EQ(host->saveScreenshot(), "snaphit-0003.png");
  EXPECT_FALSE(fs::exists(dir / "elsewhere.png"));
}

TEST_F(SdlScreenshot, TheShotIsThe320x200PictureWithThePointer) {
  fillBox(0, 0, 319, 199, 1);
  mouseShow();
  mouseSetPosition(320, 100);
  ASSERT_EQ(host->saveScreenshot(), "snaphit-0001.png");
  // PNG: the IHDR chunk holds the width and height right after the signature.
  FILE* f = std::fopen("snaphit-0001.png", "rb");
  ASSERT_NE(f, nullptr);
  uint8_t head[24];
  ASSERT_EQ(std::fread(head, 1, sizeof head, f), sizeof head);
  std::fclose(f);
  auto be32 = [&](int at) {
    return head[at] << 24 | head[at + 1] << 16 | head[at + 2] << 8 | head[at + 3];
  };
  EXPECT_EQ(be32(16), 320);
  EXPECT_EQ(be32(20), 200);
}

// --- the pointer -------------------------------------------------------------------

TEST_F(SdlWindow, ThePointerReadsInMouseUnitsWhereverItIsOverTheWindow) {
  struct Case {
    int wx, wy, x, y;
  } cases[] = {
      {0, 0, 0, 0}, {959, 599, 639, 199}, {480, 300, 320, 100}, {958, 10, 638, 3}, {2, 3, 1, 1},
  };
  for (const Case& c : cases) {
    moveTo(c.wx, c.wy);
    const MouseRead m = readMouse();
    EXPECT_EQ(m.x, c.x) << c.wx << "," << c.wy;
    EXPECT_EQ(m.y, c.y) << c.wx << "," << c.wy;
  }
}

TEST_F(SdlWindow, PushingIntoTheCornerOfThePictureStopsExactlyOnTheCorner) {
  mouseLimitX(12, 410);
  mouseLimitY(5, 154);
  moveTo(300, 300);
  host->poll();
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);  // only the game's pointer shows
  moveTo(950, 590);                                   // far past the bottom-right corner
  MouseRead m = readMouse();
  EXPECT_EQ(m.x, 410);
  EXPECT_EQ(m.y, 154);
  // The player's own arrow shows while the game's pointer waits at the edge...
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  // ...and moving back in picks the pointer up again.
  moveTo(300, 300);
  m = readMouse();
  EXPECT_EQ(m.x, 200);
  EXPECT_EQ(m.y, 100);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  windowEvent(SDL_WINDOWEVENT_LEAVE);
  host->poll();
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST_F(SdlWindow, WhenTheGameMovesThePointerTheOsPointerFollows) {
  moveTo(100, 100);
  host->poll();
  mouseSetPosition(214, 78);
  host->poll();
  int wx, wy;
  SDL_GetMouseState(&wx, &wy);
  const hosts::MousePoint back = hosts::windowToMouse(wx, wy, host->windowViewport());
  EXPECT_EQ(back.x, 214);
  EXPECT_EQ(back.y, 78);
  // A new range that leaves the pointer outside moves it inside, and the OS pointer along.
  mouseLimitY(100, 199);
  host->poll();
  SDL_GetMouseState(&wx, &wy);
  EXPECT_EQ(hosts::windowToMouse(wx, wy, host->windowViewport()).y, 100);
  const MouseRead m = readMouse();
  EXPECT_EQ(m.x, 214);
  EXPECT_EQ(m.y, 100);
}

// In a 1x window a window pixel is two mouse units: the warp's own motion
// must not round the game's odd x away.
TEST_F(SdlWindow, AWarpInASmallWindowKeepsTheGamesExactPlace) {
  restart({.scale = 1});
  moveTo(50, 50);
  host->poll();
  mouseSetPosition(215, 77);
  for (int i = 0; i < 3; ++i) host->poll();
  const MouseRead m = readMouse();
  EXPECT_EQ(m.x, 215);
  EXPECT_EQ(m.y, 77);
}

// The window system hands a warp's own motion back only when it is next
// asked for events, and a new screen of the game's makes up to three warps
// before that: its range's x, its y, its start place. Going from a prompt
// to play, an echo of the first taken for the player's move, or the place
// that SDL gives the prompt's release from before the warps, put the
// pointer back on the picture's corner, where the game pauses.
TEST_F(SdlWindow, APromptsClickAndTheWarpsAfterItLeaveThePointerWhereTheGamePutsIt) {
  mouseLimitX(434, 598);  // the prompt's corner of the screen
  mouseLimitY(161, 178);
  const hosts::MousePoint hand = sdlhost::mouseToWindow(520, 170, host->windowViewport());
  button(SDL_BUTTON_LEFT, true, hand.x, hand.y);
  ASSERT_EQ(readMouse().x, 520);

  std::vector<SDL_Event> held;  // the echoes, kept back until the warps are all made
  SDL_SetEventFilter(
      [](void* into, SDL_Event* e) {
        if (e->type != SDL_MOUSEMOTION) return 1;
        static_cast<std::vector<SDL_Event>*>(into)->push_back(*e);
        return 0;
      },
      &held);
  mouseLimitX(12, 410);
  mouseLimitY(5, 154);
  mouseSetPosition(214, 78);
  host->poll();
  SDL_SetEventFilter(nullptr, nullptr);
  ASSERT_GE(held.size(), 2u) << "the warps were not made one by one";

  button(SDL_BUTTON_LEFT, false, hand.x, hand.y);
  MouseRead m = readMouse();
  EXPECT_EQ(m.buttons, 0);
  EXPECT_EQ(m.x, 214) << "after the release";
  EXPECT_EQ(m.y, 78) << "after the release";
  for (const SDL_Event& e : held) {
    push(e);
    m = readMouse();
    EXPECT_EQ(m.x, 214) << "after the echo of " << e.motion.x << "," << e.motion.y;
    EXPECT_EQ(m.y, 78) << "after the echo of " << e.motion.x << "," << e.motion.y;
  }
}

TEST_F(SdlWindow, APlayerWhoLeftTheWindowIsNotPulledBack) {
  moveTo(100, 100);
  host->poll();
  int wx0, wy0;
  SDL_GetMouseState(&wx0, &wy0);
  windowEvent(SDL_WINDOWEVENT_LEAVE);
  host->poll();
  mouseSetPosition(500, 150);
  host->poll();
  int wx, wy;
  SDL_GetMouseState(&wx, &wy);
  EXPECT_EQ(wx, wx0);
  EXPECT_EQ(wy, wy0);
  EXPECT_EQ(readMouse().x, 500);  // the game's pointer moved all the same
}

TEST_F(SdlWindow, ButtonsArePressedWhereTheyHappen) {
  struct Case {
    Uint8 sdlButton;
    int number, mask;
  } cases[] = {{SDL_BUTTON_LEFT, 1, 1}, {SDL_BUTTON_RIGHT, 2, 2}, {SDL_BUTTON_MIDDLE, 3, 4}};
  for (const Case& c : cases) {
    button(c.sdlButton, true, 30, 60);  // no motion before it
    int16_t down, count, x, y;
    mousePresses(static_cast<int16_t>(c.number), down, count, x, y);
    EXPECT_EQ(down, c.mask);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 20);
    button(c.sdlButton, false, 30, 60);
    EXPECT_EQ(readMouse().buttons, 0);
  }
  button(SDL_BUTTON_X1, true, 30, 60);  // a button the driver does not have
  EXPECT_EQ(readMouse().buttons, 0);
}

TEST_F(SdlWindow, LosingTheFocusLetsGoOfHeldButtons) {
  button(SDL_BUTTON_LEFT, true, 30, 60);
  EXPECT_EQ(readMouse().buttons, 1);
  windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_EQ(readMouse().buttons, 0);
}

// When the player pushes past the range's edge the game's pointer waits
// there and the desktop arrow shows where the hand is: a click made then is
// not judged at the edge (a miss off the picture, three of which cost a pin).
TEST_F(SdlWindow, ClicksUnderTheDesktopArrowAreNotTheGames) {
  mouseLimitX(12, 410);
  mouseLimitY(5, 154);
  moveTo(300, 300);
  int16_t down, count, x, y;
  mousePresses(1, down, count, x, y);  // nothing pending from before

  moveTo(800, 300);  // past the right edge, over the side panel
  host->poll();
  ASSERT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  button(SDL_BUTTON_LEFT, true, 800, 300);
  EXPECT_EQ(readMouse().buttons, 0);
  button(SDL_BUTTON_LEFT, false, 800, 300);
  mousePresses(1, down, count, x, y);
  EXPECT_EQ(count, 0);

  // Back under the game's pointer, a click is a click again.
  moveTo(300, 300);
  button(SDL_BUTTON_LEFT, true, 300, 300);
  mousePresses(1, down, count, x, y);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(down, 1);
  EXPECT_EQ(x, 200);
  // Held into the edge, the button is let go there; the release that
  // follows under the arrow changes nothing, and nothing stays held.
  moveTo(800, 300);
  EXPECT_EQ(readMouse().buttons, 0);
  button(SDL_BUTTON_LEFT, false, 800, 300);
  moveTo(300, 300);
  EXPECT_EQ(readMouse().buttons, 0);
  mousePresses(1, down, count, x, y);
  EXPECT_EQ(count, 0);
}

// At a "Click to" prompt the game holds its pointer in the prompt's box and
// only waits for a click: one on the picture, under the desktop arrow, goes
// on where the pointer is held, as with the PC's driver.
TEST_F(SdlWindow, WhileTheGameWaitsForAClickOneUnderTheArrowCountsWhereThePointerIsHeld) {
  mouseLimitX(434, 598);
  mouseLimitY(161, 178);
  mouseSetPosition(434, 178);
  const PressWait before = machine::setPressWait(PressWait::Click);
  int16_t down, count, x, y;
  mousePresses(1, down, count, x, y);

  moveTo(300, 300);  // over the picture
  host->poll();
  ASSERT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  button(SDL_BUTTON_LEFT, true, 300, 300);
  EXPECT_EQ(readMouse().buttons, 1);
  button(SDL_BUTTON_LEFT, false, 300, 300);
  EXPECT_EQ(readMouse().buttons, 0);
  mousePresses(1, down, count, x, y);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(x, 434);
  EXPECT_EQ(y, 161);

  // Back in play, the same click costs nothing.
  machine::setPressWait(before);
  button(SDL_BUTTON_LEFT, true, 300, 300);
  button(SDL_BUTTON_LEFT, false, 300, 300);
  mousePresses(1, down, count, x, y);
  EXPECT_EQ(count, 0);
}

// --- the keyboard -----------------------------------------------------------------

TEST_F(SdlWindow, KeysArriveAsTheGameReadsThem) {
  keyDown(SDLK_y);  // the letter itself comes as text
  type("y");
  keyDown(SDLK_LSHIFT, KMOD_LSHIFT);
  type("Y");
  keyDown(SDLK_ESCAPE);
  keyDown(SDLK_RETURN);
  keyDown(SDLK_KP_ENTER, KMOD_NUM);
  keyDown(SDLK_BACKSPACE);
  keyDown(SDLK_TAB);
  keyDown(SDLK_LEFT);
  keyDown(SDLK_F1);
  keyDown(SDLK_KP_2);  // NumLock off
  keyDown(SDLK_KP_2, KMOD_NUM);
  type("2");
  type("\xC3\xA9");  // é
  keyDown(SDLK_F12 + 1000);  // a key the PC did not have
  const std::vector<std::string> expected = {"y",  "Y",      "\x1B",   "\r",   "\r",
                                             "\b", "\t",     scan(75), scan(59), scan(80),
                                             "2",  "\x82"};
  EXPECT_EQ(keysWaiting(), expected);
}

// --- closing -------------------------------------------------------------------------

TEST_F(SdlWindow, ClosingTheWindowEndsTheProgramWithStatus0) {
  struct Case {
    const char* how;
    bool quitEvent;
  } cases[] = {{"SDL_QUIT", true}, {"window close", false}};
  for (const Case& c : cases) {
    if (c.quitEvent) {
      SDL_Event e{};
      e.type = SDL_QUIT;
      push(e);
    } else {
      windowEvent(SDL_WINDOWEVENT_CLOSE);
    }
    EXPECT_EQ(exitStatusOfPoll(), 0) << c.how;
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
}

TEST_F(SdlWindow, ClosingTheWindowDuringAToneSilencesIt) {
  ASSERT_TRUE(host->hasSound());
  SDL_Event e{};
  e.type = SDL_QUIT;
  push(e);
  try {
    speakerTone(440, 20);
    FAIL() << "the tone went on";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 0);
  }
  EXPECT_EQ(host->soundingFrequency(), 0);
}

// --- clock and speaker --------------------------------------------------------------

TEST_F(SdlWindow, TheClockRuns182TicksASecondAndNeverBack) {
  // The host's clock and the wall clock read together: a read is taken only
  // when the two wall-clock reads around it lie within 0.1 ms, so losing the
  // processor between them cannot skew the rate.
  struct Pair {
    double ticks, seconds;
  };
  const auto w0 = std::chrono::steady_clock::now();
  auto readTogether = [&] {
    for (;;) {
      const auto before = std::chrono::steady_clock::now();
      const double ticks = host->preciseTicks();
      const auto after = std::chrono::steady_clock::now();
      if (after - before < std::chrono::microseconds(100))
        return Pair{ticks, std::chrono::duration<double>(before - w0).count()};
    }
  };
  const Pair first = readTogether();
  int32_t last = tickCount();
  while (std::chrono::steady_clock::now() - w0 < std::chrono::milliseconds(250)) {
    const int32_t now = tickCount();
    ASSERT_GE(now, last) << "the clock went back";
    last = now;
  }
  const Pair second = readTogether();
  EXPECT_NEAR((second.ticks - first.ticks) / (second.seconds - first.seconds), kTicksPerSecond,
              kTicksPerSecond * 0.02);
  const int32_t whole = host->ticks();
  const double precise = host->preciseTicks();
  EXPECT_TRUE(whole == static_cast<int32_t>(std::floor(precise)) ||
              whole + 1 == static_cast<int32_t>(std::floor(precise)))  // a boundary between the two reads
      << whole << " and " << precise;
}

// A tone of n ticks waits for n tick boundaries: it ends on the n-th one,
// before the one after it. It can never end sooner; only losing the
// processor can make one try end later.
TEST_F(SdlWindow, AToneLastsUntilItsNthTickBoundary) {
  struct Case {
    int hz, ticks;
  } cases[] = {{2000, 1}, {2000, 2}, {37, 1}, {440, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.hz << " Hz, " << c.ticks << " ticks");
    bestOf(5, [&]() -> std::string {
      const int32_t start = freshTick();
      speakerTone(static_cast<int16_t>(c.hz), static_cast<int16_t>(c.ticks));
      const double end = std::floor(host->preciseTicks());
      EXPECT_GE(end, start + c.ticks) << "ended before its last boundary";
      EXPECT_EQ(host->soundingFrequency(), 0);
      if (end != start + c.ticks) return "ended in tick " + std::to_string(end - start) + " after the start";
      return "";
    });
  }
}

// Started late in a tick, a two-tick tone is over a little after one tick.
TEST_F(SdlWindow, AToneStartedLateInATickIsShorter) {
  bestOf(5, [&]() -> std::string {
    const int32_t tick = freshTick();
    // Spins on the fraction without polling: a poll that finds nothing to do
    // sleeps to the next boundary.
    while (host->preciseTicks() < tick + 0.8) {
    }
    const double start = host->preciseTicks();
    speakerTone(2000, 2);
    const double took = host->preciseTicks() - start;
    EXPECT_GT(took, 1.0);
    if (took >= 1.9) return "it took " + std::to_string(took) + " ticks, not less than two whole ones";
    return "";
  });
}

// Counted, not timed: the call makes no wait of its own (its one poll is the
// one every platform call makes) and never sounds.
TEST_F(SdlWindow, TonesThatDoNotSoundDoNotWait) {
  struct Case {
    int hz, ticks;
  } cases[] = {{36, 7}, {1000, 0}, {1000, -3}};
  for (const Case& c : cases) {
    const uint64_t polls = host->pollCount();
    speakerTone(static_cast<int16_t>(c.hz), static_cast<int16_t>(c.ticks));
    EXPECT_LE(host->pollCount() - polls, 1u) << c.hz << " Hz, " << c.ticks << " ticks";
    EXPECT_EQ(host->toneCount(), 0u) << c.hz << " Hz, " << c.ticks << " ticks";
  }
}

TEST_F(SdlWindow, TheSpeakerSoundsTheToneWhileItWaits) {
  ASSERT_TRUE(host->hasSound());
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0);
  struct Probe {
    SdlHost* host;
    std::atomic<int> heard{0};
  } probe{host.get()};
  const SDL_TimerID timer = SDL_AddTimer(
      20,
      [](Uint32, void* p) -> Uint32 {
        auto* probe = static_cast<Probe*>(p);
        probe->heard = probe->host->soundingFrequency();
        return 0;
      },
      &probe);
  speakerTone(1500, 3);
  SDL_RemoveTimer(timer);
  EXPECT_EQ(probe.heard.load(), 1500);
  EXPECT_EQ(host->soundingFrequency(), 0);
}

// An open sound stream costs the sound server even in silence: the device
// closes a while after the last tone and opens again for the next, both on
// the speaker's own thread, so the game's tone never waits for either.
TEST_F(SdlWindow, TheSoundDeviceIsOpenOnlyAroundTones) {
  ASSERT_TRUE(host->hasSound());
  EXPECT_TRUE(host->soundDeviceOpen());
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (host->soundDeviceOpen() && std::chrono::steady_clock::now() < until) (void)tickCount();
  EXPECT_FALSE(host->soundDeviceOpen()) << "still open after five seconds of silence";
  speakerTone(440, 1);
  EXPECT_TRUE(host->speaker().waitForDevice(5)) << "the next tone did not open it again";
  EXPECT_TRUE(host->hasSound());
}

// On a PulseAudio server (tests/support/with_pulse.sh runs these with a
// private one) the speaker keeps one stream for the game's life: a corked
// stream in silence, asked for nothing, so no audio thread wakes between
// tones; a tone uncorks it and is asked for within a few milliseconds.
TEST_F(SdlWindow, OnPulseAudioOneStreamSleepsBetweenTones) {
  if (std::getenv("PULSE_SERVER") == nullptr) GTEST_SKIP() << "no private PulseAudio server (tests/support/with_pulse.sh)";
  restart({}, "pulseaudio");
  ASSERT_TRUE(host->speaker().onPulse()) << "the speaker did not reach the server";
  auto idleFor = [](double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) (void)tickCount();
  };
  sdlhost::PulseStream& stream = host->speaker().pulse();
  // A loaded machine may run the stream's thread late: the request counts, not its moment.
  auto askedSince = [&](unsigned long before) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (stream.requests() == before && std::chrono::steady_clock::now() < until) (void)tickCount();
    return stream.requests() > before;
  };
  for (int round = 0; round < 3; ++round) {
    idleFor(0.1);  // what the last tone left in flight is asked for by now
    const unsigned long silent = stream.requests();
    idleFor(0.4);
    EXPECT_EQ(stream.requests(), silent) << "asked for samples in silence, round " << round;
    EXPECT_FALSE(stream.playing());
    speakerTone(880, 2);
    EXPECT_TRUE(askedSince(silent)) << "the tone was never asked for, round " << round;
    EXPECT_GE(host->lastToneStartMs(), 0.0);
    EXPECT_TRUE(host->soundDeviceOpen()) << "the one stream went";
  }
  // Back-to-back tones, a melody: each is asked for.
  for (int f : {440, 660, 880}) {
    const unsigned long before = stream.requests();
    speakerTone(static_cast<int16_t>(f), 2);
    EXPECT_TRUE(askedSince(before)) << f;
  }
  EXPECT_FALSE(stream.playing());
}

TEST_F(SdlWindow, WithoutASoundDeviceTheGameRunsOnSilently) {
  restart({}, "no-such-audio-driver");
  EXPECT_FALSE(host->hasSound());
  const int32_t start = freshTick();
  const uint64_t tones = host->toneCount();
  speakerTone(2000, 2);
  // It waited its two boundaries (a busy machine may add more, never fewer).
  EXPECT_GE(std::floor(host->preciseTicks()), start + 2);
  EXPECT_EQ(host->toneCount(), tones + 1);
  EXPECT_EQ(host->soundingFrequency(), 0);
}

// Whatever the sound library has to say about a missing device, the player
// reads one line of it.
TEST_F(SdlWindow, AMissingSoundDeviceIsOneLineOnStandardError) {
  fixtures::TempDir dir;
  // ALSA with a configuration that defines no device at all.
  const std::string emptyConfig = dir.file("asound.conf");
  std::fclose(std::fopen(emptyConfig.c_str(), "w"));
  setenv("ALSA_CONFIG_PATH", emptyConfig.c_str(), 1);
  for (const char* driver : {"no-such-audio-driver", "alsa"}) {
    const std::string log = dir.file(std::string(driver) + ".log");
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    FILE* capture = std::fopen(log.c_str(), "w");
    ASSERT_NE(capture, nullptr);
    dup2(fileno(capture), STDERR_FILENO);
    restart({}, driver);
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::fclose(capture);
    EXPECT_FALSE(host->hasSound()) << driver;
    const std::string said = dir.readText(std::string(driver) + ".log");
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << driver << ":\n" << said;
    EXPECT_EQ(said.rfind("snaphit: playing without sound", 0), 0u) << driver << ":\n" << said;
  }
  unsetenv("ALSA_CONFIG_PATH");
}

TEST_F(SdlWindow, AGameWaitingOnTheClockLeavesTheProcessorIdle) {
  auto threadCpu = [] {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
  };
  const double cpu0 = threadCpu();
  const auto w0 = std::chrono::steady_clock::now();
  const int32_t until = tickCount() + 4;
  while (tickCount() < until) {
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
  EXPECT_LT((threadCpu() - cpu0) / wall, 0.25);
}

// --- on a real X server ----------------------------------------------------------------

// Closing the window can meet an event that SDL sent to it a moment before
// (it wakes its own waiting loop that way); the server's complaint that the
// window is gone must not end the game, which then would not end with 0.
class SdlOnX11 : public SdlWindow {
 protected:
  void SetUp() override {
    if (!realWindowSystem()) GTEST_SKIP() << "needs a real X server (tests/e2e runs it under Xvfb)";
    SdlWindow::SetUp();
  }
};

TEST_F(SdlOnX11, AnEventSentToAWindowThatIsGoneDoesNotEndTheGame) {
  ASSERT_TRUE(x11ErrorAboutAGoneWindow(host->window()));
  windowEvent(SDL_WINDOWEVENT_CLOSE);
  EXPECT_EQ(exitStatusOfPoll(), 0);
}

TEST_F(SdlOnX11, OtherXErrorsStillEndTheProgramAsXlibDoes) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(x11ErrorAboutAGoneWindow(host->window(), true), ::testing::ExitedWithCode(1), "BadWindow");
}

// --- the whole program on the real host ----------------------------------------------

// The player acts as the program waits for input: the event goes into SDL's
// queue then, and the host takes it from there.
class SdlProgram : public SdlScreenshot {
 protected:
  void SetUp() override {
    SdlScreenshot::SetUp();
    driver = std::make_unique<ProgramDriver>(*host);
    setHost(driver.get());
  }
  void TearDown() override {
    setHost(host.get());
    driver.reset();
    SdlScreenshot::TearDown();
  }
  // The program's status, and that it ended by itself.
  int run() {
    const int status = programMain();
    EXPECT_FALSE(driver->outOfTime()) << "the program did not end";
    EXPECT_EQ(driver->stepsLeft(), 0u) << "the program stopped waiting before every step was taken";
    return status;
  }
  std::unique_ptr<ProgramDriver> driver;
};

TEST_F(SdlProgram, WithoutGameFilesAKeyEndsTheProgramWithStatus0) {
  driver->atWaits({[this] { keyDown(SDLK_ESCAPE); }});
  EXPECT_EQ(run(), 0);
  EXPECT_FALSE(machine::graphicsMode());
}

TEST_F(SdlProgram, ClosingTheWindowOnTheSelectionScreenEndsWithStatus0) {
  if (!copyDemoInto(dir)) GTEST_SKIP() << "no demo files built in " << demoFolder();
  // Closed once the selection screen it waits on is in the window.
  driver->atWaits({[this] {
    showNow();
    SDL_Event e{};
    e.type = SDL_QUIT;
    push(e);
  }});
  EXPECT_EQ(run(), 0);
  // It was the selection screen that was closed, not a start-up failure.
  EXPECT_GT(gs.gameCount, 0);
  EXPECT_TRUE(machine::graphicsMode());
  EXPECT_GT(host->presentCount(), 0u);
}
