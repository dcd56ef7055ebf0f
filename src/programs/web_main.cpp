// snaphit in a browser: the data files in the browser's storage, the game
// on the page's canvas.
#include <unistd.h>

#include <cstdio>

#include "machine/trace.h"
#include "hosts/web/web_backend.h"
#include "hosts/web/web_page.h"
#include "shell/shell.h"

namespace {

// Where the page's packed files land, and the stored copy the game runs in.
constexpr const char* kPackedDir = "/demo";
constexpr const char* kStoreDir = "/snaphit";

// A high-score table write is done only once the browser has stored it: a
// page closed right after the name was typed keeps the score.
class StoreOnWrite final : public TraceSink {
 public:
  explicit StoreOnWrite(bool kept) : kept_(kept) {}
  void write(const std::string&, int64_t, int64_t) override {
    if (kept_) webpage::syncStore();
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

int main() {
  const bool kept = webpage::openStore(kStoreDir, kPackedDir);
  if (chdir(kStoreDir) != 0) {
    webpage::ended(1);
    return 1;
  }
  StoreOnWrite store(kept);
  setTraceSink(&store);
  int status = 0;
  {
    WebBackend host;
    setBackend(&host);
    status = programMain();
    setBackend(nullptr);
  }
  setTraceSink(nullptr);
  webpage::ended(status);
  return status;
}
