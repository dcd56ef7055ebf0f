// The SDL host's arithmetic, kept free of SDL state so it can be checked on
// its own: the window's scale, mouse units back to window points, and SDL's
// keys as the key texts the game reads. What every host shares (the
// picture's place, points to mouse units, typed text) is hosts/common/host_common.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "hosts/common/host_common.h"
#include "machine/screen_size.h"

namespace sdlhost {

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
hosts::MousePoint mouseToWindow(int mx, int my, const hosts::Viewport& vp);

// The motion events the window system sends back for the host's own warps
// of the OS pointer, told apart from the player's moves.
// - They come when the window system is next asked for events, which may be
//   after several warps: a new range and a start place make up to three in
//   a row, and an echo of the first taken for the player's move would put
//   the game's pointer where the game had just moved it from (the picture's
//   corner there, which pauses the game).
// - Echoes come in the order of their warps. A move at the place of an
//   awaited warp is its echo; the warps awaited before it are done with too
//   (their echoes merged into it, or never came).
// - Until the echo has come, SDL stamps a button with the place from before
//   the warp: the host then takes the button but not its place.
// - A warp's echo not seen within kEchoMilliseconds is given up, so that a
//   warp that moved nothing (no echo at all) cannot swallow a later move of
//   the player's to that very place.
class WarpEchoes {
 public:
  static constexpr uint32_t kEchoMilliseconds = 2000;
  // `ms` is SDL's clock, as events carry it.
  void warped(hosts::MousePoint at, uint32_t ms);
  // Whether a move to `at` is an awaited echo (it is then done with).
  bool isEcho(hosts::MousePoint at, uint32_t ms);
  // Whether an echo is still to come: an event seen now predates a warp.
  bool awaiting(uint32_t ms);

 private:
  struct Warp {
    hosts::MousePoint at;
    uint32_t ms;
  };
  void forgetExpired(uint32_t ms);
  std::array<Warp, 8> warps_{};  // the oldest first; a ninth drops the oldest
  int count_ = 0;
};

// What a key press without a character sends, or "" when the key sends
// nothing (or its character comes as typed text). `keycode` is an SDL_Keycode,
// `numLock` whether NumLock is on (the keypad then types digits instead).
std::string keyFromKeyDown(int32_t keycode, bool numLock);

}  // namespace sdlhost
