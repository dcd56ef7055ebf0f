#include "replay/recorder.h"

#include <cerrno>
#include <filesystem>
#include <stdexcept>

#include "bytes/utf8_path.h"
#include "machine/platform.h"

namespace replay {

namespace {

// The machine's drive, absolute: the folder whose game files the program sees.
std::string currentFolder() {
  if (machine::mountedDrive() != ".") return machine::mountedDrive();
  std::error_code ec;
  const std::filesystem::path here = std::filesystem::current_path(ec);
  return ec ? std::string(".") : utf8Of(here);
}

std::string baseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

Recorder::Recorder(Host& host, std::FILE* file, const std::string& build, DigestSource digests)
    : ForwardingHost(host), digests_(std::move(digests)), file_(file), build_(build) {
  mouse_ = host.hasMouse();
  startTick_ = tick_ = host.ticks();
  folder_ = currentFolder();
  names_ = folderFileNames(folder_);
  if (file_ != nullptr) failed_ = std::fputs((headerLine(header()) + "\n").c_str(), file_) < 0;
  for (const NamedValue& f : digests_.fields)
    if (f.name == digests_.trigger) trigger_ = f.read();
  previous_ = feedWatcher();
  setFeedWatcher(this);
}

Recorder::~Recorder() {
  if (feedWatcher() == this) setFeedWatcher(previous_);
  if (file_ != nullptr) std::fclose(file_);
}

Recording Recorder::header() {
  Recording r;
  r.build = build_;
  r.mouse = mouse_;
  r.startTick = startTick_;
  for (const std::string& name : names_) {
    auto it = sums_.find(name);
    if (it == sums_.end()) it = sums_.emplace(name, fileSum(folder_, name)).first;
    r.files.push_back(it->second);
  }
  return r;
}

void Recorder::fileWriting(const std::string& name) {
  const std::string base = baseName(name);
  for (const std::string& n : names_)
    if (n == base && !sums_.contains(n)) sums_.emplace(n, fileSum(folder_, n));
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
  log_.add(e);
  if (file_ != nullptr) failed_ |= std::fputs((eventLine(e) + "\n").c_str(), file_) < 0;
}

std::string Recorder::saveCopy() {
  const std::string head = headerLine(header()) + "\n";
  for (int n = 1; n <= 9999; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "snaphit-%04d.rec", n);
    // Created here or not at all; an existing entry, a dangling symlink
    // included, makes the open fail and the next number is tried.
    std::string why;
    const std::string path = onDrive(name);  // beside the game's files
    std::FILE* f = createRecordingFile(path, why);
    if (f == nullptr) {
      if (errno == EEXIST) continue;
      return "";
    }
    bool ok = std::fputs(head.c_str(), f) >= 0;
    log_.forEach([&](const Event& e) { ok = ok && std::fputs((eventLine(e) + "\n").c_str(), f) >= 0; });
    if (std::fclose(f) != 0 || !ok) {
      std::remove(path.c_str());
      return "";
    }
    return name;
  }
  return "";
}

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
  noteHostExit(byHost_, [&] { behind().poll(); });
}

void Recorder::tone(int frequency, int ticks) {
  noteHostExit(byHost_, [&] { behind().tone(frequency, ticks); });
}

int32_t Recorder::ticks() {
  const int32_t now = behind().ticks();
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
