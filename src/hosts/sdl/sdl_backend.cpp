// SDL2 host: window, pointer, keyboard, speaker, clock.
//
// Presenting:
// - The game never says "show it now"; every platform call polls, and poll()
//   presents when machine::changeCount() has moved, at most once a display
//   frame. A change held back by the limiter goes out on a later poll (the
//   game polls all the time, also in its waits).
// - A frame caught while the game has the pointer hidden for its drawing
//   waits for the show, at most a frame (hosts::PresentPacer).
// - Square pixels are scaled by whole multiples with nearest; the 4:3
//   picture is first blown up by whole multiples and then smoothed down to
//   its size, so rows of unequal height do not show.
//
// Idling:
// - The game busy-waits on the clock, the keys and the button presses. A
//   poll that finds no event and no change since the previous one, after
//   half a millisecond of that, sleeps a millisecond: a waiting game costs
//   next to nothing and still answers within a millisecond. Drawing changes
//   the screen at every call, which keeps it at full speed; only a run of
//   calls that change nothing at all (a few random draws, a hit test) can be
//   slowed, by a millisecond a call, and the game has no long ones.
//
// The pointer (the driver's position is what the game sees; the OS pointer
// is what the player moves):
// - While the OS pointer is over the window and inside the range the game
//   allows, the two are the same place and only the drawn pointer shows.
// - When the player pushes past the range's edge, the driver holds the
//   pointer at the edge (the game pauses on exactly that corner) and the OS
//   pointer goes on. It is not warped back: that would trap it in the window
//   whenever the range does not reach the window's edge, and the player must
//   be able to leave. The OS arrow shows instead, so the player sees where
//   the hand is; moving back into the range picks the pointer up again at
//   the edge, where the drawn pointer waits.
// - When the game moves the pointer (a screen's start place, the CAM pull, a
//   new range that pushes it inside), the OS pointer is warped to the same
//   place, but only while it is over the window: a player who has left is
//   not pulled back in. The warp's own motion event is not fed back, so a
//   small window cannot round the game's position away.
// - No grab and no relative mode: both would keep the player in.
#include "hosts/sdl/sdl_backend.h"
#include "hosts/sdl/window_icon.h"

#ifndef _WIN32
#include <dlfcn.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "machine/platform.h"
#include "png/png_write.h"
#include "hosts/sdl/desktop.h"
#include "hosts/common/press_rule.h"

namespace {

constexpr const char* kWindowTitle = "Snap-Hit";
constexpr int kScreenW = 320, kScreenH = 200;
constexpr int kMonitorH = 240;
constexpr int kBytesPerPixel = 3;

constexpr int kSampleRate = 48000;
constexpr int kAudioSamples = 256;  // about 5 ms a buffer

constexpr int kDefaultRefresh = 60;
constexpr size_t kLatenciesKept = 100000;
// A drawing burst is over after this many platform calls that changed
// nothing (a step of the time track reads a pixel between its two fills).
constexpr int kCallsThatEndABurst = 2;
// Sleeping: only after this many platform calls in a row that changed
// nothing and brought no input, and not within this long of the last tick
// boundary, drawing or input, so the game's due jobs always run first.
constexpr int kQuietCallsBeforeSleep = 8;
constexpr double kBusySecondsAfterActivity = 0.00005;
// A game that has not read the clock while it waited waits for input alone;
// it is still woken this often, in case.
constexpr double kLongestSleepSeconds = 0.25;
// The sound device is closed after this much silence and opened again by the
// next tone: an open stream costs the sound server all the time.
constexpr double kSilenceSecondsBeforeClose = 1.0;

// The PC timer: 1193182 Hz divided by 65536.
constexpr uint64_t kTimerHz = 1193182;
constexpr uint64_t kTimerDivisor = 65536;
constexpr int kTickLowByte = 0xFF;

constexpr int kFirstShot = 1, kLastShot = 9999;

int hostButton(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 3;
    default: return 0;
  }
}

std::string sdlFailure(const char* what) { return std::string(what) + ": " + SDL_GetError(); }

// SNAPHIT_PRESENT=renderer draws through an SDL renderer (GPU-backed where the
// desktop has one) instead of the window surface.
bool wantRenderer() {
  const char* how = std::getenv("SNAPHIT_PRESENT");
  return how != nullptr && std::strcmp(how, "renderer") == 0;
}

