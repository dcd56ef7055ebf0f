// What the recordings' digests hold of the game: a digest at every clue
// start (the clue number changes) and at the end. Shared by the window and
// the runner, so a recording made by one checks against the other.
#pragma once

#include <string_view>

#include "replay/recording.h"
#include "game/shell/game_state.h"

inline replay::DigestSource gameDigests() {
  static constexpr std::string_view kHeld[] = {"clueNumber", "score", "pinsLeft"};
  replay::DigestSource source;
  source.trigger = "clueNumber";
  for (std::string_view name : kHeld)
    for (const ScalarField& f : scalarFields())
      if (name == f.name) source.fields.push_back({f.name, f.get});
  return source;
}
