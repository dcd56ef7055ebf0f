// Every call of the seam made through a host in front of another
// (machine/forwarding_host.h), and which of them reached the host behind
// whole: its arguments there, its answer back. A front that overrides a call
// and forgets to pass it on, or passes it on changed, shows in the list.
//
// A call added to Host gets a line in seamCalls() and in CallLog.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "machine/host.h"

// The host behind: notes each call with its arguments, and answers with
// values no front would make up.
class CallLog final : public Host {
 public:
  std::vector<std::string> calls;

  bool hasMouse() override { return note("hasMouse"), true; }
  void poll() override { note("poll"); }
  int32_t ticks() override { return note("ticks"), 4321; }
  double preciseTicks() override { return note("preciseTicks"), 4321.25; }
  void tone(int frequency, int ticks) override { note("tone " + std::to_string(frequency) + " " + std::to_string(ticks)); }
  void pointerWarped(int x, int y) override { note("pointerWarped " + std::to_string(x) + " " + std::to_string(y)); }
  void modeChanged(bool graphics) override { note(graphics ? "modeChanged graphics" : "modeChanged text"); }
  void inputWanted() override { note("inputWanted"); }

 private:
  void note(const std::string& call) { calls.push_back(call); }
};

// A call as the log notes it when it arrives whole, and how to make it
// through a front: "" when the front's answer is the log's, else what it was.
struct SeamCall {
  std::string noted;
  std::function<std::string(Host&)> make;
};

inline const std::vector<SeamCall>& seamCalls() {
  auto answered = [](bool same, auto got) { return same ? std::string() : "answered " + std::to_string(got); };
  static const std::vector<SeamCall> calls = {
      {"hasMouse", [=](Host& h) { const bool m = h.hasMouse(); return answered(m, m); }},
      {"poll", [](Host& h) { return h.poll(), std::string(); }},
      {"ticks", [=](Host& h) { const int32_t t = h.ticks(); return answered(t == 4321, t); }},
      {"preciseTicks", [=](Host& h) { const double t = h.preciseTicks(); return answered(t == 4321.25, t); }},
      {"tone 880 3", [](Host& h) { return h.tone(880, 3), std::string(); }},
      {"pointerWarped 123 45", [](Host& h) { return h.pointerWarped(123, 45), std::string(); }},
      {"modeChanged graphics", [](Host& h) { return h.modeChanged(true), std::string(); }},
      {"modeChanged text", [](Host& h) { return h.modeChanged(false), std::string(); }},
      {"inputWanted", [](Host& h) { return h.inputWanted(), std::string(); }},
  };
  return calls;
}

// Makes every call through `front`, one at a time, and lists those that did
// not reach `behind` as made or whose answer the front changed. A call that
// ends the program (ProgramExit) counts as made.
inline std::vector<std::string> callsNotPassedOn(Host& front, CallLog& behind) {
  std::vector<std::string> lost;
  for (const SeamCall& c : seamCalls()) {
    behind.calls.clear();
    std::string answer;
    try {
      answer = c.make(front);
    } catch (const ProgramExit&) {
    }
    const bool arrived = std::find(behind.calls.begin(), behind.calls.end(), c.noted) != behind.calls.end();
    if (!arrived) lost.push_back(c.noted);
    else if (!answer.empty()) lost.push_back(c.noted + " " + answer);
  }
  return lost;
}