// The window surface is ours to draw into when its pixels are 32-bit with
// 8 bits a channel; `layout` says where each channel goes.
bool surfaceLayout(const SDL_Surface* surface, sdlhost::PixelLayout& layout) {
  if (surface == nullptr || surface->format->BytesPerPixel != 4) return false;
  const SDL_PixelFormat& f = *surface->format;
  if (f.Rloss != 0 || f.Gloss != 0 || f.Bloss != 0) return false;
  layout = {f.Rshift, f.Gshift, f.Bshift};
  return true;
}

[[maybe_unused]] void silentAlsa(const char*, int, const char*, int, const char*, ...) {}

// ALSA writes several lines of its own to stderr for every device it cannot
// open; the host's one line says what matters. The library stays loaded
// (SDL loads the same one), so the handler stays in place.
void quietAlsa() {
#ifndef _WIN32
  void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
  if (alsa == nullptr) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  auto setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
  if (setHandler != nullptr) setHandler(&silentAlsa);
#endif
}

void reportNoSound() {
  std::fprintf(stderr, "snaphit: playing without sound: %s\n", SDL_GetError());
}

}  // namespace

SdlHostOptions hostOptionsFromEnvironment() {
  SdlHostOptions options;
  const char* aspect = std::getenv("SNAPHIT_ASPECT");
  options.monitorAspect = aspect != nullptr && std::strcmp(aspect, "4:3") == 0;
  return options;
}

SdlBackend::SdlBackend(const SdlHostOptions& options) : monitorAspect_(options.monitorAspect) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // The window surface on the window system's own shared-memory image, not
  // on a GL texture: only the changed rectangles then travel to the display,
  // and nothing runs a software rasteriser's threads.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  sdlhost::tolerateSendsToGoneWindows();
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) throw SdlHostError(sdlFailure("SDL_Init"));
  // With no display at all SDL falls back to its offscreen driver, and the
  // game would run for ever where nobody can see it.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (driver != nullptr && std::strcmp(driver, "offscreen") == 0 &&
      (asked == nullptr || std::strcmp(asked, "offscreen") != 0)) {
    SDL_Quit();
    throw SdlHostError("no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)");
  }

  frequencyHz_ = std::max<uint64_t>(SDL_GetPerformanceFrequency(), 1);
  start_ = lastCounter_ = SDL_GetPerformanceCounter();

  SDL_Rect desktop{0, 0, 1024, 768};
  SDL_GetDisplayUsableBounds(0, &desktop);
  scale_ = sdlhost::startScale(desktop.w, desktop.h, monitorAspect_, options.scale);
  window_ = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             kScreenW * scale_, (monitorAspect_ ? kMonitorH : kScreenH) * scale_,
                             SDL_WINDOW_RESIZABLE);
  if (window_ == nullptr) {
    const std::string why = sdlFailure("SDL_CreateWindow");
    SDL_Quit();
    throw SdlHostError(why);
  }
  SDL_SetWindowMinimumSize(window_, kScreenW, kScreenH);
  setWindowIcon(window_);
  if (!wantRenderer() && surfaceLayout(SDL_GetWindowSurface(window_), layout_)) {
    surfacePath_ = true;
  } else {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_ != nullptr) screen_ = createScreenTexture();
  }
  if (!surfacePath_ && screen_ == nullptr) {
    const std::string why = sdlFailure("SDL_CreateRenderer");
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_Quit();
    throw SdlHostError(why);
  }

  SDL_DisplayMode mode{};
  int refresh = kDefaultRefresh;
  if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0)
    refresh = mode.refresh_rate;
  frameInterval_ = frequencyHz_ / static_cast<uint64_t>(refresh);
  busyAfterTick_ = static_cast<uint64_t>(kBusySecondsAfterActivity * double(frequencyHz_));
  longestSleep_ = static_cast<uint64_t>(kLongestSleepSeconds * double(frequencyHz_));
  silenceBeforeClose_ = static_cast<uint64_t>(kSilenceSecondsBeforeClose * double(frequencyHz_));
  activeSince_ = start_;

  if (options.fullScreen) enterFullScreen();
  SDL_StartTextInput();
  pointerInside_ = SDL_GetMouseFocus() == window_;
  updateCursor();
  openAudio();
}

