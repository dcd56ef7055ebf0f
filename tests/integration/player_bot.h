// A player for whole-program runs on the simulated machine. It watches what
// the game draws (as a trace sink) and answers the way a person would:
// presses Play on the home screen, clicks every "Click to" prompt, clicks
// each clue's object (or misses it first, or lets it time out) and types a
// name when a high score is asked for.
//
//   PlayerBot bot;                        // installs itself as the trace sink
//   bot.missesBefore = [](const PlayerBot::Clue&) { return 0; };
//   runHeadless(dir, bot.options(), bot.startScript());
//
// - It reacts from inside the drawing call that shows something, reading
//   gs at that moment, and queues timed input with SimHost::addScript;
//   every click waits a few ticks so it lands after the game has dropped
//   the presses made before its question.
// - Clicks aim with the input handler's own conversion (picture x =
//   floor(mouse x / 2) - 6, picture y = mouse y - 5), so the pressed cell is
//   the aimed one.
// - Prompts are answered only when no input of the bot is still queued: a
//   prompt drawn while a click is on its way gets that click.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "machine/host.h"
#include "machine/platform.h"
#include "png/png_write.h"
#include "runner/headless.h"
#include "machine/trace.h"
#include "game/play/clue_mask.h"
#include "game/shell/game_state.h"
#include "support/fixtures.h"
#include "support/recording_trace.h"

namespace bot {

// Home screen click places (mouse units).
inline constexpr int kPlayX = 170, kPlayY = 170;
inline constexpr int kHighScoresX = 270, kHighScoresY = 170;
inline constexpr int kListX = 300;
inline constexpr int kCamSwitchX = 400, kCamSwitchY = 152;
inline int listRowY(int row) { return 75 + 9 * row + 4; }  // row 0..6
// Inside the prompt box (mouse x 434..598, y 161..178), clear of both
// corners of the wait's pointer range.
inline constexpr int kPromptX = 500, kPromptY = 170;
// The pointer corner that pauses a game, and the pause screen's corner that
// resumes it.
inline constexpr int kPauseX = 410, kPauseY = 154;
inline constexpr int kResumeX = 434, kResumeY = 161;
// Clue text: colour and the rows of its lines.
inline constexpr int kClueColour = 31;
inline constexpr int kClueTopRow = 164, kClueBottomRow = 182;
// Ticks between noticing something and answering it.
inline constexpr int kReactTicks = 3;
// Ticks between two clicks on the same clue: a miss sounds for 4 ticks and
// flashes for 6.
inline constexpr int kMissTicks = 12;


inline bool inMask(int clue, int x, int y) {
  if (x < 0 || x > 199 || y < 0 || y > 149) return false;
  return bitIsSet(gs.clueMask[clue], static_cast<int32_t>(gs.regionMap[y * 200 + x]) - 1) != 0;
}

// Would a click at picture (x, y) hit clue k? The same 3x3 look as the game.
inline bool clickHits(int clue, int x, int y) {
  for (int cx = x - 1; cx <= x + 1; ++cx)
    for (int cy = y - 1; cy <= y + 1; ++cy)
      if (inMask(clue, cx, cy)) return true;
  return false;
}

}  // namespace bot

class PlayerBot final : public TraceSink {
 public:
  // A text as any recorder keeps it, with the score of that moment.
  struct Text : TracedText {
    int32_t score;  // gs.score when it was drawn
  };
  using Tone = TracedTone;
  using Write = TracedWrite;
  // What the game looked like when a clue was shown.
  struct Clue {
    int game;  // 1 for the first game of the run
    int screen, level, number, clue;
    int32_t score;
    int hitCount, missCount, pinsLeft;
    std::string firstLine;
  };
  // What the game used when it judged a hit (read at the hit's first tone).
  struct Hit {
    int hitCount;  // hits before this one
    int markerPos, speedLevel, clueMisses;
    bool camOn;
    int32_t scoreBefore;
  };

