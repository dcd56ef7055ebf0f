// The simulated host: a virtual clock in 1/128 ticks and a script of input.
//
// - Each platform call is one quantum of virtual time; a tone is exactly its
//   ticks. Both are binary fractions, so times add up exactly and a run
//   replays bit for bit.
// - The script steps inside poll(): a command runs as soon as the one
//   before it is done; `wait` and `until` hold the queue for virtual time.
// - Stopping throws ProgramExit out of poll(), which unwinds the game to
//   its entry.
// - A script that ends with input (a click, a key) is done once the program
//   has taken it all and asks for more: the run ends at the first read that
//   finds no key and no press waiting, so the program's answer is seen.
#include "hosts/sim/sim_host.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <exception>
#include <optional>
#include <stdexcept>

#include "machine/platform.h"
#include "png/png_write.h"
#include "hosts/sim/json_text.h"
#include "hosts/sim/script.h"
#include "hosts/sim/trace_writer.h"
#include "machine/trace.h"

using simhost::kQuantaPerTick;

struct SimHost::Impl {
  SimOptions options;
  SimProgram program;
  std::deque<SimScript::Command> queue;
  // The command holding the queue (a wait or an until) and when it ends.
  bool holding = false;
  double holdUntil = 0;  // elapsed ticks
  int64_t elapsed = 0;   // quanta since the start
  bool stepping = false; // inside a command: its own platform calls do not step
  bool endedWithInput = false;  // the last command run gave the program input
  // The running `until`, read once when it starts: it is checked at every call.
  const SimField* untilField = nullptr;
  std::string clueWhere;  // the running click-clue's target
  // A click-clue's click, aimed when the program asked for input and fed at
  // the start of its next platform call: fed inside the asking call (after
  // the presses were read), a recording would put it one call before the
  // one that sees it, and the replay would leave the path.
  std::optional<std::pair<int, int>> pendingClick;
  simhost::Compare untilOp = simhost::Compare::kEq;
  long long untilValue = 0;
  std::unique_ptr<simhost::TraceWriter> trace;
  TraceSink* previousSink = nullptr;

  double elapsedTicks() const { return static_cast<double>(elapsed) / kQuantaPerTick; }
  // The count the program reads: the start tick plus the whole ticks gone.
  // A run started near the top of the 32-bit range stops there instead of
  // wrapping, so the count never goes backwards (--max-ticks ends the run).
  int32_t tickNow() const {
    const int64_t t = static_cast<int64_t>(options.startTick) + elapsed / kQuantaPerTick;
    return static_cast<int32_t>(std::min<int64_t>(t, INT32_MAX));
  }
  int64_t totalQuanta() const { return static_cast<int64_t>(options.startTick) * kQuantaPerTick + elapsed; }

  // Set once the run has been stopped; later calls stop it again with the
  // same status, except while the game unwinds (a throw from a destructor
  // would end the process).
  std::optional<int> stopped;

  void stop(int status) {
    stopped = status;
    if (std::uncaught_exceptions() == 0) throw ProgramExit{status};
  }

  void fail(const SimScript::Command& c, const std::string& message, int status) {
    std::fprintf(stderr, "snaphit-run: line %d: %s\n", c.line, message.c_str());
    stop(status);
  }

  void checkDeadline() {
    if (elapsedTicks() >= options.maxTicks) stop(kRunOk);
  }

  void feedPendingClick() {
    if (!pendingClick) return;
    machine::feedPointerPosition(pendingClick->first, pendingClick->second);
    machine::feedButton(1, true);
    machine::feedButton(1, false);
    pendingClick.reset();
  }

  // Runs commands until one holds the queue or none are left.
  void step() {
    feedPendingClick();
    for (;;) {
      if (holding) {
        const SimScript::Command& c = queue.front();
        if (c.kind == SimScript::Verb::kClickClue) {
          // Answered in inputWanted, when the program asks for the click.
          if (elapsedTicks() >= holdUntil)
            return fail(c, "click-clue: no clue was asked to click " + clueWhere + " in time", kRunUntilTimedOut);
          return;
        }
        if (c.kind == SimScript::Verb::kUntil) {
          if (untilHolds()) {
            holding = false;
            queue.pop_front();
            continue;
          }
          if (elapsedTicks() >= holdUntil)
            return fail(c, "until " + c.args[0] + " " + c.args[1] + " " + c.args[2] + " ran out",
                        kRunUntilTimedOut);
          return;
        }
        if (elapsedTicks() < holdUntil) return;  // a wait
        holding = false;
        queue.pop_front();
        continue;
      }
      if (queue.empty()) {
        if (options.stopWhenScriptDone && !endedWithInput) stop(kRunOk);
        return;
      }
      endedWithInput = isInput(queue.front().kind);
      start(queue.front());
      if (!holding) queue.pop_front();
    }
  }

  static bool isInput(SimScript::Verb verb) {
    using V = SimScript::Verb;
    return verb == V::kMove || verb == V::kPress || verb == V::kRelease || verb == V::kClick ||
           verb == V::kKey || verb == V::kType;
  }