SdlBackend::~SdlBackend() {
  frequency_ = 0;
  if (audio_ != 0) SDL_CloseAudioDevice(audio_);
  SDL_StopTextInput();
  SDL_ShowCursor(SDL_ENABLE);
  if (sharp_ != nullptr) SDL_DestroyTexture(sharp_);
  if (screen_ != nullptr) SDL_DestroyTexture(screen_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  SDL_Quit();
}

SDL_Texture* SdlBackend::createScreenTexture() {
  SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24,
                                     SDL_TEXTUREACCESS_STREAMING, kScreenW, kScreenH);
  if (t != nullptr) SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
  return t;
}

// Without a sound device the game runs on, silent, and says so in one line.
void SdlBackend::openAudio() {
  quietAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    reportNoSound();
    return;
  }
  if (!openAudioDevice()) {
    reportNoSound();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  soundAvailable_ = true;
  silentSince_ = counter();
}

bool SdlBackend::openAudioDevice() {
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = kAudioSamples;
  want.callback = &SdlBackend::audioCallback;
  want.userdata = this;
  SDL_AudioSpec have{};
  audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                               SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (audio_ == 0) return false;
  sampleRate_ = have.freq;
  deviceSamples_ = have.samples;
  SDL_PauseAudioDevice(audio_, 0);
  return true;
}

// After a while of silence: closing stops the audio thread and the stream.
void SdlBackend::closeAudioWhenSilent(uint64_t now) {
  if (audio_ == 0 || frequency_.load() != 0 || now - silentSince_ < silenceBeforeClose_) return;
  SDL_CloseAudioDevice(audio_);
  audio_ = 0;
}

void SdlBackend::audioCallback(void* self, Uint8* stream, int len) {
  auto* host = static_cast<SdlBackend*>(self);
  if (host->frequency_.load(std::memory_order_relaxed) != 0 && host->toneHeardAt_.load() == 0)
    host->toneHeardAt_ = host->counter();
  host->wave_.render(reinterpret_cast<float*>(stream), static_cast<size_t>(len) / sizeof(float),
                     host->frequency_.load(std::memory_order_relaxed), host->sampleRate_);
}

double SdlBackend::lastToneStartMs() const {
  const uint64_t heard = toneHeardAt_.load();
  if (heard == 0 || heard < toneCalledAt_) return -1;
  return double(heard - toneCalledAt_) * 1000.0 / double(frequencyHz_);
}

// --- clock -------------------------------------------------------------------

uint64_t SdlBackend::counter() const { return SDL_GetPerformanceCounter(); }

int32_t SdlBackend::ticks() {
  clockRead_ = true;
  lastCounter_ = std::max(counter(), lastCounter_);
  return tickAt(lastCounter_);
}

double SdlBackend::preciseTicks() {
  lastCounter_ = std::max(counter(), lastCounter_);
  return double(lastCounter_ - start_) * double(kTimerHz) /
         (double(kTimerDivisor) * double(frequencyHz_));
}

// --- speaker -----------------------------------------------------------------

void SdlBackend::tone(int frequency, int ticks) {
  if (ticks <= 0) return;
  ++tones_;
  // A device that went away meanwhile leaves the game silent, as at start-up.
  if (soundAvailable_ && audio_ == 0) openAudioDevice();
  // Silence however the wait ends, also when the window closes meanwhile.
  struct Silence {
    SdlBackend& host;
    ~Silence() {
      host.frequency_ = 0;
      host.silentSince_ = host.counter();
    }
  } silence{*this};
  toneCalledAt_ = counter();
  toneHeardAt_ = 0;
  frequency_ = frequency;
  for (int boundary = 0; boundary < ticks; ++boundary) {
    const int low = this->ticks() & kTickLowByte;
    while ((this->ticks() & kTickLowByte) == low) poll();
  }
}

// --- events --------------------------------------------------------------------

void SdlBackend::poll() { pump(true); }

void SdlBackend::pollAwake() { pump(false); }

