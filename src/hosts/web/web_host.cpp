// Browser host.
//
// Giving the thread back:
// - The game runs on the page's only thread and busy-waits on the clock,
//   the keys and the buttons; nothing it draws shows, and no event arrives,
//   until it lets the browser run. Every platform call polls; a poll gives
//   the browser the thread once a display frame while the game is busy,
//   presenting the screen first when it changed.
// - When to sleep, until when and what wakes the game is the idle rule every
//   host follows (hosts/common/idle_rule.h): a game gone quiet sleeps until
//   the next tick boundary (or, when it waits for input alone, longer), and
//   an input event ends the sleep. A waiting game costs next to nothing.
//
// Presenting: at most once a display frame, when the page gets the thread;
// a frame caught while the game has the pointer hidden for its drawing
// waits for the show, at most a frame (hosts::PresentPacer).
//
// The pointer moves by the mouse's relative motion (see web_input.h); the
// browser's cursor is hidden over the canvas. When the cursor comes back
// onto the canvas the pointer starts from where it points. A click lands
// where the game's pointer is. With the page's keyboard pointer on, keys the
// game never reads move the pointer and press its button the same way
// (webhost::KeyPointer).
//
// A finger or a pen is direct: it puts the game's pointer under it, as far
// as the range the game holds the pointer in lets it go, and presses there;
// held and moved it drags, lifted it lets go. A tap beside the range (the
// side panel during play, the picture at a "Click to" prompt) is judged by
// the rule every host shares (hosts/common/press_rule.h).
#include "hosts/web/web_host.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <string>

#include "machine/platform.h"
#include "hosts/common/press_rule.h"
#include "hosts/web/web_layout.h"
#include "hosts/web/web_page.h"

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;
// The clock counts the page's milliseconds in microseconds.
constexpr uint64_t kCounterHz = 1000000;
constexpr double kCountsPerMs = 1000.0;
constexpr const char* kCanvas = "#canvas";
// A page waiting for input alone wakes only for it: every event handler
// wakes the program, and a timer that ran four times a second was most of
// what a still page cost the browser.
constexpr double kLongestSleepSeconds = 10;
constexpr int kTouchButton = 1;
constexpr int kKeyButton = 1;  // the keyboard pointer's

WebHost* running = nullptr;

int hostButton(unsigned short domButton) {
  switch (domButton) {
    case 0: return 1;
    case 2: return 2;
    case 1: return 3;
    default: return 0;
  }
}

}  // namespace

WebHost::WebHost() {
  running = this;
  webpage::init();
  lastYield_ = emscripten_get_now();
  startClock(kCounterHz);
  idle_ = hosts::IdleRule(kCounterHz, kLongestSleepSeconds);
  emscripten_set_mousemove_callback(kCanvas, this, true, &WebHost::onMouse);
  emscripten_set_mousedown_callback(kCanvas, this, true, &WebHost::onMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &WebHost::onMouse);
  emscripten_set_mouseleave_callback(kCanvas, this, true, &WebHost::onMouse);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &WebHost::onKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &WebHost::onKeyUp);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true,
                               reinterpret_cast<em_focus_callback_func>(&WebHost::onBlur));
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true,
                                 reinterpret_cast<em_ui_callback_func>(&WebHost::onResize));
  layout();
}

WebHost::~WebHost() {
  running = nullptr;
  webpage::tone(0);
  emscripten_html5_remove_all_event_listeners();
}

// --- clock -------------------------------------------------------------------

uint64_t WebHost::counter() const { return static_cast<uint64_t>(emscripten_get_now() * kCountsPerMs); }

// --- speaker -----------------------------------------------------------------

void WebHost::sound(int frequency) { webpage::tone(frequency); }

// --- polling -------------------------------------------------------------------

void WebHost::poll() {
  const double now = emscripten_get_now();
  const uint64_t change = machine::changeCount();
  const bool drew = change != lastChange_;
  using Seen = hosts::IdleRule::Seen;
  const Seen seen = input_ ? Seen::input : pointerMoved_ ? Seen::pointer : Seen::nothing;
  input_ = pointerMoved_ = false;
  lastChange_ = change;
  const uint64_t count = static_cast<uint64_t>(now * kCountsPerMs);
  const bool quiet = idle_.quiet(count, clock_.tickAt(count), drew, seen);
  if (now - lastYield_ >= kFrameMs) {
    present(now);
    webpage::wait(0);
    lastYield_ = emscripten_get_now();
  } else if (quiet) {
    rest(now);
  }
}

