// snaphit in a browser: the data files in the browser's storage, the game
// on the page's canvas.
#include <dirent.h>
#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "machine/host.h"
#include "machine/trace.h"
#include "hosts/web/web_host.h"
#include "hosts/web/web_page.h"
#include "hosts/web/web_store.h"
#include "programs/web_files.h"
#include "game/shell/shell.h"

namespace {

// Where the page's packed files land, and the stored copy the game runs in.
constexpr const char* kPackedDir = "/demo";
constexpr const char* kStoreDir = "/snaphit";

// (No <filesystem> or iostreams: they would double the size of the page's
// program.)
std::vector<std::string> regularFiles(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (const dirent* e = readdir(d)) {
      struct stat st {};
      if (stat((dir + "/" + e->d_name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.emplace_back(e->d_name);
    }
    closedir(d);
  }
  return names;
}

bool exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

std::vector<uint8_t> readAll(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    uint8_t chunk[16384];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
    std::fclose(f);
  }
  return bytes;
}

bool writeAll(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

// Stored files the game would refuse go aside, named; the packed files fill
// in the names the store lacks (a stored file holds the player's high
// scores: it is never overwritten).
// False when the store turned out to keep nothing.
bool settleFiles(bool kept) {
  const std::string store = kStoreDir, packed = kPackedDir;
  for (const std::string& name : regularFiles(store)) {
    std::string why;
    if (!webfiles::storedFileUsable(name, readAll(store + "/" + name), why))
      webstore::setAside(kStoreDir, name.c_str(), why.c_str());
  }
  for (const std::string& name : regularFiles(packed)) {
    if (exists(store + "/" + name) || !writeAll(store + "/" + name, readAll(packed + "/" + name))) continue;
    if (kept && !webstore::save(kStoreDir, name.c_str(), true)) kept = false;
  }
  webstore::ready(kStoreDir, kPackedDir);
  return kept;
}

// A high-score table write is done only once the browser has stored it: a
// page closed right after the name was typed keeps the score.
class StoreOnWrite final : public TraceSink {
 public:
  explicit StoreOnWrite(bool kept) : kept_(kept) {}
  void write(const std::string& file, int64_t, int64_t) override {
    if (kept_) webstore::save(kStoreDir, file.c_str());
  }
  void tone(int, int) override {}
  void text(int, int, int, const std::string&) override {}
  void palette(int, int, int, int) override {}
  void paletteTable() override {}
  void shape(int, int) override {}
  void limits(int, int, int, int) override {}
  void warp(int, int) override {}
  void mode(bool) override {}
  void exit(int) override {}

 private:
  bool kept_;
};

}  // namespace

// The page asks before it stores a file the player added: "" and the name
// to store it under, or the reason the game would refuse it. The text lasts
// until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* snaphit_judge_file(const char* name, const uint8_t* bytes,
                                                               int length) {
  static std::string answer;
  const webfiles::Verdict v =
      webfiles::judgeAddedFile(name, {bytes, static_cast<size_t>(std::max(length, 0))});
  answer = v.accepted ? "ok:" + v.storedName : "no:" + v.why;
  return answer.c_str();
}

// The page may name a game file to start highlighted: `--choose NAME`.
int main(int argc, char** argv) {
  const std::string chosen = argc == 3 && std::string(argv[1]) == "--choose" ? argv[2] : "";
  const bool kept = settleFiles(webstore::open(kStoreDir));
  // The game's files are the stored copies.
  machine::mountDrive(kStoreDir);
  StoreOnWrite store(kept);
  setTraceSink(&store);
  int status = 0;
  {
    WebHost host;
    setHost(&host);
    status = programMainChoosing(chosen);
    setHost(nullptr);
  }
  setTraceSink(nullptr);
  webpage::ended(status);
  return status;
}