void SdlBackend::pump(bool mayIdle) {
  ++polls_;
  // Drawing: the game changed the screen within its last few calls.
  if (machine::changeCount() != polledChange_) callsSinceDrawing_ = 0;
  else if (callsSinceDrawing_ < kCallsThatEndABurst) ++callsSinceDrawing_;
  const bool drawing = callsSinceDrawing_ < kCallsThatEndABurst;
  bool input = false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) handleEvent(e, input);
  followDriver();
  const uint64_t now = counter();
  present(now, drawing);
  polledChange_ = machine::changeCount();
  closeAudioWhenSilent(now);

  // The game busy-waits on the clock, the keys and the buttons: once it has
  // called several times in a row with nothing changing, nothing will until
  // the next tick boundary, an input, or a frame or the sound device that is
  // due; sleep until the first of those. A new tick, a drawing or an input
  // lets the game run a moment first, so its jobs due then run on time.
  const uint64_t change = machine::changeCount();
  const int32_t tick = tickAt(now);
  if (input || change != lastChange_ || tick != lastTick_) {
    lastChange_ = change;
    lastTick_ = tick;
    quietCalls_ = 0;
    activeSince_ = now;
    clockRead_ = false;
    return;
  }
  if (++quietCalls_ < kQuietCallsBeforeSleep || now - activeSince_ < busyAfterTick_ || !mayIdle) return;
  sleepUntilDue(now);
}

int32_t SdlBackend::tickAt(uint64_t count) const {
  const unsigned __int128 elapsed = std::max(count, start_) - start_;
  return static_cast<int32_t>(elapsed * kTimerHz / (kTimerDivisor * frequencyHz_));
}

// The counter value at which tick `tick` begins.
uint64_t SdlBackend::tickStart(int32_t tick) const {
  const unsigned __int128 scaled =
      static_cast<unsigned __int128>(static_cast<uint32_t>(tick)) * kTimerDivisor * frequencyHz_;
  return start_ + static_cast<uint64_t>((scaled + kTimerHz - 1) / kTimerHz);
}

void SdlBackend::sleepUntilDue(uint64_t now) {
  // Only a game that watches the clock has anything due at the next boundary.
  uint64_t due = clockRead_ ? tickStart(tickAt(now) + 1) : now + longestSleep_;
  if (const uint64_t frame = frameDue(now); frame != 0) due = std::min(due, frame);
  if (audio_ != 0 && frequency_.load() == 0) due = std::min(due, silentSince_ + silenceBeforeClose_);
  if (due <= now) return;
  // Whole milliseconds, rounded up: waking a little late costs nothing, the
  // clock itself stays exact; waking early would only sleep again.
  const uint64_t ms = ((due - now) * 1000 + frequencyHz_ - 1) / frequencyHz_;
  SDL_Event e;
  bool input = false;
  ++sleeps_;
  if (SDL_WaitEventTimeout(&e, static_cast<int>(std::min<uint64_t>(ms, INT32_MAX))) == 1) {
    handleEvent(e, input);
    while (SDL_PollEvent(&e)) handleEvent(e, input);
  }
  followDriver();
  const uint64_t after = counter();
  present(after, false);
  polledChange_ = machine::changeCount();
  if (input) {
    quietCalls_ = 0;
    activeSince_ = after;
    clockRead_ = false;
  }
}

