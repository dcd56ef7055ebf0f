// The one seam between the game's machine (platform.h) and a host.
//
// - The devices' state (screen, palette, mouse driver record, key buffer)
//   lives in the platform layer itself and is the same for every host; a
//   host only feeds it events and shows or sounds it.
// - Every platform call first calls Host::poll(): the SDL host pumps
//   events and presents a changed screen there; the simulated host
//   advances its virtual clock and steps its script there.
// - Ending the program from anywhere (quit confirmed, window closed, script
//   done) throws ProgramExit; the entry catches it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "machine/screen_size.h"

struct ProgramExit {
  int status;
};

class Host {
 public:
  virtual ~Host() = default;
  virtual bool hasMouse() = 0;
  // Called at the start of every platform call.
  virtual void poll() = 0;
  // Current tick count (no other effect).
  virtual int32_t ticks() = 0;
  // Tick count with its fraction, for traces.
  virtual double preciseTicks() = 0;
  // A square wave of `frequency` Hz (>= 37) while waiting for `ticks` tick
  // boundaries; returns when the tone has ended.
  virtual void tone(int frequency, int ticks) = 0;
  // The game moved the pointer (mouse units); a host with its own pointer follows.
  virtual void pointerWarped(int x, int y) { (void)x, (void)y; }
  virtual void modeChanged(bool graphics) { (void)graphics; }
  // The program asked for a key or a click and none was waiting (readKey
  // gave "", mousePresses counted 0). The simulated host ends a finished
  // script there; a host with a person at it has nothing to do.
  virtual void inputWanted() {}
};

// The running host; there is always one (a silent null host by default).
Host& currentHost();
void setHost(Host* b);  // nullptr: back to the null host

// What a press means to the game just now, for a host whose player can press
// with the hand outside the range the game holds the pointer in (the rule
// is hosts/common/press_rule.h).
enum class PressWait : uint8_t {
  Aimed,  // where it lands decides what it does: play, the pause, the home screen
  Click,  // the game only waits for a click: a press anywhere goes on
};

// --- device state shared by all hosts ------------------------------------
namespace machine {

// The game says so as such a wait begins, and puts back what it returns as
// the wait ends. Not a platform call: it neither polls nor traces, and the
// simulated host, which presses where the driver holds the pointer, never
// asks.
PressWait setPressWait(PressWait wait);

// Screen pixels (row by row) and palette (6-bit levels) as the game drew them.
const ScreenPixels& screenPixels();
const std::array<std::array<uint8_t, 3>, 256>& paletteLevels();
bool graphicsMode();
// A DAC level 0..63 as an 8-bit channel, rounded to nearest (63 -> 255).
uint8_t levelTo8Bit(uint8_t level);
// Bumped on every change of pixels, palette, pointer shape, position or
// visibility; a presenter compares it with the value it last showed.
uint64_t changeCount();
// Bumped with it when pixels or the palette change: while it stands still
// only the pointer can have moved, and the picture need not be compared.
uint64_t pictureChangeCount();

// Mouse driver record.
struct PointerView {
  int x, y;            // mouse units
  bool shown;          // visibility counter is 0
  int hotX, hotY;
  std::array<uint16_t, 16> screenMask, pointerMask;
  int xMin, xMax, yMin, yMax;
  PressWait wait;      // as the game last said
};
PointerView pointer();
// Host input: absolute position in mouse units (confined by the driver),
// left/right/middle button changes (1..3), and key texts as readKey returns them.
void feedPointerPosition(int x, int y);
void feedButton(int button, bool down);
void feedKey(const std::string& key);
// A key or a button press is waiting for the program to read it.
bool inputWaiting();

// The screen as shown: 320x200 RGB (8 bits a channel), with the pointer
// composed in when it is shown.
void composeView(RgbScreen& rgb, bool withPointer);
// A rectangle of screen pixels.
struct ScreenArea {
  int x = 0, y = 0, w = 0, h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
  bool operator==(const ScreenArea&) const = default;
};
// The pixels the pointer's 16x16 square covers, clipped to the screen;
// empty while it is hidden or off the screen.
ScreenArea pointerSquare(const PointerView& pointer);
// Only `area` of the screen as shown recomposed into `rgb` (the rest of it
// left as it was): what a presenter needs when only the pointer moved.
void composeArea(RgbScreen& rgb, const ScreenArea& area, bool withPointer);

// Back to a freshly powered-on machine (default palette, text mode, no keys,
// driver not reset).
void resetMachine();

// The folder the program finds its files in, as its current directory ("."
// is the process's own, the default). A reset leaves it mounted.
void mountDrive(const std::string& folder);
const std::string& mountedDrive();

}  // namespace machine