void WebHost::rest(double now) {
  present(now);
  const uint64_t count = static_cast<uint64_t>(now * kCountsPerMs);
  // A frame held back for the pointer's show goes out within a frame.
  const uint64_t frame = redraw_ || pacer_.behind()
                             ? static_cast<uint64_t>((pacer_.hiddenSince() + kFrameMs) * kCountsPerMs)
                             : 0;
  const uint64_t due = idle_.wakeAt(count, clock_.tickStart(clock_.tickAt(count) + 1), frame);
  const double until = double(due) / kCountsPerMs;
  webpage::wait(std::max(until - now, 0.0) + 0.05);
  lastYield_ = emscripten_get_now();
}

void WebHost::inputArrived() {
  input_ = true;
  webpage::wake();
}

// A move of the mouse alone is the host's to draw: the game gets its few
// calls to look at the new place, not the moment a press or a key gets.
void WebHost::pointerArrived() {
  pointerMoved_ = true;
  webpage::wake();
}

// --- events --------------------------------------------------------------------

int WebHost::onMouse(int type, const EmscriptenMouseEvent* e, void* self) {
  return static_cast<WebHost*>(self)->mouseEvent(type, *e);
}

int WebHost::onKey(int, const EmscriptenKeyboardEvent* e, void* self) {
  return static_cast<WebHost*>(self)->keyEvent(*e);
}

int WebHost::onKeyUp(int, const EmscriptenKeyboardEvent* e, void* self) {
  return static_cast<WebHost*>(self)->pointerKey(*e, false);
}

int WebHost::onBlur(int, const void*, void* self) {
  // The button-up goes wherever the pointer is then.
  static_cast<WebHost*>(self)->releaseButtons();
  return false;
}

int WebHost::onResize(int, const void*, void* self) {
  static_cast<WebHost*>(self)->layout();
  return false;
}

bool WebHost::mouseEvent(int type, const EmscriptenMouseEvent& e) {
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSELEAVE:
      pointer_.leave();
      return false;
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
      if (!pointer_.entered()) pointerAt(pointer_.enter(e.targetX, e.targetY, viewport_));
      else pointerAt(pointer_.move(e.movementX, e.movementY, viewport_));
      pointerArrived();
      return true;
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
    case EMSCRIPTEN_EVENT_MOUSEUP: {
      const int button = hostButton(e.button);
      if (button == 0) return false;
      const bool down = type == EMSCRIPTEN_EVENT_MOUSEDOWN;
      if (down) {
        webpage::startAudio();
        // A click without a move before it (the page opened under the
        // cursor) lands where the cursor is.
        if (!pointer_.entered()) pointerAt(pointer_.enter(e.targetX, e.targetY, viewport_));
      } else if (!heldButtons_.held(button)) {
        return false;  // pressed outside the canvas
      }
      heldButtons_.feed(button, down);
      break;
    }
    default: return false;
  }
  inputArrived();
  return true;
}

// F10 square pixels / 4:3, F12 screenshot; the game never sees them. Keys
// with Ctrl, Alt or Meta, and those that send the game nothing, stay the
// browser's (reload, full screen, zoom).
bool WebHost::keyEvent(const EmscriptenKeyboardEvent& e) {
  webpage::startAudio();
  if (pointerKey(e, true)) return true;
  const std::string key = e.key;
  if (key == "F10" || key == "F12") {
    if (!e.repeat) {
      if (key == "F10") {
        monitorAspect_ = !monitorAspect_;
        layout();
      } else {
        webpage::saveScreenshot();
      }
    }
    inputArrived();
    return true;
  }
  return feedDomKey(key, e.ctrlKey, e.altKey, e.metaKey);
}

