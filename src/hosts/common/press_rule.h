// Whether a press the player makes reaches the game, the same for every host
// with a person at it (the window, the page's mouse and touch).
//
// The game holds its pointer inside a range (the picture during play, the
// "Click to" box at a prompt). A press with the hand inside the range lands
// where the hand is, which is where the pointer is. With the hand outside,
// the pointer waits at the range's edge while the player points elsewhere:
// - when the game only waits for a click (a "Click to" prompt, the
//   information and high-score pages, the quit question), the press counts
//   where the pointer is held, as it did with the PC's driver, so a click
//   anywhere goes on;
// - otherwise (play, the pause, the home screen) it is not meant for the
//   game: a click beside the picture costs no miss and no pin.
// A host that feeds the press feeds it at the driver's place; its release
// goes to the game only when its press did.
#pragma once

#include "hosts/common/host_common.h"
#include "machine/host.h"

namespace hosts {

// `hand`: where the player pressed, in mouse units as the host maps its
// point (before the driver confines it); `pointer`: the driver as it is.
bool pressReachesGame(MousePoint hand, const machine::PointerView& pointer);

}  // namespace hosts
