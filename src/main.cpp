// snaphit: the game in a window.
#define SDL_MAIN_HANDLED  // our own main; SDL needs no entry wrapper here
#include <cstdio>
#include <cstring>

#include "platform/sdl/sdl_backend.h"
#include "shell/shell.h"

namespace {

// The host is the running backend exactly as long as it lives.
struct Attached {
  explicit Attached(Backend& host) { setBackend(&host); }
  ~Attached() { setBackend(nullptr); }
  Attached(const Attached&) = delete;
  Attached& operator=(const Attached&) = delete;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    if (std::strcmp(argv[1], "--version") == 0) {
      std::puts("snaphit 0.1.0");
      return 0;
    }
    std::puts("usage: snaphit   (no options; run it in a folder with the game files)");
    return std::strcmp(argv[1], "--help") == 0 ? 0 : 2;
  }
  SDL_SetMainReady();
  try {
    SdlBackend host(hostOptionsFromEnvironment());
    Attached attached(host);
    // Closing the window ends the game from inside a platform call; the
    // entry turns that into the status, and the host then shuts SDL down.
    return programMain();
  } catch (const SdlHostError& e) {
    std::fprintf(stderr, "snaphit: %s\n", e.what());
    return 1;
  }
}