  // --- policy ---------------------------------------------------------------
  // Misses before the hit for each clue (3 or more: the clue is lost by
  // misses); -1: never click (the clue times out).
  std::function<int(const Clue&)> missesBefore = [](const Clue&) { return 0; };
  // Ticks the player takes to find each clue's object.
  std::function<int(const Clue&)> aimTicks = [](const Clue&) { return bot::kReactTicks; };
  // Called after each text is recorded (and before the bot answers it).
  std::function<void(const PlayerBot&, const Text&)> onText;
  std::function<void(int index, int r, int g, int b)> onPalette;
  // Extra input for a clue, queued after the bot's own clicks (or instead of
  // them when it returns a non-empty text and `replaceClicks` is set).
  std::function<std::string(const Clue&)> extraInput;
  bool replaceClicks = false;
  std::string name = "Ada";       // typed at the name entry
  int listRow = 0;                // home-screen row to play (0..6)
  bool switchCamOn = false;       // switch the CAM assist on before the first game
  int games = 1;                  // games to play, then quit from the home screen;
                                  // 0: leave the home screen to the script
  std::string viewDir;            // when set: a PNG of every prompt as it is clicked
  double maxTicks = 200000;

  // --- what happened ----------------------------------------------------------
  std::vector<Text> texts;
  std::vector<Tone> tones;
  std::vector<Write> writes;
  std::vector<TracedPalette> palettes;
  std::vector<Clue> clues;
  std::vector<Hit> hits;
  int gamesStarted = 0;
  int namesTyped = 0;

  PlayerBot() : previous_(traceSink()) { setTraceSink(this); }
  ~PlayerBot() override { setTraceSink(previous_); }
  PlayerBot(const PlayerBot&) = delete;
  PlayerBot& operator=(const PlayerBot&) = delete;

  SimOptions options() const {
    SimOptions o;
    o.stopWhenScriptDone = false;  // the bot's queue runs dry between its answers
    o.maxTicks = maxTicks;
    return o;
  }
  // Lets the home screen come up; the bot takes over from its first drawing.
  static std::string startScript() { return "wait 5\n"; }

  // Input queued now, after whatever is queued already.
  void queue(const std::string& script) {
    if (SimHost* m = dynamic_cast<SimHost*>(&currentHost())) m->addScript(script);
  }
  bool idle() const {
    const SimHost* m = dynamic_cast<const SimHost*>(&currentHost());
    return !m || m->scriptDone();
  }
  // The screen as the player sees it, pointer included, into viewDir.
  void view(const std::string& file) const {
    if (viewDir.empty()) return;
    static std::array<uint8_t, 320 * 200 * 3> rgb;
    machine::composeView(rgb, true);
    writeRgbPng((std::filesystem::path(viewDir) / file).string(), rgb, kScreenWidth, kScreenHeight);
  }
  std::string viewCommand(const std::string& file) const {
    if (viewDir.empty()) return "";
    return "view " + (std::filesystem::path(viewDir) / file).string() + "\n";
  }

  // A picture cell whose click misses clue k (none: nullopt).
  static std::optional<std::pair<int, int>> missPoint(int clue) {
    for (int y = 10; y < 140; y += 7)
      for (int x = 10; x < 190; x += 7)
        if (!bot::clickHits(clue, x, y)) return std::pair{x, y};
    return std::nullopt;
  }
  // A picture cell whose click hits clue k: a reference point when it
  // lies on the object, else the first cell of the object.
  static std::optional<std::pair<int, int>> hitPoint(int clue) {
    for (int p = 0; p < 3; ++p) {
      const int x = gs.cluePointX[clue][p], y = gs.cluePointY[clue][p];
      if (bot::clickHits(clue, x, y) && !(x == 199 && y == 149)) return std::pair{x, y};
    }
    for (int y = 0; y < 150; ++y)
      for (int x = 0; x < 200; ++x)
        if (bot::inMask(clue, x, y)) return std::pair{x, y};
    return std::nullopt;
  }

  // Texts drawn so far that equal `s`.
  std::vector<Text> textsEqual(const std::string& s) const {
    std::vector<Text> out;
    for (const Text& t : texts)
      if (t.text == s) out.push_back(t);
    return out;
  }
  bool drew(const std::string& s) const { return !textsEqual(s).empty(); }
  // Index of the first text equal to `s` from `from` on; -1 when none.
  int find(const std::string& s, int from = 0) const {
    for (int i = from; i < static_cast<int>(texts.size()); ++i)
      if (texts[i].text == s) return i;
    return -1;
  }

