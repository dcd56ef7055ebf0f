// Browser host: canvas, pointer, keyboard, speaker and clock on a web page,
// through emscripten's own interfaces (no SDL, no libpng).
//
// One object registers the page's event handlers for its lifetime; create
// it, setHost it, run the game, then setHost(nullptr) before it goes.
#pragma once

#include <array>
#include <cstdint>

#include "hosts/common/live_host.h"
#include "hosts/web/web_input.h"

struct EmscriptenMouseEvent;
struct EmscriptenKeyboardEvent;

class WebHost final : public hosts::LiveHost {
 public:
  WebHost();
  ~WebHost() override;
  WebHost(const WebHost&) = delete;
  WebHost& operator=(const WebHost&) = delete;

  void poll() override;
  void pointerWarped(int x, int y) override;
  void modeChanged(bool graphics) override;

  // A finger or a pen on the canvas (page/touch.js), at (x, y) CSS pixels of
  // the canvas: the game's pointer goes under it.
  enum class Touch { Down = 0, Move = 1, Up = 2 };
  void touch(Touch phase, double x, double y);
  // A key typed on the phone's own keyboard (page/keyboard.js), named as a
  // DOM key ("a", "Backspace", "Escape"): it reaches the game as the same
  // key from a physical keyboard does.
  void typed(const std::string& domKey);
  // The host that is running, or nullptr.
  static WebHost* live();

 private:
  static int onMouse(int type, const EmscriptenMouseEvent* e, void* self);
  static int onKey(int type, const EmscriptenKeyboardEvent* e, void* self);
  static int onKeyUp(int type, const EmscriptenKeyboardEvent* e, void* self);
  static int onBlur(int type, const void* e, void* self);
  static int onResize(int type, const void* e, void* self);

  bool mouseEvent(int type, const EmscriptenMouseEvent& e);
  bool keyEvent(const EmscriptenKeyboardEvent& e);
  bool pointerKey(const EmscriptenKeyboardEvent& e, bool down);
  bool feedDomKey(const std::string& key, bool ctrl, bool alt, bool meta);
  void pointerAt(const webhost::MousePoint& m);
  void releaseButtons();
  void layout();
  void present(double now);
  void draw();
  void drawChanged();
  bool drawPointerOnly();
  void composeRgba(const machine::ScreenArea& area);
  void rest(double now);
  void inputArrived();
  void pointerArrived();

  uint64_t counter() const override;  // performance.now() in microseconds
  void sound(int frequency) override;
  double lastYield_ = 0;    // ms, when the page last had the thread
  uint64_t lastChange_ = ~uint64_t{0};
  bool input_ = false;         // an event arrived since the last poll
  bool pointerMoved_ = false;  // ...or a move of the mouse alone

  // Presenting.
  hosts::PresentPacer pacer_;
  bool redraw_ = true;  // the canvas needs drawing whatever changed
  bool monitorAspect_ = false;
  webhost::Viewport viewport_;  // the canvas in CSS pixels, for input
  hosts::Viewport device_;       // the canvas in device pixels
  bool fractional_ = false;      // not a whole multiple: drawn sharp, then smoothed
  RgbScreen rgb_{};
  RgbaScreen rgba_{};
  RgbaScreen shown_{};  // what the canvas holds
  bool shownValid_ = false;
  uint64_t shownPicture_ = 0;         // machine::pictureChangeCount() as drawn
  machine::ScreenArea shownPointer_;  // where the drawn pointer is (empty: hidden)

  // Pointer.
  webhost::RelativePointer pointer_;
  hosts::HeldButtons heldButtons_;
  webhost::KeyPointer keyPointer_;
  bool touchHeld_ = false;  // a finger's press reached the game and is held
};
