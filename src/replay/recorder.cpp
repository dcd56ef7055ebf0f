#include "replay/recorder.h"

#include <cerrno>
#include <stdexcept>

namespace replay {

Recorder::Recorder(Backend& host, const std::string& path, const std::string& build, DigestSource digests)
    : host_(host), digests_(std::move(digests)) {
  Recording header;
  header.build = build;
  header.mouse = host_.hasMouse();
  header.startTick = tick_ = host_.ticks();
  header.files = folderFiles(".");
  if (!path.empty()) {
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) throw std::runtime_error("cannot write the recording " + path);
  }
  lines_ = headerLine(header) + "\n";
  if (file_ != nullptr) failed_ = std::fputs(lines_.c_str(), file_) < 0;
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
  if (feedWatcher() == this) setFeedWatcher(previous_);
  if (file_ == nullptr) return false;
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
  const std::string line = eventLine(e) + "\n";
  lines_ += line;
  if (file_ != nullptr) failed_ |= std::fputs(line.c_str(), file_) < 0;
}

std::string Recorder::saveCopy() const {
  for (int n = 1; n <= 9999; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "snaphit-%04d.rec", n);
    // "x": created here or not at all; an existing entry, a dangling
    // symlink included, makes the open fail and the next number is tried.
    std::FILE* f = std::fopen(name, "wbx");
    if (f == nullptr) {
      if (errno == EEXIST) continue;
      return "";
    }
    const bool ok = std::fwrite(lines_.data(), 1, lines_.size(), f) == lines_.size();
    if (std::fclose(f) != 0 || !ok) {
      std::remove(name);
      return "";
    }
    return name;
  }
  return "";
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