void SdlBackend::handleEvent(const SDL_Event& e, bool& input) {
  switch (e.type) {
    case SDL_QUIT: throw ProgramExit{0};
    case SDL_WINDOWEVENT:
      if (e.window.windowID != SDL_GetWindowID(window_)) break;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: throw ProgramExit{0};
        case SDL_WINDOWEVENT_ENTER: pointerInside_ = true; break;
        case SDL_WINDOWEVENT_LEAVE: pointerInside_ = false; break;
        case SDL_WINDOWEVENT_RESIZED:  // the player's size sets the scale F10 keeps
          if (!fullScreen()) scale_ = sdlhost::windowScale(e.window.data1, e.window.data2);
          break;
        // The button-up goes to whichever window has the pointer then.
        case SDL_WINDOWEVENT_FOCUS_LOST: releaseButtons(); break;
        default: break;
      }
      // Whatever happened to the window (exposed, resized, shown), draw it afresh.
      redraw_ = true;
      updateCursor();
      input = true;
      break;
    case SDL_MOUSEMOTION:
      if (!feedsInput_) break;
      if (echoPending_ && e.motion.x == echoX_ && e.motion.y == echoY_) {
        echoPending_ = false;
        break;
      }
      echoPending_ = false;
      pointerMoved(e.motion.x, e.motion.y);
      if (motionSince_ == 0) motionSince_ = e.motion.timestamp == 0 ? 1 : e.motion.timestamp;
      input = true;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const int button = hostButton(e.button.button);
      if (button == 0 || !feedsInput_) break;
      // The place comes with the press: a click without a move before it
      // (the window opened under the pointer) lands where it is.
      pointerMoved(e.button.x, e.button.y);
      input = true;
      // While the desktop arrow shows, the player is pointing past the
      // game's pointer, which waits at the edge: hosts::pressReachesGame
      // says whether the press is meant for the game. A release goes with
      // its press; the buttons held when the arrow appeared were let go then.
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      const sdlhost::MousePoint hand = sdlhost::windowToMouse(e.button.x, e.button.y, windowViewport());
      if (down ? !hosts::pressReachesGame(hand, machine::pointer()) : (heldButtons_ & (1 << button)) == 0)
        break;
      machine::feedButton(button, down);
      heldButtons_ = down ? heldButtons_ | (1 << button) : heldButtons_ & ~(1 << button);
      break;
    }
    case SDL_KEYDOWN: {
      input = true;
      if (handleHostKey(e.key) || !feedsInput_) break;
      const std::string key =
          sdlhost::keyFromKeyDown(e.key.keysym.sym, (e.key.keysym.mod & KMOD_NUM) != 0);
      if (!key.empty()) machine::feedKey(key);
      break;
    }
    case SDL_RENDER_DEVICE_RESET:  // every texture is gone
      if (renderer_ == nullptr) break;
      if (sharp_ != nullptr) SDL_DestroyTexture(sharp_);
      sharp_ = nullptr;
      SDL_DestroyTexture(screen_);
      screen_ = createScreenTexture();
      redraw_ = true;
      break;
    case SDL_RENDER_TARGETS_RESET:
      redraw_ = true;
      break;
    case SDL_TEXTINPUT:
      if (!feedsInput_) break;
      for (const std::string& key : sdlhost::keysFromText(e.text.text)) machine::feedKey(key);
      input = true;
      break;
    default: break;
  }
}

// F9 saves the recording, F10 square pixels / 4:3, F11 and Alt+Enter full
// screen, F12 screenshot.
// The game never sees them; held keys do not repeat them.
bool SdlBackend::handleHostKey(const SDL_KeyboardEvent& key) {
  const SDL_Keycode sym = key.keysym.sym;
  const bool altEnter =
      (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (key.keysym.mod & KMOD_ALT) != 0;
  if (sym != SDLK_F9 && sym != SDLK_F10 && sym != SDLK_F11 && sym != SDLK_F12 && !altEnter) return false;
  if (key.repeat != 0) return true;
  if (sym == SDLK_F9) {
    if (onSaveRecording) onSaveRecording();
  } else if (sym == SDLK_F10) toggleMonitorAspect();
  else if (sym != SDLK_F12) toggleFullScreen();
  else if (saveScreenshot().empty())
    std::fprintf(stderr, "snaphit: could not write a screenshot (snaphit-NNNN.png) in the current folder\n");
  return true;
}

void SdlBackend::releaseButtons() {
  for (int button = 1; button <= 3; ++button) {
    if (heldButtons_ & (1 << button)) machine::feedButton(button, false);
  }
  heldButtons_ = 0;
}

// --- pointer -------------------------------------------------------------------

void SdlBackend::pointerMoved(int wx, int wy) {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  // While a button is held SDL follows the pointer outside the window too.
  pointerInside_ = wx >= 0 && wy >= 0 && wx < w && wy < h;
  const sdlhost::MousePoint m = sdlhost::windowToMouse(wx, wy, windowViewport());
  machine::feedPointerPosition(m.x, m.y);
  const machine::PointerView p = machine::pointer();
  driverX_ = p.x, driverY_ = p.y;
  strayed_ = p.x != m.x || p.y != m.y;
  updateCursor();
}

void SdlBackend::pointerWarped(int, int) { warpPending_ = true; }

// The game moved the pointer (or a new range moved it): bring the OS pointer along.
void SdlBackend::followDriver() {
  const machine::PointerView p = machine::pointer();
  if (!warpPending_ && p.x == driverX_ && p.y == driverY_) return;
  warpPending_ = false;
  driverX_ = p.x, driverY_ = p.y;
  if (!pointerInside_) return;
  const sdlhost::MousePoint w = sdlhost::mouseToWindow(p.x, p.y, windowViewport());
  SDL_WarpMouseInWindow(window_, w.x, w.y);
  echoPending_ = true, echoX_ = w.x, echoY_ = w.y;
  strayed_ = false;
  updateCursor();
}

void SdlBackend::updateCursor() {
  const bool show = !pointerInside_ || strayed_;
  if (show == cursorShown_) return;
  SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
  cursorShown_ = show;
  // A button held into the edge is let go there, where the game's pointer
  // stays; its release, later and under the desktop arrow, is not the game's.
  if (show) releaseButtons();
}

// --- window ----------------------------------------------------------------------

sdlhost::Viewport SdlBackend::windowViewport() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return sdlhost::fitViewport(w, h, monitorAspect_);
}

