#include "platform/replay/recorder.h"

#include <stdexcept>

namespace replay {

Recorder::Recorder(Backend& host, const std::string& path, const std::string& build, DigestSource digests)
    : host_(host), digests_(std::move(digests)) {
  Recording header;
  header.build = build;
  header.mouse = host_.hasMouse();
  header.startTick = tick_ = host_.ticks();
  header.files = folderFiles(".");
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) throw std::runtime_error("cannot write the recording " + path);
  const std::string line = headerLine(header) + "\n";
  failed_ = std::fputs(line.c_str(), file_) < 0;
  for (const NamedValue& f : digests_.fields)
    if (f.name == digests_.trigger) trigger_ = f.read();
  previous_ = feedWatcher();
  setFeedWatcher(this);
}

Recorder::~Recorder() {
  if (feedWatcher() == this) setFeedWatcher(previous_);
  if (file_ != nullptr) std::fclose(file_);
}

bool Recorder::finish(int status) {
  if (file_ == nullptr) return false;
  if (feedWatcher() == this) setFeedWatcher(previous_);
  Recording end;
  end.endCall = call_;
  end.byHost = byHost_;
  end.status = status;
  end.endDigest = takeDigest(digests_);
  const std::string line = endLine(end) + "\n";
  failed_ |= std::fputs(line.c_str(), file_) < 0;
  failed_ |= std::fclose(file_) != 0;
  file_ = nullptr;
  return !failed_;
}

void Recorder::write(const Event& e) {
  if (file_ == nullptr) return;
  const std::string line = eventLine(e) + "\n";
  failed_ |= std::fputs(line.c_str(), file_) < 0;
}

bool Recorder::hasMouse() { return host_.hasMouse(); }

// The digest is taken before the host's own poll, at the same point of the
// call where a replay takes it, so both see the state the program left.
void Recorder::poll() {
  ++call_;
  for (const NamedValue& f : digests_.fields) {
    if (f.name != digests_.trigger) continue;
    const int64_t now = f.read();
    if (now == trigger_) break;
    trigger_ = now;
    Event e = event(Event::kDigest);
    e.digest = takeDigest(digests_);
    write(e);
    // A digest is a point the replay checks; keep the file whole up to it
    // in case the program dies later.
    if (file_ != nullptr) std::fflush(file_);
    break;
  }
  try {
    host_.poll();
  } catch (const ProgramExit&) {
    byHost_ = true;
    throw;
  }
}

void Recorder::tone(int frequency, int ticks) {
  try {
    host_.tone(frequency, ticks);
  } catch (const ProgramExit&) {
    byHost_ = true;
    throw;
  }
}

int32_t Recorder::ticks() {
  const int32_t now = host_.ticks();
  if (now != tick_) {
    tick_ = now;
    Event e = event(Event::kTick);
    e.value = now;
    write(e);
  }
  return now;
}

void Recorder::pointerFed(int x, int y) {
  Event e = event(Event::kMove);
  e.a = x, e.b = y;
  write(e);
}

void Recorder::buttonFed(int button, bool down) {
  Event e = event(Event::kButton);
  e.a = button, e.b = down;
  write(e);
}

void Recorder::keyFed(const std::string& key) {
  Event e = event(Event::kKey);
  e.key = key;
  write(e);
}

void Recorder::seeded(int32_t seed) {
  Event e = event(Event::kSeed);
  e.value = seed;
  write(e);
}

}  // namespace replay