  // The program asked for a key or a click: a finished script that ended
  // with input stops once nothing of it is left waiting.
  void inputWanted() {
    if (stopped) return stop(*stopped);
    if (holding && queue.front().kind == SimScript::Verb::kClickClue && program.aim && !machine::inputWaiting()) {
      if (const auto at = program.aim(clueWhere)) {
        pendingClick = *at;
        holding = false;
        queue.pop_front();
        endedWithInput = true;
        return;
      }
    }
    if (pendingClick || !options.stopWhenScriptDone || !queue.empty() || !endedWithInput) return;
    if (!machine::inputWaiting()) stop(kRunOk);
  }

  bool untilHolds() const { return simhost::compare(untilField->read(), untilOp, untilValue); }

  void start(const SimScript::Command& c) {
    const auto& a = c.args;
    auto integer = [](const std::string& s) {
      long long v = 0;
      simhost::parseInteger(s, v);
      return static_cast<int>(std::clamp<long long>(v, INT32_MIN / 2, INT32_MAX / 2));
    };
    using V = SimScript::Verb;
    if (c.kind == V::kWait) {
      double t = 0;
      simhost::parseNumber(a[0], t);
      holding = true;
      holdUntil = elapsedTicks() + t;
    } else if (c.kind == V::kUntil) {
      double within = simhost::kDefaultUntilTicks;
      if (a.size() == 5) simhost::parseNumber(a[4], within);
      untilField = simhost::findField(program.fields, a[0]);
      // A script parsed for another program's fields.
      if (!untilField) return fail(c, "until: no state field named '" + a[0] + "'", kRunScriptError);
      untilOp = *simhost::parseCompare(a[1]);
      simhost::parseInteger(a[2], untilValue);
      holding = !untilHolds();
      holdUntil = elapsedTicks() + within;
    } else if (c.kind == V::kClickClue) {
      double within = simhost::kDefaultUntilTicks;
      clueWhere = "centre";
      size_t at = 0;
      if (at < a.size() && a[at] != "within") clueWhere = a[at++];
      if (at + 1 < a.size()) simhost::parseNumber(a[at + 1], within);
      holding = true;
      holdUntil = elapsedTicks() + within;
    } else if (c.kind == V::kMove) {
      machine::feedPointerPosition(integer(a[0]), integer(a[1]));
    } else if (c.kind == V::kPress || c.kind == V::kRelease) {
      machine::feedButton(1, c.kind == V::kPress);
    } else if (c.kind == V::kClick) {
      if (a.size() == 2) machine::feedPointerPosition(integer(a[0]), integer(a[1]));
      machine::feedButton(1, true);
      machine::feedButton(1, false);
    } else if (c.kind == V::kKey) {
      machine::feedKey(*simhost::keyText(a));
    } else if (c.kind == V::kType) {
      for (char ch : a[0]) machine::feedKey(std::string(1, ch));
    } else if (c.kind == V::kShot) {
      if (!writeIndexedPng(onDrive(a[0]), machine::screenPixels(), machine::paletteLevels()))
        fail(c, "cannot write " + a[0], kRunScriptError);
    } else if (c.kind == V::kView) {
      static RgbScreen rgb;
      machine::composeView(rgb, true);
      if (!writeRgbPng(onDrive(a[0]), rgb, kScreenWidth, kScreenHeight))
        fail(c, "cannot write " + a[0], kRunScriptError);
    } else if (c.kind == V::kDump) {
      if (!program.dump || !program.dump(onDrive(a[0]), tickNow(), totalQuanta()))
        fail(c, "cannot write " + a[0], kRunScriptError);
    }
  }
};

SimHost::SimHost(SimOptions options, SimScript script, SimProgram program) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
  impl_->program = std::move(program);
  impl_->queue.assign(script.commands.begin(), script.commands.end());
  impl_->previousSink = traceSink();
  if (!impl_->options.tracePath.empty()) {
    std::FILE* f = std::fopen(impl_->options.tracePath.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + impl_->options.tracePath);
    Impl* self = impl_.get();
    impl_->trace = std::make_unique<simhost::TraceWriter>(f, [self] { return self->totalQuanta(); });
    setTraceSink(impl_->trace.get());
  }
}

SimHost::~SimHost() {
  if (impl_->trace && traceSink() == impl_->trace.get()) setTraceSink(impl_->previousSink);
}

bool SimHost::hasMouse() { return impl_->options.mouse; }

void SimHost::poll() {
  Impl& m = *impl_;
  ++m.elapsed;
  if (m.stopped) return m.stop(*m.stopped);
  m.checkDeadline();
  if (m.stepping || m.stopped) return;
  m.stepping = true;
  try {
    m.step();
  } catch (...) {
    m.stepping = false;
    throw;
  }
  m.stepping = false;
}

int32_t SimHost::ticks() { return impl_->tickNow(); }

double SimHost::preciseTicks() {
  return static_cast<double>(impl_->totalQuanta()) / kQuantaPerTick;
}

void SimHost::tone(int, int ticks) {
  if (ticks > 0) impl_->elapsed += static_cast<int64_t>(ticks) * kQuantaPerTick;
}

void SimHost::pointerWarped(int, int) {}

void SimHost::modeChanged(bool) {}

void SimHost::inputWanted() { impl_->inputWanted(); }

void SimHost::addScript(const std::string& text) {
  SimScript more = parseSimScript(text, impl_->program.fields);
  if (!more.error.empty()) throw std::invalid_argument(more.error);
  impl_->queue.insert(impl_->queue.end(), more.commands.begin(), more.commands.end());
}

bool SimHost::scriptDone() const { return impl_->queue.empty(); }