// The keyboard's pointer moves the game's pointer and presses its button
// as the mouse does.
bool WebHost::pointerKey(const EmscriptenKeyboardEvent& e, bool down) {
  const webhost::KeyPointer::Action a = keyPointer_.key(
      {e.key, down, e.repeat != 0, e.shiftKey != 0, e.ctrlKey != 0, e.altKey != 0, e.metaKey != 0},
      webpage::pointerKeysOn());
  if (!a.taken) return false;
  if (a.dx != 0 || a.dy != 0) {
    const machine::PointerView p = machine::pointer();
    pointerAt({p.x + a.dx, p.y + a.dy});
  }
  if (a.button > 0 || (a.button < 0 && heldButtons_.held(kKeyButton))) heldButtons_.feed(kKeyButton, a.button > 0);
  inputArrived();
  return true;
}

// False for a key that sends the game nothing: the browser keeps it (a
// phone's keyboard names most of its keys "Unidentified" and types them as
// input events, which page/keyboard.js hands to typed()).
bool WebHost::feedDomKey(const std::string& key, bool ctrl, bool alt, bool meta) {
  const std::vector<std::string> keys = webhost::keysFromDomKey(key, ctrl, alt, meta);
  if (keys.empty()) return false;
  for (const std::string& k : keys) machine::feedKey(k);
  inputArrived();
  return true;
}

void WebHost::typed(const std::string& domKey) {
  webpage::startAudio();
  feedDomKey(domKey, false, false, false);
}

WebHost* WebHost::live() { return running; }

void WebHost::touch(Touch phase, double x, double y) {
  webpage::startAudio();  // a finger's lift is the gesture that may start sound
  const hosts::MousePoint hand = hosts::windowToMouse(static_cast<int>(std::floor(x)),
                                                      static_cast<int>(std::floor(y)), viewport_);
  pointerAt(hand);
  if (phase == Touch::Down && !touchHeld_ && !heldButtons_.held(kTouchButton) &&
      hosts::pressReachesGame(hand, machine::pointer())) {
    heldButtons_.feed(kTouchButton, true);
    touchHeld_ = true;
  } else if (phase == Touch::Up && touchHeld_) {
    touchHeld_ = false;
    if (heldButtons_.held(kTouchButton)) heldButtons_.feed(kTouchButton, false);
  }
  inputArrived();
}

void WebHost::releaseButtons() {
  heldButtons_.releaseAll();
  keyPointer_.letGo();
  touchHeld_ = false;
  inputArrived();
}

// --- pointer -------------------------------------------------------------------

void WebHost::pointerAt(const webhost::MousePoint& m) {
  machine::feedPointerPosition(m.x, m.y);
  const machine::PointerView p = machine::pointer();
  pointer_.follow(p.x, p.y);  // held at the range's edge: moving back starts at once
}

// The game moved the pointer, or a new range moved it.
void WebHost::pointerWarped(int x, int y) { pointer_.follow(x, y); }

// --- page ----------------------------------------------------------------------

void WebHost::modeChanged(bool) { redraw_ = true; }

// The picture in device pixels; the events' places come in CSS pixels.
void WebHost::layout() {
  int w = kScreenWidth, h = kScreenHeight;
  double dpr = 1;
  webpage::area(w, h, dpr);
  const webhost::PageLayout page = webhost::pageLayout(w, h, monitorAspect_);
  device_ = page.device;
  fractional_ = page.fractional;
  viewport_ = {0, 0, std::max(1, static_cast<int>(std::lround(device_.w / dpr))),
               std::max(1, static_cast<int>(std::lround(device_.h / dpr)))};
  // A whole multiple is the browser's to scale (image-rendering: pixelated
  // keeps every pixel square): the page draws only the 320x200 screen,
  // which costs a tenth of drawing it blown up at every pointer move.
  const int backingW = fractional_ ? device_.w : kScreenWidth, backingH = fractional_ ? device_.h : kScreenHeight;
  webpage::setCanvasSize(device_.x, device_.y, device_.w, device_.h, dpr, backingW, backingH);
  redraw_ = true;
  shownValid_ = false;
  inputArrived();  // a waiting game sleeps on: the new size is shown now
}

void WebHost::present(double now) {
  if (!pacer_.due(now, kFrameMs, redraw_)) return;
  redraw_ = false;
  draw();
}