sdlhost::Viewport SdlBackend::outputViewport() const {
  int w = 0, h = 0;
  outputSize(w, h);
  return sdlhost::fitViewport(w, h, monitorAspect_);
}

void SdlBackend::outputSize(int& w, int& h) const {
  if (renderer_ == nullptr || SDL_GetRendererOutputSize(renderer_, &w, &h) != 0)
    SDL_GetWindowSizeInPixels(window_, &w, &h);
}

std::vector<uint8_t> SdlBackend::shownPixels(int& w, int& h) {
  outputSize(w, h);
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  if (renderer_ != nullptr) {
    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, rgb.data(), w * 3);
    return rgb;
  }
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr || surface->w != w || surface->h != h) return rgb;
  SDL_ConvertPixels(w, h, surface->format->format, surface->pixels, surface->pitch,
                    SDL_PIXELFORMAT_RGB24, rgb.data(), w * 3);
  return rgb;
}

bool SdlBackend::fullScreen() const {
  return ownFullScreen_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SdlBackend::toggleFullScreen() {
  if (fullScreen()) leaveFullScreen();
  else enterFullScreen();
  redraw_ = true;
  warpPending_ = true;  // the picture moved under the pointer
}

// On an X server without a window manager nobody honours a full-screen
// request (SDL would believe the window had grown and draw a cropped, zoomed
// picture into it), so there the window itself covers the display.
void SdlBackend::enterFullScreen() {
  if (!sdlhost::windowManagerRuns(window_)) {
    SDL_Rect bounds{0, 0, 0, 0};
    if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &bounds) != 0)
      return;
    SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
    ownFullScreen_ = true;
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, bounds.x, bounds.y);
    SDL_SetWindowSize(window_, bounds.w, bounds.h);
    return;
  }
  SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// Back to the window the scale and the picture's shape call for now: F10
// may have changed the shape meanwhile, and not every video driver gives
// back the size the window had.
void SdlBackend::leaveFullScreen() {
  if (ownFullScreen_) {
    ownFullScreen_ = false;
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowPosition(window_, windowedX_, windowedY_);
  } else {
    SDL_SetWindowFullscreen(window_, 0);
  }
  applyWindowSize();
}

void SdlBackend::toggleMonitorAspect() {
  // Keep the window's scale: 3x square pixels becomes 3x 4:3 and back. The
  // scale is the one last set or resized to: right after a full-screen
  // change the window's own size may not have settled yet.
  monitorAspect_ = !monitorAspect_;
  applyWindowSize();
  redraw_ = true;
  warpPending_ = true;
}

void SdlBackend::applyWindowSize() {
  if (fullScreen()) return;  // leaveFullScreen applies it
  SDL_SetWindowSize(window_, kScreenW * scale_, (monitorAspect_ ? kMonitorH : kScreenH) * scale_);
}

// `drawing`: the game changed the screen a call or two ago, so it may still
// be in the middle of drawing something.
void SdlBackend::present(uint64_t now, bool drawing) {
  if (!pacer_.behind() && !redraw_) {
    unshown_ = false;
    return;
  }
  if (!unshown_) unshown_ = true, unshownSince_ = now;
  const bool limited = (presents_ > 0 && now - lastPresent_ < frameInterval_) ||
                       (drawing && now - unshownSince_ < frameInterval_);
  if (!pacer_.due(double(now), double(frameInterval_), redraw_, limited)) return;
  const bool whole = redraw_;
  redraw_ = false;
  unshown_ = false;
  lastPresent_ = now;
  if (surfacePath_) drawSurface(whole);
  else draw();
  ++presents_;
}

// When the frame held back now is to be shown, or 0 when none is.
uint64_t SdlBackend::frameDue(uint64_t now) const {
  if (!unshown_) return 0;
  uint64_t due = std::max(now, lastPresent_ + frameInterval_);
  if (!machine::pointer().shown)  // the pacer waits a frame for the show
    due = std::max(due, static_cast<uint64_t>(pacer_.hiddenSince()) + frameInterval_);
  return due;
}

