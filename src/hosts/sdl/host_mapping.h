// The SDL host's arithmetic, kept free of SDL state so it can be checked on
// its own: the window's scale, mouse units back to window points, and SDL's
// keys as the key texts the game reads. What every host shares (the
// picture's place, points to mouse units, typed text) is hosts/common/host_common.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hosts/common/host_common.h"
#include "machine/screen_size.h"

namespace sdlhost {

using hosts::cp437FromUnicode;
using hosts::fitViewport;
using hosts::keysFromText;
using hosts::kMouseUnitsX;
using hosts::kMouseUnitsY;
using hosts::MousePoint;
using hosts::Viewport;
using hosts::windowToMouse;

// Height of the picture as a VGA monitor showed it: 320x200 stretched to 4:3.
inline constexpr int kSquareHeight = kScreenHeight;
inline constexpr int kMonitorHeight = 240;

// The scale a window of w x h stands for: the largest whole multiple of
// 320x200 that fits, whichever picture it shows (a 4:3 window resized to
// 960x600 is a 3x window); never below 1.
int windowScale(int windowW, int windowH);

// The window's starting scale: `preferred`, or less when the desktop is too
// small for it; never below 1.
int startScale(int desktopW, int desktopH, bool monitorAspect, int preferred);

// The window point at the middle of a mouse unit's span, so that it maps
// back to the same unit whenever a unit is at least a window pixel wide.
MousePoint mouseToWindow(int mx, int my, const Viewport& vp);

// What a key press without a character sends, or "" when the key sends
// nothing (or its character comes as typed text). `keycode` is an SDL_Keycode,
// `numLock` whether NumLock is on (the keypad then types digits instead).
std::string keyFromKeyDown(int32_t keycode, bool numLock);

}  // namespace sdlhost