  // --- TraceSink --------------------------------------------------------------
  void text(int row, int col, int colour, const std::string& s) override {
    texts.push_back({{row, col, colour, s, currentHost().preciseTicks(), machine::pointer().shown}, gs.score});
    if (onText) onText(*this, texts.back());
    if (colour == bot::kClueColour && row >= bot::kClueTopRow && row <= bot::kClueBottomRow) {
      clueShown(s);
    } else if (s == "Click to" && colour == 15) {
      homeBusy_ = false;
      answerPrompt();
    } else if (colour == 15 && gs.screenNumber == 0 && gs.hasIntroScreen && row >= 160 && col < 28) {
      // The introduction's pages share one prompt box and wait after each.
      answerPrompt();
    } else if (s == "-Enter Your Name-") {
      ++namesTyped;
      queue("wait " + std::to_string(bot::kReactTicks) + "\n" + viewCommand("name-entry.png") +
            (name.empty() ? "" : "type " + name + "\nwait 1\n") + viewCommand("name-typed.png") + "key enter\n");
    } else if (colour == 5 && col == 11 && !s.empty() && s[0] == '*') {
      homeShown();
    }
  }
  void tone(int hz, int ticks) override {
    tones.push_back({hz, ticks, currentHost().preciseTicks()});
    // The first tone of a hit (it has two of 1200 Hz), before anything of
    // the hit has changed.
    if (hz == 1200 && ticks == 2 && gs.gameOver == 0 && (hits.empty() || hits.back().hitCount != gs.hitCount))
      hits.push_back({gs.hitCount, gs.markerPos, gs.speedLevel, gs.clueMisses, gs.camOn != 0, gs.score});
  }
  void palette(int index, int r, int g, int b) override {
    palettes.push_back({index, r, g, b});
    if (onPalette) onPalette(index, r, g, b);
  }
  void paletteTable() override {}
  void shape(int, int) override {}
  void limits(int, int, int, int) override {}
  void warp(int, int) override {}
  void write(const std::string& file, int64_t offset, int64_t length) override {
    writes.push_back({file, offset, length});
  }
  void mode(bool) override {}
  void exit(int) override {}

 private:
  void answerPrompt() {
    if (!idle()) return;
    ++promptCount_;
    queue("wait " + std::to_string(bot::kReactTicks) + "\n" +
          viewCommand("prompt-" + std::to_string(promptCount_) + ".png") + "click " +
          std::to_string(bot::kPromptX) + " " + std::to_string(bot::kPromptY) + "\n");
  }

  void homeShown() {
    if (homeBusy_ || games == 0) return;
    homeBusy_ = true;
    if (gamesStarted < games) {
      ++gamesStarted;
      std::string s = "wait " + std::to_string(bot::kReactTicks) + "\n";
      if (switchCamOn && gamesStarted == 1)
        s += "click " + std::to_string(bot::kCamSwitchX) + " " + std::to_string(bot::kCamSwitchY) + "\nwait 3\n";
      if (listRow > 0) s += "click " + std::to_string(bot::kListX) + " " + std::to_string(bot::listRowY(listRow)) + "\nwait 3\n";
      queue(s + "click " + std::to_string(bot::kPlayX) + " " + std::to_string(bot::kPlayY) + "\n");
    } else {
      // Quit from the home screen: Escape opens the question, "y" confirms.
      queue("wait 3\nkey esc\nwait 3\nkey y\n");
    }
  }

  void clueShown(const std::string& line) {
    const std::array<int, 4> key = {gamesStarted, gs.screenNumber, gs.level, gs.clueNumber};
    if (key == lastClue_) return;  // a further line of the same clue
    lastClue_ = key;
    const int k = gs.activeClues[gs.currentClue];
    const Clue c{gamesStarted, gs.screenNumber, gs.level, gs.clueNumber, k, gs.score,
                 gs.hitCount,  gs.missCount,    gs.pinsLeft, line};
    clues.push_back(c);
    std::string s;
    const std::string extra = extraInput ? extraInput(c) : "";
    if (!(replaceClicks && !extra.empty())) {
      const int misses = missesBefore(c);
      if (misses >= 0) {
        const auto miss = missPoint(k);
        const auto hit = hitPoint(k);
        s += "wait " + std::to_string(aimTicks(c)) + "\n";
        for (int i = 0; i < misses && miss; ++i)
          s += "click " + std::to_string(fixtures::mouseX(miss->first)) + " " +
               std::to_string(fixtures::mouseY(miss->second)) + "\nwait " + std::to_string(bot::kMissTicks) + "\n";
        if (hit && misses < 3)  // a third miss loses the clue
          s += viewCommand("clue-" + std::to_string(clues.size()) + ".png") + "click " + std::to_string(fixtures::mouseX(hit->first)) + " " +
               std::to_string(fixtures::mouseY(hit->second)) + "\n";
      }
    }
    queue(s + extra);
  }

  TraceSink* previous_;
  std::array<int, 4> lastClue_{-1, -1, -1, -1};
  bool homeBusy_ = false;
  int promptCount_ = 0;
};
