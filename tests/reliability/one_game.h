// A fresh folder holding one small game file, g.snp (with screens), and the
// overlay, the rig running in it as the loaders' tests run it and the game
// found: where these tests break a read or a write.
#pragma once

#include <functional>

#include "game/data/data.h"
#include "game/data/loading.h"

class OneGameFolder : public fixtures::TempDir {
 public:
  // `adjust` changes the rig's setup first (a script, the screen switched on).
  explicit OneGameFolder(const std::function<void(RigSetup&)>& adjust = {}) : rig(setUp(*this, adjust)) {
    scanGameFiles();
  }

  Rig rig;

 private:
  static RigSetup setUp(const fixtures::TempDir& dir, const std::function<void(RigSetup&)>& adjust) {
    fixtures::writeFixtureDir(dir.path(), {{"g.snp", fixtures::tinyGame(1, true)}});
    RigSetup setup = loadingIn(dir.path());
    if (adjust) adjust(setup);
    return setup;
  }
};
