// Where to click to answer a clue: its centre, a cell on its edge, and a
// cell just outside the 3x3 cells a click is judged on. The playtest and the
// runner's `click-clue` command aim with these.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

struct PictureCell {
  int x = 0, y = 0;
  bool operator==(const PictureCell&) const = default;
};

struct ClueTargets {
  std::optional<PictureCell> centre;   // the clue's cell nearest the middle of all its cells
  std::optional<PictureCell> edge;     // from the centre leftwards, the last cell of the clue
  std::optional<PictureCell> outside;  // a miss as close as a miss gets: no clue cell in its 3x3, one in its 5x5
};

// `accepted(x, y)`: picture cell (x, y) (0..199 x 0..149) lies on one of
// the clue's regions. No target is the pause corner (199, 149), where a
// pointer pauses the game instead of clicking.
ClueTargets clueTargets(const std::function<bool(int x, int y)>& accepted);

// Mouse units of a picture cell: the game reads mouse (2 (x + 6), y + 5)
// as picture (x, y).
inline std::pair<int, int> mouseAt(PictureCell c) { return {2 * (c.x + 6), c.y + 5}; }

// The game's own side, read from its state: the number in its screen's clue
// list of the clue being asked (activeClues at currentClue), or -1 while no
// clue is asked.
int askedClueNumber();
// The targets of the clue being asked (askedClueNumber() at least 0), from
// the game's region map and the clue's mask: the map's sums are worked out
// once per screen, and only cells near the centre and the edge are read.
ClueTargets askedClueTargets();
// A clue is shown and play waits for its click (not a prompt, not the pause).
bool clueWaitsForClick();
// Where `click-clue WHERE` ("centre", "edge", "outside") clicks now, in
// mouse units: only while a clue is shown and the game waits for its click.
std::optional<std::pair<int, int>> aimAtAskedClue(const std::string& where);
