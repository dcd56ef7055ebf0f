// The keys and the mouse button the program answers to, and the two ways it
// reads the keyboard besides a single readKey.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "machine/host.h"

// Keys as readKey returns them. An extended key comes as two characters, so
// it is none of these.
inline constexpr std::string_view kEscape = "\x1b";
inline constexpr std::string_view kEnter = "\r";
inline constexpr std::string_view kBackspace = "\b";

// The button mousePresses is asked about, and its bit in mouseState's buttons.
inline constexpr int16_t kLeftButton = 1;
inline constexpr int16_t kLeftButtonMask = 1;

// Reads and drops every waiting key.
void flushKeys();
// Reads keys until one comes, and returns it.
std::string waitForKey();

// One pass of a screen's poll: a key ("" when none) is read first, then the
// left-button presses since the last ask, which leave the place of the last
// press in mouseX, mouseY.
struct KeyAndPress {
  std::string key;
  bool pressed;
};
KeyAndPress readKeyAndPress();

// While it lives the game only waits for a click, so a host counts a press
// the player makes beside the pointer's range where the pointer is held, as
// the PC's driver did (machine::setPressWait). Nested waits put back what
// they found.
struct ClickWait {
  PressWait before = machine::setPressWait(PressWait::Click);
  ClickWait() = default;
  ClickWait(const ClickWait&) = delete;
  ClickWait& operator=(const ClickWait&) = delete;
  ~ClickWait() { machine::setPressWait(before); }
};
