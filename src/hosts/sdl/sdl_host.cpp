// SDL2 host: the game in a window, with the player's pointer and keys, the
// PC speaker on the sound device, and the BIOS clock on SDL's counter.
//
// One platform call, one poll: the poll takes the window's events
// (sdl_input.cpp), presents a changed screen (sdl_present.cpp), and then
// looks whether the game has gone quiet. The speaker (sdl_sound.cpp) runs
// its sound device on a thread of its own.
//
// Idling: the idle rule every host follows (hosts/common/idle_rule.h)
// says when the game has gone quiet and until when it sleeps. Awake, the
// host asks the window system for events at most once a display frame; the
// sleep itself waits on the window system's connection (window_wait.h), so
// an event wakes it at once and the game never reads the connection in a
// loop. A caller that keeps the pace itself (a
// demo behind its recording) polls with pollAwake(), which never sleeps.
#include "hosts/sdl/sdl_host.h"
#include "hosts/sdl/window_icon.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "hosts/sdl/desktop.h"

namespace {

constexpr const char* kWindowTitle = "Snap-Hit";
constexpr int kDefaultRefresh = 60;
// A drawing burst is over after this many platform calls that changed
// nothing (a step of the time track reads a pixel between its two fills).
constexpr int kCallsThatEndABurst = 2;

}  // namespace

std::string sdlhost::noDisplayMessage(const char* x11, const char* wayland) {
  std::string named;
  for (auto [variable, value] : {std::pair{"WAYLAND_DISPLAY", wayland}, std::pair{"DISPLAY", x11}})
    if (value != nullptr && *value != '\0') named += std::string(named.empty() ? "" : " nor ") + variable + "=" + value;
  if (named.empty()) return "no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
  return "cannot open the display " + named + ": no window system answers there";
}

std::string sdlhost::failure(const char* what) { return std::string(what) + ": " + SDL_GetError(); }

SdlHostOptions hostOptionsFromEnvironment() {
  SdlHostOptions options;
  const char* aspect = std::getenv("SNAPHIT_ASPECT");
  options.monitorAspect = aspect != nullptr && std::strcmp(aspect, "4:3") == 0;
  return options;
}

SdlHost::SdlHost(const SdlHostOptions& options) : monitorAspect_(options.monitorAspect) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // The window surface on the window system's own shared-memory image, not
  // on a GL texture: only the changed rectangles then travel to the display,
  // and nothing runs a software rasteriser's threads.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  sdlhost::tolerateSendsToGoneWindows();
#ifndef _WIN32
  // Without a runtime folder there is no Wayland to reach, and its library
  // would print a line of its own while SDL looks for one. (Windows has
  // neither: its one driver is its own.)
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (std::getenv("XDG_RUNTIME_DIR") == nullptr && (wayland == nullptr || wayland[0] != '/'))
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm,offscreen");
#endif
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) throw SdlHostError(sdlhost::failure("SDL_Init"));
  // With no display at all SDL falls back to its offscreen driver, and the
  // game would run for ever where nobody can see it.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (driver != nullptr && std::strcmp(driver, "offscreen") == 0 &&
      (asked == nullptr || std::strcmp(asked, "offscreen") != 0)) {
    SDL_Quit();
    throw SdlHostError(sdlhost::noDisplayMessage(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY")));
  }

  startClock(SDL_GetPerformanceFrequency());

  SDL_Rect desktop{0, 0, 1024, 768};
  SDL_GetDisplayUsableBounds(0, &desktop);
  scale_ = sdlhost::startScale(desktop.w, desktop.h, monitorAspect_, options.scale);
  window_ = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             kScreenWidth * scale_, (monitorAspect_ ? sdlhost::kMonitorHeight : kScreenHeight) * scale_,
                             SDL_WINDOW_RESIZABLE);
  if (window_ == nullptr) {
    const std::string why = sdlhost::failure("SDL_CreateWindow");
    SDL_Quit();
    throw SdlHostError(why);
  }
  SDL_SetWindowMinimumSize(window_, kScreenWidth, kScreenHeight);
  setWindowIcon(window_);
  if (const std::string why = chooseDrawing(); !why.empty()) {
    SDL_DestroyWindow(window_);
    SDL_Quit();
    throw SdlHostError(why);
  }

  SDL_DisplayMode mode{};
  int refresh = kDefaultRefresh;
  if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0)
    refresh = mode.refresh_rate;
  frameInterval_ = clock_.counterHz() / static_cast<uint64_t>(refresh);
  // Awake, the window system is asked for events once a frame: the game
  // shows nothing faster, and asleep the wait itself takes them at once.
  pumpInterval_ = frameInterval_;

  if (options.fullScreen) enterFullScreen();
  SDL_StartTextInput();
  wait_ = std::make_unique<sdlhost::WindowWait>(window_);
  pointerInside_ = SDL_GetMouseFocus() == window_;
  updateCursor();
  openAudio();
}

SdlHost::~SdlHost() {
  speaker_.stop();
  wait_.reset();
  SDL_StopTextInput();
  SDL_ShowCursor(SDL_ENABLE);
  if (sharp_ != nullptr) SDL_DestroyTexture(sharp_);
  if (screen_ != nullptr) SDL_DestroyTexture(screen_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  SDL_Quit();
}

// --- clock -------------------------------------------------------------------

uint64_t SdlHost::counter() const { return SDL_GetPerformanceCounter(); }

// --- polling -----------------------------------------------------------------

void SdlHost::poll() { pump(true); }

void SdlHost::pollAwake() { pump(false); }

void SdlHost::pump(bool mayIdle) {
  ++polls_;
  // Drawing: the game changed the screen within its last few calls.
  if (machine::changeCount() != polledChange_) callsSinceDrawing_ = 0;
  else if (callsSinceDrawing_ < kCallsThatEndABurst) ++callsSinceDrawing_;
  const bool drawing = callsSinceDrawing_ < kCallsThatEndABurst;
  // What the game drew since its last call, before a fed pointer move adds
  // a change of the host's own.
  const bool gameDrew = machine::changeCount() != lastChange_;
  Brought brought = Brought::nothing;
  // Events already in SDL's queue (pushed by another thread) are taken at
  // every poll.
  uint64_t now = counter();
  // SDL does chores of its own when asked (the screen saver held off every
  // 30 s among them): at least once a second even when the waits bring
  // nothing.
  if (now - lastPump_ >= pumpInterval_ || now - lastChores_ >= clock_.counterHz()) {
    SDL_PumpEvents();
    ++spoke_;
    lastPump_ = lastChores_ = now;
  }
  SDL_Event e;
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) handleEvent(e, brought);
  followDriver();
  now = counter();
  present(now, drawing);
  polledChange_ = machine::changeCount();
  const bool sleep = idle_.quiet(now, clock_.tickAt(now), gameDrew, brought, mayIdle);
  if (gameDrew || brought != Brought::nothing) lastChange_ = machine::changeCount();
  if (sleep) sleepUntilDue(now);
}