void WebHost::draw() {
  if (drawPointerOnly()) return;
  shownPicture_ = machine::pictureChangeCount();
  shownPointer_ = machine::pointerSquare(machine::pointer());
  composeRgba({0, 0, kScreenWidth, kScreenHeight});
  if (!fractional_) {
    drawChanged();
    return;
  }
  shownValid_ = false;
  const hosts::Viewport& vp = device_;
  const hosts::Size sharp = hosts::wholeMultipleCover(vp);
  webpage::draw(rgba_.data(), vp.w, vp.h, sharp.w, sharp.h);
}

// page/touch.js calls this for the finger or pen that plays.
extern "C" EMSCRIPTEN_KEEPALIVE void snaphit_touch(int phase, double x, double y) {
  WebHost* host = WebHost::live();
  if (host == nullptr || phase < 0 || phase > 2) return;
  host->touch(static_cast<WebHost::Touch>(phase), x, y);
}

// page/keyboard.js calls this for each key typed on the phone's keyboard.
extern "C" EMSCRIPTEN_KEEPALIVE void snaphit_key(const char* domKey) {
  WebHost* host = WebHost::live();
  if (host == nullptr || domKey == nullptr) return;
  host->typed(domKey);
}

// Only the pointer moved (or showed, hid or changed its shape) since the
// canvas was drawn: where it was and where it is are composed again and sent,
// and nothing else of the screen is looked at.
bool WebHost::drawPointerOnly() {
  if (fractional_ || !shownValid_ || machine::pictureChangeCount() != shownPicture_) return false;
  const machine::ScreenArea now = machine::pointerSquare(machine::pointer());
  machine::ScreenArea both = now.empty() ? shownPointer_ : now;
  if (!now.empty() && !shownPointer_.empty()) {
    const int x1 = std::min(now.x, shownPointer_.x), y1 = std::min(now.y, shownPointer_.y);
    const int x2 = std::max(now.x + now.w, shownPointer_.x + shownPointer_.w);
    const int y2 = std::max(now.y + now.h, shownPointer_.y + shownPointer_.h);
    both = {x1, y1, x2 - x1, y2 - y1};
  }
  shownPointer_ = now;
  if (both.empty()) return true;
  composeRgba(both);
  for (int y = both.y; y < both.y + both.h; ++y) {
    const size_t at = (static_cast<size_t>(y) * kScreenWidth + both.x) * 4;
    std::memcpy(&shown_[at], &rgba_[at], static_cast<size_t>(both.w) * 4);
  }
  webpage::drawPart(rgba_.data(), both.x, both.y, both.w, both.h);
  return true;
}

// `area` of the screen as shown, into rgba_ for the canvas.
void WebHost::composeRgba(const machine::ScreenArea& area) {
  machine::composeArea(rgb_, area, true);
  for (int y = area.y; y < area.y + area.h; ++y) {
    for (int x = area.x; x < area.x + area.w; ++x) {
      const size_t i = static_cast<size_t>(y) * kScreenWidth + x;
      rgba_[i * 4] = rgb_[i * 3], rgba_[i * 4 + 1] = rgb_[i * 3 + 1], rgba_[i * 4 + 2] = rgb_[i * 3 + 2];
      rgba_[i * 4 + 3] = 0xFF;
    }
  }
}

// The rectangle of the 320x200 canvas that differs from what it holds.
void WebHost::drawChanged() {
  int x1 = kScreenWidth, y1 = kScreenHeight, x2 = -1, y2 = -1;
  if (!shownValid_) {
    x1 = 0, y1 = 0, x2 = kScreenWidth - 1, y2 = kScreenHeight - 1;
  } else {
    for (int y = 0; y < kScreenHeight; ++y) {
      const size_t row = static_cast<size_t>(y) * kScreenWidth * 4;
      if (std::memcmp(&rgba_[row], &shown_[row], kScreenWidth * 4) == 0) continue;
      y1 = std::min(y1, y), y2 = y;
      for (int x = 0; x < kScreenWidth; ++x)
        if (std::memcmp(&rgba_[row + x * 4], &shown_[row + x * 4], 4) != 0) x1 = std::min(x1, x), x2 = std::max(x2, x);
    }
  }
  if (x2 < 0) return;
  webpage::drawPart(rgba_.data(), x1, y1, x2 - x1 + 1, y2 - y1 + 1);
  shown_ = rgba_;
  shownValid_ = true;
}
