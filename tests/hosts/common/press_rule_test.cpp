// Where a press lands and whether it counts: the rule every host with a
// player at it follows, and the game saying which of its waits only want a
// click.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "hosts/common/press_rule.h"
#include "machine/host.h"
#include "game/panel/panel.h"
#include "game/scores/scores.h"
#include "game/shell/shell.h"
#include "support/rig.h"

namespace {

machine::PointerView heldIn(int xMin, int xMax, int yMin, int yMax, PressWait wait) {
  machine::PointerView p{};
  p.xMin = xMin, p.xMax = xMax, p.yMin = yMin, p.yMax = yMax;
  p.wait = wait;
  return p;
}

TEST(PressRule, APressCountsUnderThePointerAndBesideItOnlyWhenTheGameWaitsForAClick) {
  const machine::PointerView play = heldIn(12, 410, 5, 154, PressWait::Aimed);
  const machine::PointerView prompt = heldIn(434, 598, 161, 178, PressWait::Click);
  struct Case {
    const char* story;
    const machine::PointerView& pointer;
    hosts::MousePoint hand;
    bool counts;
  } cases[] = {
      {"play: on the picture", play, {200, 80}, true},
      {"play: on the picture's corners", play, {12, 5}, true},
      {"play: on its far corner", play, {410, 154}, true},
      {"play: just right of the picture", play, {411, 80}, false},
      {"play: just below it", play, {200, 155}, false},
      {"play: on the side panel", play, {500, 170}, false},
      {"play: left of it", play, {11, 80}, false},
      {"prompt: in the box", prompt, {500, 170}, true},
      {"prompt: on the picture", prompt, {200, 80}, true},
      {"prompt: at the screen's corner", prompt, {0, 0}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hosts::pressReachesGame(c.hand, c.pointer), c.counts) << c.story;
  }
}

// What the game says while it runs one of its waits, and after it.
struct Said {
  PressWait during = PressWait::Aimed;
  PressWait after = PressWait::Click;
};

Said runWait(const std::string& script, const std::function<void()>& wait) {
  Rig rig({.script = script});
  Said said;
  rig.at(2, [&] { said.during = machine::pointer().wait; });
  rig.call(wait);
  said.after = machine::pointer().wait;
  return said;
}

TEST(PressRule, TheGameSaysWhichOfItsWaitsOnlyWantAClickAndPutsPlayBackAfter) {
  struct Case {
    const char* wait;
    std::string script;
    std::function<void()> run;
    PressWait during;
  } cases[] = {
      {"a Click to prompt", "wait 4\nclick\n", [] { showPrompt("go on..."); }, PressWait::Click},
      {"the information pages", "wait 4\nkey esc\n", showInformationPages, PressWait::Click},
      {"the high-score pages", "wait 4\nkey esc\n", showHighScores, PressWait::Click},
      {"the quit question of the home screen", "wait 4\nkey n\n", confirmQuit, PressWait::Click},
  };
  for (const Case& c : cases) {
    const Said said = runWait(c.script, c.run);
    EXPECT_EQ(said.during, c.during) << c.wait;
    EXPECT_EQ(said.after, PressWait::Aimed) << c.wait;
  }
}

TEST(PressRule, ANestedWaitPutsBackWhatItFound) {
  Rig rig({.script = "wait 4\nclick\n"});
  const PressWait outer = machine::setPressWait(PressWait::Click);
  EXPECT_EQ(outer, PressWait::Aimed);
  showPrompt("go on...");
  EXPECT_EQ(machine::pointer().wait, PressWait::Click);
  machine::setPressWait(outer);
}

}  // namespace