// Only what changed is composed, scaled and sent; the whole window after
// anything happened to it.
void SdlBackend::drawSurface(bool whole) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr || !surfaceLayout(surface, layout_)) {
    redraw_ = true;  // try again with the next frame
    return;
  }
  if (whole || surface->w != surfaceW_ || surface->h != surfaceH_) {
    whole = true;
    surfaceW_ = surface->w, surfaceH_ = surface->h;
    damage_.invalidate();
  }
  const machine::PointerView pointer = machine::pointer();
  const std::vector<sdlhost::Rect> rects =
      damage_.take(machine::screenPixels(), machine::paletteLevels(), pointer);
  if (rects.empty() && !whole) return;
  frame_.setPalette(machine::paletteLevels());
  for (const sdlhost::Rect& r : rects) frame_.compose(r, machine::screenPixels(), pointer);
  const sdlhost::Viewport vp = sdlhost::fitViewport(surface->w, surface->h, monitorAspect_);
  if (whole) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  damaged_.clear();
  for (const sdlhost::Rect& r : rects) {
    const sdlhost::Rect out = sdlhost::scaleInto(
        frame_, r, vp, static_cast<uint8_t*>(surface->pixels), surface->pitch, layout_);
    if (out.w > 0 && out.h > 0) damaged_.push_back({out.x, out.y, out.w, out.h});
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (whole) SDL_UpdateWindowSurface(window_);
  else SDL_UpdateWindowSurfaceRects(window_, damaged_.data(), static_cast<int>(damaged_.size()));
  ++pushes_;
  if (motionSince_ != 0) {
    if (motionLatencies_.size() < kLatenciesKept) motionLatencies_.push_back(SDL_GetTicks() - motionSince_);
    motionSince_ = 0;
  }
}

void SdlBackend::draw() {
  if (screen_ == nullptr) return;  // lost with its device and not made again
  machine::composeView(rgb_, true);
  SDL_UpdateTexture(screen_, nullptr, rgb_.data(), kScreenW * kBytesPerPixel);
  const sdlhost::Viewport vp = outputViewport();
  const SDL_Rect dst{vp.x, vp.y, vp.w, vp.h};
  SDL_Texture* source = screen_;
  const bool wholeMultiple = vp.w % kScreenW == 0 && vp.h % kScreenH == 0;
  if (!wholeMultiple && SDL_RenderTargetSupported(renderer_)) {
    // Blow up by whole multiples (at least the final size), then smooth down.
    const int w = kScreenW * ((vp.w + kScreenW - 1) / kScreenW);
    const int h = kScreenH * ((vp.h + kScreenH - 1) / kScreenH);
    if (sharp_ == nullptr || sharpW_ != w || sharpH_ != h) {
      if (sharp_ != nullptr) SDL_DestroyTexture(sharp_);
      sharp_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, w, h);
      sharpW_ = w, sharpH_ = h;
      if (sharp_ != nullptr) SDL_SetTextureScaleMode(sharp_, SDL_ScaleModeLinear);
    }
    if (sharp_ != nullptr && SDL_SetRenderTarget(renderer_, sharp_) == 0) {
      SDL_RenderCopy(renderer_, screen_, nullptr, nullptr);
      SDL_SetRenderTarget(renderer_, nullptr);
      source = sharp_;
    }
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, SDL_ALPHA_OPAQUE);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, source, nullptr, &dst);
  SDL_RenderPresent(renderer_);
}

// --- screenshots -------------------------------------------------------------------

std::string SdlBackend::saveScreenshot() {
  namespace fs = std::filesystem;
  std::array<uint8_t, kScreenW * kScreenH * kBytesPerPixel> rgb{};
  machine::composeView(rgb, true);
  for (int n = kFirstShot; n <= kLastShot; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "snaphit-%04d.png", n);
    const std::string path = screenshotFolder.empty() ? name : (fs::path(screenshotFolder) / name).string();
    // Any entry of that name is taken, also a symlink that points nowhere:
    // a screenshot never writes through one.
    std::error_code ec;
    if (fs::symlink_status(path, ec).type() != fs::file_type::not_found) continue;
    if (!writeRgbPng(path, rgb, kScreenW, kScreenH)) return "";
    return path;
  }
  return "";
}
